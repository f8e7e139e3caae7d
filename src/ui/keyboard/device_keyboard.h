#pragma once

// The keyboard drawing: every key cap of the reported layout style painted by one widget,
// scaled to its size with the aspect ratio kept. Clicks change the selection by the page's rule
// and are announced; drops of a key code on a cap are announced; the page decides what follows.

#include "features/device/key_map.h"
#include "features/keys/key_presentation.h"
#include "ui/keyboard/key_selection.h"
#include "ui/keyboard/keyboard_geometry.h"

#include <QWidget>
#include <optional>

class QMimeData;
class QPainter;

namespace vantrel::ui {

// The drag payload of a key code: its decimal text.
inline constexpr auto kKeyCodeMimeType = "application/x-vantrel-keycode";

class DeviceKeyboard : public QWidget {
    Q_OBJECT
public:
    explicit DeviceKeyboard(QWidget* parent = nullptr);

    void setLayoutStyle(const KeyLayoutStyle& style);
    void setKeyboardLayout(const KeyboardLayout& layout);
    const KeyboardGeometry& geometry() const { return m_geometry; }

    // What a click does to the selection; none leaves it to the page.
    void setSelectionMode(std::optional<KeySelection::Mode> mode) { m_mode = mode; }
    void setSelection(const QStringList& keys);
    const QStringList& selection() const { return m_selection.keys(); }
    // Whether selected caps show the accent border (off on the calibration tab).
    void setShowSelection(bool show);
    void setMessageLookup(keys::MessageLookup lookup) { m_messages = std::move(lookup); }

    // The selection shortcuts, over the codes shown now.
    void selectWasd();
    void selectAll();
    void selectReverse();
    void cancelSelection();

    // The widget point of a cap's centre (for tests and drag pictures); null when absent.
    QPoint capCentre(int row, int col) const;

    QSize sizeHint() const override;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;

signals:
    // A cap of type "key" was clicked (after the selection was updated).
    void keyClicked(int row, int col);
    void selectionChanged(const QStringList& keys);
    // A key code was dropped on a cap.
    void keyCodeDropped(int row, int col, int code);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    bool event(QEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dragLeaveEvent(QDragLeaveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    QSizeF designSize() const;
    double scale() const;
    QPointF origin() const;
    QPointF toUnits(const QPointF& widgetPoint) const;
    const KeyCell* cellAt(const QPointF& widgetPoint) const;
    // The cap under a drag that may take a key code, or null.
    const KeyCell* dropTarget(const QMimeData* mime, const QPointF& widgetPoint) const;
    std::optional<int> codeAt(int row, int col) const;
    void paintCap(QPainter& painter, const KeyCell& cell) const;
    void paintFace(QPainter& painter, const KeyCell& cell, const QRectF& area) const;
    void announceSelection();

    KeyboardGeometry m_geometry;
    KeyboardLayout m_layout;
    KeySelection m_selection;
    std::optional<KeySelection::Mode> m_mode = KeySelection::Mode::Multiple;
    bool m_showSelection = true;
    keys::MessageLookup m_messages;
    std::optional<std::pair<int, int>> m_dropHover;
};

} // namespace vantrel::ui
