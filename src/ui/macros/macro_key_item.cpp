/*
 * Builds the card for one recorded key action and starts the drag that moves it. The constructor
 * fills the labels from the card's own copy of the action and nothing here refreshes them, so a
 * changed action needs a new card. Button clicks go out as signals that carry the card's index.
 * For a drag, the press point is kept until the pointer has moved far enough; then the index goes
 * out as decimal mime data.
 */
#include "ui/macros/macro_key_item.h"

#include "features/keys/key_presentation.h"
#include "ui/macros/macro_glyphs.h"

#include <QApplication>
#include <QDrag>
#include <QHBoxLayout>
#include <QLabel>
#include <QMimeData>
#include <QMouseEvent>
#include <QToolButton>

namespace vantrel::ui {

namespace {
const QColor kUpColour(0x4c, 0xd0, 0x8a);
const QColor kDownColour(0xf2, 0xb5, 0x44);
const QColor kMutedColour(0xa6, 0xa8, 0xad);
constexpr int kGlyphDesignSize = 16;
constexpr int kButtonDesignSize = 22;
} // namespace

// A label made only of blanks counts as missing. The number is padded to four hexadecimal digits:
// 30 gives 0x001e.
QString macroKeyText(int keyCode) {
    const QString label = keys::keyLabel(keys::KeyCode(keyCode));
    if (!label.trimmed().isEmpty())
        return label;
    return QStringLiteral("0x%1").arg(keyCode, 4, 16, QLatin1Char('0'));
}

MacroKeyItem::MacroKeyItem(int index, const MacroAction& action, double scale, QWidget* parent)
    : QFrame(parent), m_index(index), m_action(action) {
    setObjectName(QStringLiteral("macroKeyItem"));
    setFixedSize(qRound(kDesignSize.width() * scale), qRound(kDesignSize.height() * scale));
    // The lower bounds keep small scales usable: at 0.5 the glyph would be 8 and the button 11,
    // and they become 12 and 18.
    const int glyph = std::max(12, qRound(kGlyphDesignSize * scale));
    const int button = std::max(18, qRound(kButtonDesignSize * scale));
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(qRound(8 * scale), 0, qRound(4 * scale), 0);
    layout->setSpacing(qRound(3 * scale));

    m_key = new QLabel(keyText(), this);
    m_key->setObjectName(QStringLiteral("macroItemKey"));
    m_key->setToolTip(keyText());
    layout->addWidget(m_key, 1);

    // Any status other than 1 is shown as key up.
    const bool down = action.status == 1;
    auto* direction = new QLabel(this);
    direction->setPixmap(macroGlyph(down ? MacroGlyph::ChevronsDown : MacroGlyph::ChevronsUp, glyph,
                                    down ? kDownColour : kUpColour, devicePixelRatioF()));
    direction->setObjectName(down ? QStringLiteral("macroItemDown")
                                  : QStringLiteral("macroItemUp"));
    layout->addWidget(direction);
    auto* clock = new QLabel(this);
    clock->setPixmap(macroGlyph(MacroGlyph::Clock, glyph, kMutedColour, devicePixelRatioF()));
    layout->addWidget(clock);
    m_delay = new QLabel(delayText(), this);
    m_delay->setObjectName(QStringLiteral("macroItemDelay"));
    layout->addWidget(m_delay);
    layout->addSpacing(qRound(2 * scale));

    auto makeButton = [&](MacroGlyph kind, const char* name) {
        auto* tool = new QToolButton(this);
        tool->setObjectName(QString::fromLatin1(name));
        tool->setIcon(macroGlyphIcon(kind, glyph, kMutedColour));
        tool->setIconSize({glyph, glyph});
        tool->setFixedSize(button, button);
        tool->setAutoRaise(true);
        tool->setCursor(Qt::PointingHandCursor);
        layout->addWidget(tool);
        return tool;
    };
    m_insert = makeButton(MacroGlyph::Insert, "macroItemInsert");
    m_edit = makeButton(MacroGlyph::Edit, "macroItemEdit");
    m_delete = makeButton(MacroGlyph::Delete, "macroItemDelete");
    connect(m_insert, &QToolButton::clicked, this, [this] { emit insertRequested(m_index); });
    connect(m_edit, &QToolButton::clicked, this, [this] { emit editRequested(m_index); });
    connect(m_delete, &QToolButton::clicked, this, [this] { emit deleteRequested(m_index); });
}

QString MacroKeyItem::keyText() const {
    return macroKeyText(m_action.keyCode);
}

QString MacroKeyItem::delayText() const {
    return QString::number(m_action.delay) + QStringLiteral(" ms");
}

void MacroKeyItem::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton)
        m_pressPoint = event->position().toPoint();
    QFrame::mousePressEvent(event);
}

void MacroKeyItem::mouseMoveEvent(QMouseEvent* event) {
    // The press point is not cleared on release, so the held button is tested as well.
    if (!m_draggable || !m_pressPoint || !(event->buttons() & Qt::LeftButton))
        return;
    if ((event->position().toPoint() - *m_pressPoint).manhattanLength() <
        QApplication::startDragDistance())
        return;
    const QPoint hotSpot = *m_pressPoint;
    // Cleared before exec, which runs its own event loop until the drag ends. Another drag then
    // needs a new press.
    m_pressPoint.reset();
    auto* mime = new QMimeData;
    mime->setData(QString::fromLatin1(kMacroActionMimeType), QByteArray::number(m_index));
    auto* drag = new QDrag(this);
    // The drag takes ownership of the mime data.
    drag->setMimeData(mime);
    drag->setPixmap(grab());
    drag->setHotSpot(hotSpot);
    drag->exec(Qt::MoveAction);
}

} // namespace vantrel::ui
