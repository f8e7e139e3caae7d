/*
 * Turns the key events of the card's window into chips and paints them. While the card is shown,
 * an application-wide event filter names each key press and release and passes it to the chip
 * store. The store reports changes through onChange, which repaints the area, and the area reads
 * the chips straight from the store. Showing installs the filter and starts the store; hiding and
 * destruction undo both.
 */
#include "ui/advanced_keys/key_test_card.h"

#include <QApplication>
#include <QKeyEvent>
#include <QKeySequence>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>
#include <QWindow>

#include <utility>

namespace vantrel::ui {

// The table is searched before the text because keys such as Escape and Backspace can carry
// control characters as text. Keys with the same name, such as Return and the keypad's Enter,
// share one chip.
QString keyTestName(int qtKey, const QString& text) {
    static const std::pair<int, const char*> kNames[] = {
        {Qt::Key_Shift, "Shift"},
        {Qt::Key_Control, "Control"},
        {Qt::Key_Alt, "Alt"},
        {Qt::Key_AltGr, "AltGraph"},
        {Qt::Key_Meta, "Meta"},
        {Qt::Key_Super_L, "Meta"},
        {Qt::Key_Super_R, "Meta"},
        {Qt::Key_Escape, "Escape"},
        {Qt::Key_Tab, "Tab"},
        {Qt::Key_Backtab, "Tab"},
        {Qt::Key_Return, "Enter"},
        {Qt::Key_Enter, "Enter"},
        {Qt::Key_Backspace, "Backspace"},
        {Qt::Key_Delete, "Delete"},
        {Qt::Key_Insert, "Insert"},
        {Qt::Key_Home, "Home"},
        {Qt::Key_End, "End"},
        {Qt::Key_PageUp, "PageUp"},
        {Qt::Key_PageDown, "PageDown"},
        {Qt::Key_Up, "ArrowUp"},
        {Qt::Key_Down, "ArrowDown"},
        {Qt::Key_Left, "ArrowLeft"},
        {Qt::Key_Right, "ArrowRight"},
        {Qt::Key_CapsLock, "CapsLock"},
        {Qt::Key_NumLock, "NumLock"},
        {Qt::Key_ScrollLock, "ScrollLock"},
        {Qt::Key_Print, "PrintScreen"},
        {Qt::Key_Pause, "Pause"},
        {Qt::Key_Menu, "ContextMenu"},
        {Qt::Key_Space, " "},
    };
    for (const auto& [key, name] : kNames)
        if (key == qtKey)
            return QString::fromLatin1(name);
    // The codes are consecutive: Key_F5 lies 4 above Key_F1, and 4 + 1 gives "F5".
    if (qtKey >= Qt::Key_F1 && qtKey <= Qt::Key_F35)
        return QStringLiteral("F%1").arg(qtKey - Qt::Key_F1 + 1);
    // With Control held the text is usually a control character, so Control+A falls through to the
    // key sequence and becomes "A".
    if (!text.isEmpty() && text.front().isPrint())
        return text;
    const QString name = QKeySequence(qtKey).toString(QKeySequence::PortableText);
    return name.isEmpty() ? QStringLiteral("Unidentified") : name;
}

// The bordered area in which the chips wrap from the top left.
class KeyTestArea : public QWidget {
public:
    KeyTestArea(const KeyTestChips& chips, QWidget* parent) : QWidget(parent), m_chips(chips) {
        // Room for two rows with their margins: 10 + 25 + 6 + 25 + 10 = 76.
        setMinimumHeight(80);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(QPen(QColor(0x70, 0x70, 0x70), 1));
        painter.setBrush(Qt::NoBrush);
        // Half a pixel inwards puts the one-pixel line on pixel centres, so it stays sharp and is
        // not cut at the edge.
        painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 18, 18);
        const QFontMetrics metrics(font());
        const int spacing = 10;
        const int height = 25;
        int x = spacing;
        int y = spacing;
        for (const KeyTestChip& chip : m_chips.chips()) {
            const QString text = KeyTestChips::chipText(chip.name);
            const int width = std::max(25, metrics.horizontalAdvance(text) + 14);
            // A chip that starts a row stays there even when too wide, so no empty row appears
            // above it. In a width of 200, chips 80 wide start at 10 and 96; the third would end
            // at 262, past 190, and moves to x 10, y 41.
            if (x + width > this->width() - spacing && x > spacing) {
                x = spacing;
                y += height + 6;
            }
            const QRectF box(x, y, width, height);
            painter.setPen(QPen(QColor(0xe0, 0xe0, 0xe0), 1));
            painter.setBrush(chip.pressed ? QColor(0x07, 0x46, 0xe2) : QColor(Qt::white));
            painter.drawRoundedRect(box, 8, 8);
            painter.setPen(chip.pressed ? QColor(Qt::white) : QColor(0x50, 0x50, 0x50));
            painter.drawText(box, Qt::AlignCenter, text);
            x += width + 6;
        }
    }

private:
    const KeyTestChips& m_chips;
};

KeyInputTestCard::KeyInputTestCard(Clock& clock, QWidget* parent)
    : QWidget(parent), m_chips(clock) {
    setObjectName(QStringLiteral("keyTestCard"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(6);
    m_title = new QLabel(this);
    m_title->setObjectName(QStringLiteral("advancedSectionTitle"));
    layout->addWidget(m_title);
    m_area = new KeyTestArea(m_chips, this);
    layout->addWidget(m_area);
    m_chips.onChange = [this] { m_area->update(); };
}

// A card destroyed while shown cannot count on its hideEvent: virtual calls from the base
// destructor no longer reach this class.
KeyInputTestCard::~KeyInputTestCard() {
    qApp->removeEventFilter(this);
    m_chips.stop();
}

void KeyInputTestCard::setTitle(const QString& title) {
    m_title->setText(title);
}

void KeyInputTestCard::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // Installing the same filter again only moves it to the front, so repeated show events do not
    // report a key twice.
    qApp->installEventFilter(this);
    m_chips.start();
}

void KeyInputTestCard::hideEvent(QHideEvent* event) {
    qApp->removeEventFilter(this);
    m_chips.stop();
    QWidget::hideEvent(event);
}

// In the last line keyDown must stay the left operand: with the name test first, Tab would get no
// chip.
bool KeyInputTestCard::eventFilter(QObject* watched, QEvent* event) {
    const auto type = event->type();
    if (type != QEvent::KeyPress && type != QEvent::KeyRelease)
        return false;
    // A key event reaches the window first and is then handed to the focused widget: taking it
    // at the window sees each key once, before any widget does.
    auto* window = qobject_cast<QWindow*>(watched);
    if (!window || window != this->window()->windowHandle())
        return false;
    const auto* key = static_cast<QKeyEvent*>(event);
    const QString name = keyTestName(key->key(), key->text());
    if (type == QEvent::KeyRelease) {
        // A held key repeats as release and press pairs. Skipping those releases keeps the chip
        // highlighted, while the repeated presses renew its timestamp.
        if (!key->isAutoRepeat())
            m_chips.keyUp(name);
        return false;
    }
    // Tab keeps moving the focus: the page stays usable without a mouse.
    return m_chips.keyDown(name) && name != QLatin1String("Tab");
}

} // namespace vantrel::ui
