#include "ui/keyboard/device_keyboard.h"

#include "ui/key_glyph_icons.h"
#include "ui/theme.h"

#include <QContextMenuEvent>
#include <QDragEnterEvent>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QHelpEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>
#include <QToolTip>

#include <algorithm>

namespace vantrel::ui {

namespace {

// Design pixels around the caps, and the panel used before a style is known.
constexpr double kMargin = 20;
constexpr QSizeF kEmptyDesignSize{885, 350};
constexpr double kCornerRadius = 5;
constexpr double kLabelInsetLeft = 6;
constexpr double kLabelInsetTop = 5;
constexpr double kLabelShrink = 12;
constexpr double kLabelPixels = 12;
constexpr double kIconPixels = 22;
constexpr double kMinLabelPixels = 7;
const QColor kCapFill(0x29, 0x2a, 0x2e);
const QColor kCapBorder(0x70, 0x70, 0x70);
const QColor kLabelColour(0xe6, 0xe6, 0xe6);

} // namespace

DeviceKeyboard::DeviceKeyboard(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("deviceKeyboard"));
    setAcceptDrops(true);
    setMouseTracking(true);
    QSizePolicy policy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
}

void DeviceKeyboard::setLayoutStyle(const KeyLayoutStyle& style) {
    m_geometry = keyboardGeometry(style);
    updateGeometry();
    update();
}

void DeviceKeyboard::setKeyboardLayout(const KeyboardLayout& layout) {
    m_layout = layout;
    update();
}

void DeviceKeyboard::setSelection(const QStringList& keys) {
    if (keys == m_selection.keys())
        return;
    m_selection.setKeys(keys);
    update();
}

void DeviceKeyboard::setShowSelection(bool show) {
    m_showSelection = show;
    update();
}

void DeviceKeyboard::selectWasd() {
    m_selection.selectWasd(m_layout);
    announceSelection();
}

void DeviceKeyboard::selectAll() {
    m_selection.selectAll(m_layout);
    announceSelection();
}

void DeviceKeyboard::selectReverse() {
    m_selection.selectReverse(m_layout);
    announceSelection();
}

void DeviceKeyboard::cancelSelection() {
    m_selection.cancel();
    announceSelection();
}

void DeviceKeyboard::announceSelection() {
    update();
    emit selectionChanged(m_selection.keys());
}

QSizeF DeviceKeyboard::designSize() const {
    if (m_geometry.cells.empty())
        return kEmptyDesignSize;
    return {2 * kMargin + kKeyUnitPixels * m_geometry.extent.width(),
            2 * kMargin + kKeyUnitPixels * m_geometry.extent.height()};
}

QSize DeviceKeyboard::sizeHint() const {
    return designSize().toSize();
}

int DeviceKeyboard::heightForWidth(int width) const {
    const QSizeF design = designSize();
    return static_cast<int>(width * design.height() / design.width());
}

double DeviceKeyboard::scale() const {
    const QSizeF design = designSize();
    return std::min(width() / design.width(), height() / design.height());
}

QPointF DeviceKeyboard::origin() const {
    const QSizeF drawn = designSize() * scale();
    return {(width() - drawn.width()) / 2, (height() - drawn.height()) / 2};
}

QPointF DeviceKeyboard::toUnits(const QPointF& widgetPoint) const {
    const double s = scale();
    if (s <= 0)
        return {-1, -1};
    return ((widgetPoint - origin()) / s - QPointF(kMargin, kMargin)) / kKeyUnitPixels;
}

const KeyCell* DeviceKeyboard::cellAt(const QPointF& widgetPoint) const {
    return m_geometry.cellAt(toUnits(widgetPoint));
}

QPoint DeviceKeyboard::capCentre(int row, int col) const {
    const KeyCell* cell = m_geometry.cell(row, col);
    if (!cell)
        return {};
    const double s = scale();
    const QPointF design = QPointF(kMargin, kMargin) + cell->rect.center() * kKeyUnitPixels;
    return (origin() + design * s).toPoint();
}

std::optional<int> DeviceKeyboard::codeAt(int row, int col) const {
    if (row < 0 || col < 0 || static_cast<std::size_t>(row) >= m_layout.size() ||
        static_cast<std::size_t>(col) >= m_layout[static_cast<std::size_t>(row)].size())
        return std::nullopt;
    const int code =
        m_layout[static_cast<std::size_t>(row)][static_cast<std::size_t>(col)].keyValue;
    if (code < 0)
        return std::nullopt;
    return code;
}

void DeviceKeyboard::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    for (const auto& cell : m_geometry.cells)
        paintCap(painter, cell);
}

void DeviceKeyboard::paintCap(QPainter& painter, const KeyCell& cell) const {
    const double s = scale();
    const QPointF o = origin() + QPointF(kMargin, kMargin) * s;
    const double unit = kKeyUnitPixels * s;
    auto toWidget = [&](const QRectF& units) {
        return QRectF(o + units.topLeft() * unit, units.size() * unit);
    };
    const bool selected =
        m_showSelection && m_selection.contains(cell.row, cell.col) && cell.type == "key";
    const bool hovered = m_dropHover && *m_dropHover == std::pair(cell.row, cell.col);
    const double border = (selected || hovered ? 2.0 : 1.0) * std::max(s, 0.5);
    const QRectF outer =
        toWidget(cell.rect).adjusted(border / 2, border / 2, -border / 2, -border / 2);
    QPainterPath path;
    if (cell.isKnob()) {
        path.addEllipse(outer);
    } else {
        const double radius = kCornerRadius * s;
        path.addRoundedRect(outer, radius, radius);
        if (!cell.second.isEmpty()) {
            // The enter key reads as one shape: the union of its two rectangles.
            QPainterPath lower;
            lower.addRoundedRect(
                toWidget(cell.second).adjusted(border / 2, border / 2, -border / 2, -border / 2),
                radius, radius);
            path = path.united(lower).simplified();
        }
    }
    const QColor edge = selected || hovered ? QColor(kAccentColour) : kCapBorder;
    painter.setPen(QPen(edge, border));
    painter.setBrush(kCapFill);
    painter.drawPath(path);

    // The label area sits in the main rectangle (the 1.5 × 1 part of the enter key).
    const QRectF cap = toWidget(cell.rect);
    const QRectF area(cap.left() + kLabelInsetLeft * s, cap.top() + kLabelInsetTop * s,
                      cap.width() - kLabelShrink * s, cap.height() - kLabelShrink * s);
    paintFace(painter, cell, area);
}

namespace {

// Shrinks the painter's font until `text` fits `area` (small keyboards at small window sizes),
// so long labels such as "Backspace" are never cut.
void fitFont(QPainter& painter, const QString& text, const QRectF& area, int flags) {
    constexpr int kSmallestPixels = 5;
    QFont font = painter.font();
    while (font.pixelSize() > kSmallestPixels) {
        const QRectF needed = QFontMetricsF(font).boundingRect(area, flags, text);
        if (needed.width() <= area.width() + 0.5 && needed.height() <= area.height() + 0.5)
            break;
        font.setPixelSize(font.pixelSize() - 1);
    }
    painter.setFont(font);
}

} // namespace

void DeviceKeyboard::paintFace(QPainter& painter, const KeyCell& cell, const QRectF& area) const {
    const double s = scale();
    keys::KeyFace face;
    if (cell.type != QLatin1String("key"))
        face = keys::KeyFace::glyph(cell.type);
    else
        face = keys::keyCapFace(codeAt(cell.row, cell.col));
    if (face.type == keys::KeyFace::Type::None || area.width() <= 0 || area.height() <= 0)
        return;

    QFont font = painter.font();
    font.setPixelSize(static_cast<int>(std::max(kMinLabelPixels, kLabelPixels * s)));
    painter.setFont(font);
    painter.setPen(kLabelColour);

    QString text = face.type == keys::KeyFace::Type::Text ? face.text : QString();
    if (face.type == keys::KeyFace::Type::Glyph) {
        const QIcon icon = keyGlyphIcon(face.text);
        if (icon.isNull()) {
            text = face.text;
        } else {
            const bool withLabel = keyGlyphNeedsLabel(face.text);
            const auto code = codeAt(cell.row, cell.col);
            if (withLabel && code)
                text = keys::keyLabel(*code);
            const double side = std::min({kIconPixels * s, area.width(), area.height()});
            QRectF iconRect(0, 0, side, side);
            iconRect.moveCenter(area.center());
            if (!text.isEmpty())
                iconRect.moveTop(area.top());
            icon.paint(&painter, iconRect.toAlignedRect());
            if (!text.isEmpty()) {
                const QRectF below(area.left(), iconRect.bottom(), area.width(),
                                   area.bottom() - iconRect.bottom());
                fitFont(painter, text, below, Qt::AlignCenter);
                painter.drawText(below, Qt::AlignCenter, text);
            }
            return;
        }
    }
    fitFont(painter, text, area, Qt::AlignCenter | Qt::TextWordWrap);
    painter.drawText(area, Qt::AlignCenter | Qt::TextWordWrap, text);
}

void DeviceKeyboard::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) {
        QWidget::mousePressEvent(event);
        return;
    }
    const KeyCell* cell = cellAt(event->position());
    // Knobs and screens take no clicks.
    if (!cell || cell->type != QLatin1String("key"))
        return;
    const int row = cell->row;
    const int col = cell->col;
    if (m_mode) {
        m_selection.click(keyPositionText(row, col), *m_mode);
        announceSelection();
    }
    emit keyClicked(row, col);
}

void DeviceKeyboard::contextMenuEvent(QContextMenuEvent* event) {
    // No system menu on the key caps.
    event->accept();
}

bool DeviceKeyboard::event(QEvent* event) {
    if (event->type() == QEvent::ToolTip) {
        auto* help = static_cast<QHelpEvent*>(event);
        const KeyCell* cell = cellAt(help->pos());
        QString tip;
        if (cell && cell->type == QLatin1String("key"))
            if (const auto code = codeAt(cell->row, cell->col))
                tip = keys::keyCapTooltip(*code, m_messages);
        if (tip.isEmpty()) {
            QToolTip::hideText();
            event->ignore();
        } else {
            QToolTip::showText(help->globalPos(), tip, this);
        }
        return true;
    }
    return QWidget::event(event);
}

const KeyCell* DeviceKeyboard::dropTarget(const QMimeData* mime, const QPointF& widgetPoint) const {
    if (!mime || !mime->hasFormat(QString::fromLatin1(kKeyCodeMimeType)))
        return nullptr;
    const KeyCell* cell = cellAt(widgetPoint);
    // Nothing is ever bound to the knob.
    if (!cell || cell->isKnob())
        return nullptr;
    return cell;
}

void DeviceKeyboard::dragEnterEvent(QDragEnterEvent* event) {
    if (event->mimeData()->hasFormat(QString::fromLatin1(kKeyCodeMimeType)))
        event->acceptProposedAction();
}

void DeviceKeyboard::dragMoveEvent(QDragMoveEvent* event) {
    const KeyCell* cell = dropTarget(event->mimeData(), event->position());
    std::optional<std::pair<int, int>> hover;
    if (cell) {
        hover = std::pair(cell->row, cell->col);
        event->acceptProposedAction();
    } else {
        event->ignore();
    }
    if (hover != m_dropHover) {
        m_dropHover = hover;
        update();
    }
}

void DeviceKeyboard::dragLeaveEvent(QDragLeaveEvent*) {
    m_dropHover.reset();
    update();
}

void DeviceKeyboard::dropEvent(QDropEvent* event) {
    m_dropHover.reset();
    update();
    const KeyCell* cell = dropTarget(event->mimeData(), event->position());
    bool ok = false;
    const int code =
        QString::fromLatin1(event->mimeData()->data(QString::fromLatin1(kKeyCodeMimeType)))
            .toInt(&ok);
    if (!cell || !ok) {
        event->ignore();
        return;
    }
    event->acceptProposedAction();
    emit keyCodeDropped(cell->row, cell->col, code);
}

} // namespace vantrel::ui
