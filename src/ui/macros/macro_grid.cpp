/*
 * Lays the action cards out in rows and turns a card drag into a request to move an action.
 * setActions replaces the cards, and relayout places them again when the list, the width or the
 * drag state changes. During a drag, the enter event stores the index read from the mime data, the
 * move events set the placeholder, and the drop clears both before it emits moveRequested. The
 * grid does not reorder its own cards: a new order has to come in through setActions.
 */
#include "ui/macros/macro_grid.h"

#include "ui/macros/macro_key_item.h"

#include <QDragEnterEvent>
#include <QFrame>
#include <QLabel>
#include <QMimeData>

namespace vantrel::ui {

namespace {

constexpr int kGap = 8;

// Empty for a null object, another format or data that is not a decimal number. The range is not
// checked here; the drag handlers do that with card().
std::optional<int> draggedIndexOf(const QMimeData* mime) {
    const QString type = QString::fromLatin1(kMacroActionMimeType);
    if (!mime || !mime->hasFormat(type))
        return std::nullopt;
    bool ok = false;
    const int index = QString::fromLatin1(mime->data(type)).toInt(&ok);
    return ok ? std::optional<int>(index) : std::nullopt;
}

} // namespace

MacroGrid::MacroGrid(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("macroGrid"));
    setAcceptDrops(true);
    m_placeholder = new QFrame(this);
    m_placeholder->setObjectName(QStringLiteral("macroPlaceholder"));
    m_placeholder->hide();
    m_empty = new QLabel(this);
    m_empty->setObjectName(QStringLiteral("macroEmpty"));
    m_empty->setAlignment(Qt::AlignCenter);
    m_empty->setWordWrap(true);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
}

void MacroGrid::setActions(const std::vector<MacroAction>& actions, double scale) {
    // Old cards go later: this may run inside a card's own drag.
    for (MacroKeyItem* card : m_cards) {
        // Deletion is deferred, so without this the old cards would still show beside the new
        // ones.
        card->hide();
        card->deleteLater();
    }
    m_cards.clear();
    m_scale = scale;
    for (std::size_t i = 0; i < actions.size(); ++i) {
        auto* card = new MacroKeyItem(int(i), actions[i], scale, this);
        // Cards are rebuilt here, so each new one has to be given the present reorder state.
        card->setDraggable(m_reorder);
        connect(card, &MacroKeyItem::insertRequested, this, &MacroGrid::insertRequested);
        connect(card, &MacroKeyItem::editRequested, this, &MacroGrid::editRequested);
        connect(card, &MacroKeyItem::deleteRequested, this, &MacroGrid::deleteRequested);
        card->show();
        m_cards.push_back(card);
    }
    m_placeholderAt.reset();
    m_placeholder->hide();
    m_empty->setVisible(m_cards.empty());
    relayout();
    updateGeometry();
}

void MacroGrid::setEmptyText(const QString& text) {
    m_empty->setText(text);
}

QString MacroGrid::emptyText() const {
    return m_empty->isVisible() || m_cards.empty() ? m_empty->text() : QString();
}

void MacroGrid::setReorderEnabled(bool on) {
    m_reorder = on;
    for (MacroKeyItem* card : m_cards)
        card->setDraggable(on);
}

MacroKeyItem* MacroGrid::card(int index) const {
    return index >= 0 && index < cardCount() ? m_cards[std::size_t(index)] : nullptr;
}

QSize MacroGrid::cellSize() const {
    return {qRound(MacroKeyItem::kDesignSize.width() * m_scale),
            qRound(MacroKeyItem::kDesignSize.height() * m_scale)};
}

int MacroGrid::rowHeight() const {
    return cellSize().height() + kGap;
}

// The last column has no gap after it, so one gap is added before dividing. At scale 1 a width of
// 634 gives 642 / 214 = 3 columns and 633 gives 2. The result is at least 1, which keeps later
// divisions by it valid.
int MacroGrid::columnsFor(int width) const {
    return std::max(1, (width + kGap) / (cellSize().width() + kGap));
}

int MacroGrid::heightForWidth(int width) const {
    if (m_cards.empty())
        return qRound(80 * m_scale);
    const int cells = cardCount() + (m_placeholderAt ? 1 : 0);
    const int columns = columnsFor(width);
    const int rows = (cells + columns - 1) / columns;
    return rows * (cellSize().height() + kGap);
}

QSize MacroGrid::sizeHint() const {
    const int width = 2 * cellSize().width() + kGap;
    return {width, heightForWidth(width)};
}

QSize MacroGrid::minimumSizeHint() const {
    return {cellSize().width(), heightForWidth(cellSize().width())};
}

void MacroGrid::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    relayout();
}

void MacroGrid::relayout() {
    m_empty->setGeometry(rect());
    const int columns = columnsFor(width());
    // The cards of a row share the whole width.
    const QSize cell(std::max(cellSize().width(), (width() - (columns - 1) * kGap) / columns),
                     cellSize().height());
    // Counts filled places, not cards: the placeholder takes one and the hidden dragged card takes
    // none. With four cards and card 3 dragged over place 1, the order is card 0, placeholder,
    // card 1, card 2.
    int place = 0;
    auto position = [&](QWidget* widget) {
        const int row = place / columns;
        const int col = place % columns;
        widget->setFixedSize(cell);
        widget->move(col * (cell.width() + kGap), row * (cell.height() + kGap));
        ++place;
    };
    for (int i = 0; i < cardCount(); ++i) {
        if (m_placeholderAt && *m_placeholderAt == i)
            position(m_placeholder);
        // Hidden only once there is a placeholder, so the card stays in view between entering the
        // grid and the first move.
        if (m_draggedIndex && *m_draggedIndex == i && m_placeholderAt) {
            m_cards[std::size_t(i)]->hide();
            continue;
        }
        m_cards[std::size_t(i)]->show();
        position(m_cards[std::size_t(i)]);
    }
    if (m_placeholderAt && *m_placeholderAt >= cardCount())
        position(m_placeholder);
    m_placeholder->setVisible(m_placeholderAt.has_value());
    // A new minimum height can resize the grid and lead back here through resizeEvent. At an
    // unchanged width the second pass finds the height equal and stops.
    if (minimumHeight() != heightForWidth(width()))
        setMinimumHeight(heightForWidth(width()));
}

int MacroGrid::dropIndexAt(QPoint point) const {
    const int columns = columnsFor(width());
    const QSize cell = cellSize();
    // Must match the stretched width in relayout, or points fall in the wrong column. At width 700
    // and scale 1 it is (700 - 16) / 3 = 228, so x = 480 is column 480 / 236 = 2.
    const int cellWidth = std::max(cell.width(), (width() - (columns - 1) * kGap) / columns);
    const int row = std::max(0, point.y() / (cell.height() + kGap));
    const int col = std::clamp(point.x() / (cellWidth + kGap), 0, columns - 1);
    // Space beyond the last card counts as the last card, and an empty grid gives 0.
    return std::clamp(row * columns + col, 0, std::max(0, cardCount() - 1));
}

void MacroGrid::dragEnterEvent(QDragEnterEvent* event) {
    const std::optional<int> dragged = draggedIndexOf(event->mimeData());
    if (!m_reorder || !dragged || !card(*dragged)) {
        event->ignore();
        return;
    }
    m_draggedIndex = dragged;
    event->acceptProposedAction();
}

void MacroGrid::dragMoveEvent(QDragMoveEvent* event) {
    if (!m_draggedIndex) {
        event->ignore();
        return;
    }
    const int at = dropIndexAt(event->position().toPoint());
    if (m_placeholderAt != at) {
        m_placeholderAt = at;
        relayout();
    }
    event->acceptProposedAction();
}

void MacroGrid::dragLeaveEvent(QDragLeaveEvent* event) {
    m_placeholderAt.reset();
    m_draggedIndex.reset();
    relayout();
    QWidget::dragLeaveEvent(event);
}

void MacroGrid::dropEvent(QDropEvent* event) {
    const std::optional<int> dragged = draggedIndexOf(event->mimeData());
    const int to = dropIndexAt(event->position().toPoint());
    // No leave event follows a drop, so the drag state is cleared here, for refused drops too.
    m_placeholderAt.reset();
    m_draggedIndex.reset();
    relayout();
    if (!m_reorder || !dragged || !card(*dragged)) {
        event->ignore();
        return;
    }
    event->acceptProposedAction();
    emit moveRequested(*dragged, to);
}

} // namespace vantrel::ui
