/*
 * Draws the key caps scaled to fit the widget and turns pointer, keyboard, drag and tooltip events
 * into selection changes and signals. The style gives the geometry in key units, the layout gives
 * the codes on it, and the two are joined by (row, col). Painting, hit testing and drag pictures
 * share one mapping, `scale()` and `unitOrigin()`, so a cap is hit where it is drawn. Clicks,
 * Enter and Space meet in `clickCap()`, which updates the selection before it emits. A drop
 * changes no key here: `keyCodeDropped` leaves that to the listener.
 */
#include "ui/keyboard/device_keyboard.h"

#include "features/keys/key_code.h"
#include "ui/keyboard/cap_navigation.h"
#include "ui/keyboard/keyboard_accessibility.h"

#include <QAccessible>
#include <QApplication>
#include <QContextMenuEvent>
#include <QDragEnterEvent>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>
#include <QToolTip>

#include <algorithm>

namespace vantrel::ui {

namespace {

// Design pixels around the caps, and the panel used before a style is known.
constexpr double kMargin = 20;
constexpr QSizeF kEmptyDesignSize{885, 350};
// The keyboard focus mark: a bright ring just outside the cap, unlike the selection's accent.
constexpr auto kFocusMarkColour = "#ffd24a";
constexpr double kFocusMarkWidth = 2.5;
constexpr double kFocusMarkGap = 3;

} // namespace

DeviceKeyboard::DeviceKeyboard(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("deviceKeyboard"));
    setAcceptDrops(true);
    // Hover needs move events while no button is held, which Qt sends only with tracking on.
    setMouseTracking(true);
    setFocusPolicy(Qt::StrongFocus);
    installKeyboardAccessibility();
    QSizePolicy policy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    // Without this flag a layout would not ask `heightForWidth()`, and the height would not follow
    // the width.
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
}

void DeviceKeyboard::setLayoutStyle(const KeyLayoutStyle& style) {
    // The same style is skipped only once its cells exist; a first call with a style equal to the
    // initial one must still build the geometry.
    if (style == m_style && !m_geometry.cells.empty())
        return;
    m_style = style;
    m_geometry = keyboardGeometry(style);
    // The focused cap survives a style change if its position still has a key cap; otherwise it is
    // dropped and the next focus or arrow key picks a new one.
    if (m_focusCap && capIndex(m_focusCap->first, m_focusCap->second) < 0)
        m_focusCap.reset();
    // The size hint and the height for a width both come from the geometry's extent, so the parent
    // layout has to ask again.
    updateGeometry();
    update();
}

// Only the key data changes here; where the caps are drawn depends on the style alone.
void DeviceKeyboard::setKeyboardLayout(const KeyboardLayout& layout) {
    m_layout = layout;
    update();
}

void DeviceKeyboard::setPageName(const QString& page) {
    m_rules.page = page;
    update();
}

void DeviceKeyboard::setHighLevelKind(const QString& kind) {
    const bool pickedTwo = m_rules.picksTwoKeys();
    m_rules.highLevelKind = kind;
    // Leaving a kind that picks two keys clears its selection and announces it, so a pair does not
    // carry over into the next kind. An empty selection emits nothing.
    if (pickedTwo && !m_rules.picksTwoKeys() && !m_selection.keys().isEmpty())
        cancelSelection();
}

void DeviceKeyboard::setKeyMapPlace(int system, int layer) {
    m_system = system;
    m_layer = layer;
    update();
}

void DeviceKeyboard::setDefaultsKnown(bool known) {
    m_defaultsKnown = known;
    update();
}

// The decorator runs inside painting, once for each key cap on each repaint, and again for a drag
// picture.
void DeviceKeyboard::setCapDecorator(CapDecorator decorator) {
    m_decorator = std::move(decorator);
    update();
}

// Unlike the select methods below, this emits no `selectionChanged`, so a listener may write a
// selection back without starting a loop.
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

// Emits even when the keys came out the same as before; listeners must not take the signal as
// proof of a difference.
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

// Keeps the proportions of the drawing: the empty panel of 885 by 350 gives a height of 700 for a
// width of 1770.
int DeviceKeyboard::heightForWidth(int width) const {
    const QSizeF design = designSize();
    return static_cast<int>(width * design.height() / design.width());
}

// The smaller of the two ratios, so the whole drawing fits. An 885 by 350 design in a 1770 by 350
// widget gets min(2, 1) = 1.
double DeviceKeyboard::scale() const {
    const QSizeF design = designSize();
    return std::min(width() / design.width(), height() / design.height());
}

// Centres the drawing in the space the scale leaves over: 885 drawn pixels in a width of 1770
// start at x = 442.5.
QPointF DeviceKeyboard::origin() const {
    const QSizeF drawn = designSize() * scale();
    return {(width() - drawn.width()) / 2, (height() - drawn.height()) / 2};
}

QPointF DeviceKeyboard::unitOrigin() const {
    return origin() + QPointF(kMargin, kMargin) * scale();
}

// The inverse of the mapping used for painting: takes off the margin and centring, then divides by
// the pixels of one key unit at the current scale.
QPointF DeviceKeyboard::toUnits(const QPointF& widgetPoint) const {
    // A widget with no width or height has scale 0, and the division below would have no usable
    // result.
    const double s = scale();
    if (s <= 0)
        return {-1, -1};
    return (widgetPoint - unitOrigin()) / (s * kKeyUnitPixels);
}

const KeyCell* DeviceKeyboard::cellAt(const QPointF& widgetPoint) const {
    return m_geometry.cellAt(toUnits(widgetPoint));
}

const KeyCell* DeviceKeyboard::keyCellAt(const QPointF& widgetPoint) const {
    const KeyCell* cell = cellAt(widgetPoint);
    // Knobs and screens take no clicks.
    return cell && cell->type == QLatin1String("key") ? cell : nullptr;
}

QPoint DeviceKeyboard::capCentre(int row, int col) const {
    const KeyCell* cell = m_geometry.cell(row, col);
    if (!cell)
        return {};
    return (unitOrigin() + cell->rect.center() * kKeyUnitPixels * scale()).toPoint();
}

const KeyRecord* DeviceKeyboard::record(int row, int col) const {
    return keyAt(m_layout, row, col);
}

// A missing record and a negative key value both count as no code, so callers have one case to
// handle.
std::optional<int> DeviceKeyboard::codeAt(int row, int col) const {
    const KeyRecord* key = record(row, col);
    if (!key || key->keyValue < 0)
        return std::nullopt;
    return key->keyValue;
}

KeyCapMarks DeviceKeyboard::capMarks(int row, int col) const {
    KeyCapMarks marks;
    const KeyRecord* key = record(row, col);
    if (!key)
        return marks;
    // `setKeyMapPlace()` stores its numbers unchecked, so the ranges are tested here before they
    // index `customKeys`. A place out of range simply shows no remap mark.
    if (m_rules.showsRemapMarks() && m_defaultsKnown && m_system >= 0 &&
        m_system < kKeySystemCount && m_layer >= 0 && m_layer < kKeyLayers) {
        const CustomKeyEntry& entry = key->customKeys[std::size_t(m_system)][std::size_t(m_layer)];
        // An unknown default cannot be compared with the binding, so it gives no mark rather than
        // a wrong one.
        marks.remapped =
            entry.defaultKeycode != kUnknownKeyCode && entry.defaultKeycode != entry.bindKeyValue;
    }
    // Badges appear on layer 0 only, whatever the system.
    if (m_rules.showsAdvancedKeyBadges() && m_layer == 0 && key->advancedKeys)
        marks.badge = advancedKeyBadge(key->advancedKeys.advancedType);
    return marks;
}

KeyCapLook DeviceKeyboard::lookOf(const KeyCell& cell) const {
    KeyCapLook look;
    look.code = codeAt(cell.row, cell.col);
    // Other cells get their code but no selection, hover, marks or decoration.
    if (cell.type != QLatin1String("key"))
        return look;
    const bool selected = m_showSelection && m_selection.contains(cell.row, cell.col);
    // The cap under a drag shares the accent of a selected cap, and shows it even while the
    // selection is hidden.
    const bool hovered = m_dropHover && *m_dropHover == std::pair(cell.row, cell.col);
    look.accent = selected || hovered;
    look.hovered = m_pointerOver && *m_pointerOver == std::pair(cell.row, cell.col);
    look.marks = capMarks(cell.row, cell.col);
    if (m_decorator)
        look.decoration = m_decorator(cell.row, cell.col);
    return look;
}

void DeviceKeyboard::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    KeyCapPainter caps(painter, unitOrigin(), scale());
    for (const auto& cell : m_geometry.cells)
        caps.paint(cell, lookOf(cell));
    // Painted after all the caps, so a neighbouring cap cannot cover part of the ring.
    if (hasFocus())
        paintFocusMark(painter);
}

void DeviceKeyboard::paintFocusMark(QPainter& painter) const {
    if (!m_focusCap)
        return;
    const KeyCell* cell = m_geometry.cell(m_focusCap->first, m_focusCap->second);
    if (!cell)
        return;
    // The gap and the pen width are not multiplied by the scale, so the ring stays equally visible
    // on a small drawing.
    const QRectF box = keyCapBounds(*cell, unitOrigin(), scale())
                           .adjusted(-kFocusMarkGap, -kFocusMarkGap, kFocusMarkGap, kFocusMarkGap);
    painter.save();
    painter.setPen(QPen(QColor(QString::fromLatin1(kFocusMarkColour)), kFocusMarkWidth));
    painter.setBrush(Qt::NoBrush);
    painter.drawRoundedRect(box, 6, 6);
    painter.restore();
}

QPixmap DeviceKeyboard::capPicture(const KeyCell& cell, QRectF& bounds) const {
    const double ratio = devicePixelRatioF();
    // One pixel more on each side keeps the antialiased edge from being cut off. The caller needs
    // these bounds to place the pointer in the picture.
    bounds = keyCapBounds(cell, unitOrigin(), scale()).adjusted(-1, -1, 1, 1);
    // Sized in device pixels: bounds of 50 by 50 at ratio 2 give a 100 by 100 pixmap. With the
    // ratio set on it, painting still uses widget coordinates.
    QPixmap picture((bounds.size() * ratio).toSize());
    picture.setDevicePixelRatio(ratio);
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setOpacity(0.9);
    // Moving the origin back by the top left of the bounds brings the cap from its place in the
    // widget to the start of the picture.
    KeyCapPainter caps(painter, unitOrigin() - bounds.topLeft(), scale());
    KeyCapLook look = lookOf(cell);
    look.accent = true;
    caps.paint(cell, look);
    return picture;
}

void DeviceKeyboard::mousePressEvent(QMouseEvent* event) {
    // A press of another button also ends a pending left press, so the left release that follows
    // is no click.
    m_press.reset();
    if (event->button() != Qt::LeftButton) {
        QWidget::mousePressEvent(event);
        return;
    }
    // The press is only remembered. The click waits for the release, because the same press may
    // still become a drag.
    if (const KeyCell* cell = keyCellAt(event->position()))
        m_press = Press{cell->row, cell->col, event->position()};
}

void DeviceKeyboard::trackPointer(const QPointF& widgetPoint) {
    std::optional<std::pair<int, int>> over;
    if (const KeyCell* cell = keyCellAt(widgetPoint))
        over = std::pair(cell->row, cell->col);
    // Repaints only when the pointer changes cap, not on each move.
    if (over == m_pointerOver)
        return;
    m_pointerOver = over;
    setCursor(over ? Qt::PointingHandCursor : Qt::ArrowCursor);
    update();
}

void DeviceKeyboard::leaveEvent(QEvent* event) {
    QWidget::leaveEvent(event);
    m_pointerOver.reset();
    unsetCursor();
    update();
}

void DeviceKeyboard::mouseMoveEvent(QMouseEvent* event) {
    trackPointer(event->position());
    if (!m_press || !(event->buttons() & Qt::LeftButton) || !m_rules.capsAreDragSources())
        return;
    // Small movements stay a click. With a start distance of 10, a move of 4 across and 5 down (9)
    // does nothing yet, while 6 and 4 starts the drag.
    if ((event->position() - m_press->point).manhattanLength() < QApplication::startDragDistance())
        return;
    // The press holds a grid position rather than a cell pointer, since `setLayoutStyle()`
    // replaces the cells. The position is looked up anew and may be gone.
    const KeyCell* cell = m_geometry.cell(m_press->row, m_press->col);
    const QPointF pointer = m_press->point;
    // Cleared before the drag starts, so that a later release does not also click the cap.
    m_press.reset();
    if (cell)
        startCapDrag(*cell, pointer);
}

// The cell is a copy: whoever hears of the drag may give the drawing a new layout.
void DeviceKeyboard::startCapDrag(KeyCell cell, QPointF pointer) {
    const std::optional<int> code = codeAt(cell.row, cell.col);
    if (!code)
        return;
    emit keyDragStarted(cell.row, cell.col, *code);
    QRectF bounds;
    const QPixmap picture = capPicture(cell, bounds);
    // The hot spot is the press point inside the picture: bounds starting at (100, 40) and a press
    // at (112, 55) give (12, 15), so the cap stays under the pointer where it was grabbed.
    dragKeyCode(this, *code, picture, (pointer - bounds.topLeft()).toPoint());
}

void DeviceKeyboard::mouseReleaseEvent(QMouseEvent* event) {
    // Copied and cleared first, so no way out of this method leaves an old press behind.
    const std::optional<Press> press = m_press;
    m_press.reset();
    if (event->button() != Qt::LeftButton || !press)
        return;
    const KeyCell* cell = keyCellAt(event->position());
    // Releasing over another cap, or beside the caps, cancels the click.
    if (!cell || cell->row != press->row || cell->col != press->col)
        return;
    // Arrow keys carry on from the cap last clicked. The repaint comes with `clickCap()`.
    m_focusCap = std::pair(cell->row, cell->col);
    clickCap(cell->row, cell->col);
}

// Listeners hear `selectionChanged` first and `keyClicked` second, so the selection is already up
// to date in the latter. The position is passed by value and stays valid if a listener replaces
// the geometry.
void DeviceKeyboard::clickCap(int row, int col) {
    m_selection.click(keyPositionText(row, col), m_rules.selectionMode());
    announceSelection();
    emit keyClicked(row, col);
}

QRect DeviceKeyboard::capRect(int row, int col) const {
    const KeyCell* cell = m_geometry.cell(row, col);
    return cell ? keyCapBounds(*cell, unitOrigin(), scale()).toAlignedRect() : QRect();
}

// The order of this list numbers the caps for accessibility; `capIndex()` is its inverse. Knobs
// and screens are left out, so for a knob followed by two keys the second key has index 1, not 2.
std::vector<std::pair<int, int>> DeviceKeyboard::capPositions() const {
    std::vector<std::pair<int, int>> caps;
    for (const KeyCell& cell : m_geometry.cells)
        if (cell.type == QLatin1String("key"))
            caps.emplace_back(cell.row, cell.col);
    return caps;
}

int DeviceKeyboard::capIndex(int row, int col) const {
    const auto caps = capPositions();
    const auto found = std::find(caps.begin(), caps.end(), std::pair(row, col));
    return found == caps.end() ? -1 : int(found - caps.begin());
}

// Falls back step by step: the position, such as "2-5", for a cap without a code, then the key's
// label, then its tooltip text, then "?". The code is added so that caps with equal labels can be
// told apart.
QString DeviceKeyboard::capAccessibleName(int row, int col) const {
    const std::optional<int> code = codeAt(row, col);
    if (!code)
        return QStringLiteral("%1-%2").arg(row).arg(col);
    QString label = keys::keyLabel(*code);
    if (label.isEmpty())
        label = keys::keyCapTooltip(*code, m_messages);
    return QStringLiteral("%1, code %2")
        .arg(label.isEmpty() ? QStringLiteral("?") : label)
        .arg(*code);
}

void DeviceKeyboard::setFocusedCap(int row, int col) {
    // A position without a key cap leaves the focus where it was.
    if (capIndex(row, col) < 0)
        return;
    m_focusCap = std::pair(row, col);
    update();
    // Assistive technology is told only while the widget has the focus; a change made before that
    // just moves the mark.
    if (hasFocus() && QAccessible::isActive()) {
        QAccessibleEvent event(this, QAccessible::Focus);
        event.setChild(capIndex(row, col));
        QAccessible::updateAccessibility(&event);
    }
}

void DeviceKeyboard::focusInEvent(QFocusEvent* event) {
    QWidget::focusInEvent(event);
    // A cap that was focused before and still exists keeps its place when the focus comes back.
    if (!m_focusCap || capIndex(m_focusCap->first, m_focusCap->second) < 0) {
        // The first selected cap, else the first cap of the drawing.
        std::optional<std::pair<int, int>> start;
        for (const QString& key : m_selection.keys()) {
            // Selected positions that cannot be read or have no cap in this drawing are passed
            // over.
            const auto position = keyPositionFrom(key);
            if (position && capIndex(position->first, position->second) >= 0) {
                start = position;
                break;
            }
        }
        if (!start)
            start = firstCap(m_geometry);
        if (start)
            setFocusedCap(start->first, start->second);
    }
    update();
}

void DeviceKeyboard::focusOutEvent(QFocusEvent* event) {
    QWidget::focusOutEvent(event);
    // Takes the ring away but keeps `m_focusCap`, so returning to the widget resumes there.
    update();
}

void DeviceKeyboard::keyPressEvent(QKeyEvent* event) {
    std::optional<CapDirection> direction;
    switch (event->key()) {
    case Qt::Key_Left:
        direction = CapDirection::Left;
        break;
    case Qt::Key_Right:
        direction = CapDirection::Right;
        break;
    case Qt::Key_Up:
        direction = CapDirection::Up;
        break;
    case Qt::Key_Down:
        direction = CapDirection::Down;
        break;
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Space:
        // With no focused cap these keys fall through to the base class, since `direction` stays
        // empty.
        if (m_focusCap) {
            clickCap(m_focusCap->first, m_focusCap->second);
            event->accept();
            return;
        }
        break;
    default:
        break;
    }
    if (!direction) {
        QWidget::keyPressEvent(event);
        return;
    }
    // Arrow keys are consumed even at the edge of the drawing, where no neighbour is found and the
    // focus stays put.
    event->accept();
    const auto next =
        m_focusCap ? neighbourCap(m_geometry, m_focusCap->first, m_focusCap->second, *direction)
                   : firstCap(m_geometry);
    if (next)
        setFocusedCap(next->first, next->second);
}

void DeviceKeyboard::contextMenuEvent(QContextMenuEvent* event) {
    // No system menu on the key caps; the page may give the right-click a meaning.
    event->accept();
    if (const KeyCell* cell = keyCellAt(event->pos()))
        emit keyContextClicked(cell->row, cell->col);
}

QString DeviceKeyboard::capTooltip(int row, int col) const {
    const KeyCell* cell = m_geometry.cell(row, col);
    const std::optional<int> code = codeAt(row, col);
    if (!cell || cell->type != QLatin1String("key"))
        return {};
    // Asked before the code is checked, so a page can describe a cap without a code. An empty
    // string from it is a real answer and silences the tooltip; only no value leads on to the
    // standard text.
    if (m_tooltips)
        if (std::optional<QString> own = m_tooltips(row, col))
            return *own;
    if (!code)
        return {};
    if (keys::isCombination(*code) && !m_rules.explainsCombinations())
        return {};
    return keys::keyCapTooltip(*code, m_messages);
}

bool DeviceKeyboard::event(QEvent* event) {
    if (event->type() == QEvent::ToolTip) {
        auto* help = static_cast<QHelpEvent*>(event);
        const KeyCell* cell = cellAt(help->pos());
        const QString tip = cell ? capTooltip(cell->row, cell->col) : QString();
        if (tip.isEmpty()) {
            // Moving from a cap with a tip to a place without one would otherwise leave the old
            // text standing.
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
    if (!m_rules.capsTakeDrops() || !carriesKeyCode(mime))
        return nullptr;
    // Uses `cellAt()`, not `keyCellAt()`, so a cell that takes no clicks can still be a target
    // unless it is a knob.
    const KeyCell* cell = cellAt(widgetPoint);
    // Nothing is ever bound to the knob.
    if (!cell || cell->isKnob())
        return nullptr;
    return cell;
}

void DeviceKeyboard::dragEnterEvent(QDragEnterEvent* event) {
    // Only the mode and the payload count here. The position is judged in `dragMoveEvent()`, which
    // Qt would not call if the enter event were not accepted.
    if (m_rules.capsTakeDrops() && carriesKeyCode(event->mimeData()))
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
    // Drag moves arrive often, so the drawing is repainted only when the target cap changes.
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
    // A drop is not followed by a leave event, so the hover mark has to be cleared here, including
    // when the drop is refused below.
    m_dropHover.reset();
    update();
    const KeyCell* cell = dropTarget(event->mimeData(), event->position());
    const std::optional<int> code = keyCodeOf(event->mimeData());
    // The target is checked again at the drop point, and the payload must also yield a code.
    if (!cell || !code) {
        event->ignore();
        return;
    }
    event->acceptProposedAction();
    emit keyCodeDropped(cell->row, cell->col, *code);
}

} // namespace vantrel::ui
