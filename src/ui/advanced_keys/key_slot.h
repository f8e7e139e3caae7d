#pragma once

// A box of an advanced key editor holding one key code: a dragged character dropped on it puts
// its code in, a click on an empty box puts the selected character in, a click on a filled box
// empties it (unless the box offers a delete control instead, shown while the pointer is over
// it).

#include "features/keys/key_presentation.h"

#include <QWidget>

#include <functional>
#include <optional>

namespace vantrel::ui {

class KeySlot : public QWidget {
    Q_OBJECT
public:
    explicit KeySlot(keys::MessageLookup messages, QWidget* parent = nullptr);

    void setCode(int code);
    int code() const { return m_code; }
    // Filled boxes show a delete control on hover instead of emptying on a click.
    void setDeleteOnHover(bool on) { m_deleteOnHover = on; }
    // Shows the delete control whatever the pointer does (a partner box's hover).
    void setDeleteShown(bool shown);
    bool deleteShown() const { return m_deleteShown; }
    QRect deleteRect() const;
    // The code a click on an empty box puts in (the selected character); none: nothing.
    void setSelectedCode(std::function<std::optional<int>()> selected) {
        m_selected = std::move(selected);
    }

    QSize sizeHint() const override { return {64, 64}; }
    QSize minimumSizeHint() const override { return {52, 52}; }

signals:
    // The user put a code in (drop or click) or emptied the box (0).
    void codeChosen(int code);
    // The delete control was pressed.
    void deleteRequested();
    void hoverChanged(bool over);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragLeaveEvent(QDragLeaveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    keys::MessageLookup m_messages;
    std::function<std::optional<int>()> m_selected;
    int m_code = 0;
    bool m_deleteOnHover = false;
    bool m_deleteShown = false;
    bool m_dropHover = false;
};

} // namespace vantrel::ui
