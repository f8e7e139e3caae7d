#pragma once

// The recorder's cards in rows that fill the width, in list order. A card dragged over the grid
// leaves a placeholder where it would land; the drop asks for the move. With no actions the grid
// shows one sentence instead.

#include "protocol/macro_records.h"

#include <QWidget>
#include <optional>
#include <vector>

class QFrame;
class QLabel;

namespace vantrel::ui {

class MacroKeyItem;

class MacroGrid : public QWidget {
    Q_OBJECT
public:
    explicit MacroGrid(QWidget* parent = nullptr);

    void setActions(const std::vector<MacroAction>& actions, double scale);
    void setEmptyText(const QString& text);
    QString emptyText() const;
    // Cards cannot be dragged while an action is being edited.
    void setReorderEnabled(bool on);

    int cardCount() const { return int(m_cards.size()); }
    MacroKeyItem* card(int index) const;
    // Where a drop at `point` would put the action (0 … count − 1).
    int dropIndexAt(QPoint point) const;
    // One row of cards with the gap below it.
    int rowHeight() const;
    std::optional<int> placeholderIndex() const { return m_placeholderAt; }
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;

signals:
    void insertRequested(int index);
    void editRequested(int index);
    void deleteRequested(int index);
    void moveRequested(int from, int to);

protected:
    void resizeEvent(QResizeEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dragLeaveEvent(QDragLeaveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    int columnsFor(int width) const;
    void relayout();
    QSize cellSize() const;

    std::vector<MacroKeyItem*> m_cards;
    QFrame* m_placeholder;
    QLabel* m_empty;
    std::optional<int> m_placeholderAt;
    std::optional<int> m_draggedIndex;
    double m_scale = 1.0;
    bool m_reorder = true;
};

} // namespace vantrel::ui
