#pragma once

// The keyboard drawing: every key cap of the reported layout style painted by one widget,
// scaled to its size with the aspect ratio kept. What a click selects, what the caps show and
// whether caps can be dragged or dropped on follow the page the drawing serves. Clicks, drags,
// drops and right-clicks are announced; the page decides what follows.

#include "features/device/key_map.h"
#include "features/keys/key_presentation.h"
#include "ui/keyboard/key_cap_painter.h"
#include "ui/keyboard/key_drag.h"
#include "ui/keyboard/key_selection.h"
#include "ui/keyboard/keyboard_geometry.h"
#include "ui/keyboard/keyboard_page_rules.h"

#include <QWidget>
#include <functional>
#include <optional>

class QMimeData;

namespace vantrel::ui {

class DeviceKeyboard : public QWidget {
    Q_OBJECT
public:
    explicit DeviceKeyboard(QWidget* parent = nullptr);

    void setLayoutStyle(const KeyLayoutStyle& style);
    void setKeyboardLayout(const KeyboardLayout& layout);
    const KeyboardGeometry& geometry() const { return m_geometry; }

    // The page served ("performance", "customKey", "highLevelKey", "macro", "handle").
    void setPageName(const QString& page);
    const QString& pageName() const { return m_rules.page; }
    // The advanced key editor's kind; leaving "socd" or "rs" clears the selection.
    void setHighLevelKind(const QString& kind);
    const KeyboardPageRules& rules() const { return m_rules; }

    // Where the shown codes live (system 0 WIN, 1 MAC; layer 0-3) and whether the keyboard knows
    // its factory defaults, so that changed keys can be marked.
    void setKeyMapPlace(int system, int layer);
    void setDefaultsKnown(bool known);
    KeyCapMarks capMarks(int row, int col) const;

    void setSelection(const QStringList& keys);
    const QStringList& selection() const { return m_selection.keys(); }
    // Whether selected caps show the accent border (off on the calibration tab).
    void setShowSelection(bool show);
    void setMessageLookup(keys::MessageLookup lookup) { m_messages = std::move(lookup); }
    // What a page adds to each key cap (values, names, bars); none: nothing.
    using CapDecorator = std::function<CapDecoration(int row, int col)>;
    void setCapDecorator(CapDecorator decorator);
    // A page's own tooltip for the key caps, used where it gives one; none: the codes' tooltips.
    using CapTooltipSource = std::function<std::optional<QString>(int row, int col)>;
    void setCapTooltipSource(CapTooltipSource source) { m_tooltips = std::move(source); }

    // The selection shortcuts, over the codes shown now.
    void selectWasd();
    void selectAll();
    void selectReverse();
    void cancelSelection();

    // The widget point of a cap's centre (for tests and drag pictures); null when absent.
    QPoint capCentre(int row, int col) const;
    // The cap's outline box in widget pixels; empty when absent.
    QRect capRect(int row, int col) const;
    // The key caps (cells of type "key") in grid order, and a cap's place in that list (-1 none).
    std::vector<std::pair<int, int>> capPositions() const;
    int capIndex(int row, int col) const;
    // What a screen reader says for a cap: its label and code ("A, code 4").
    QString capAccessibleName(int row, int col) const;

    // Keyboard use: the cap with the focus mark (arrows move it, Enter or Space click it).
    std::optional<std::pair<int, int>> focusedCap() const { return m_focusCap; }
    void setFocusedCap(int row, int col);
    // The cap's tooltip on this page; empty when it has none.
    QString capTooltip(int row, int col) const;

    QSize sizeHint() const override;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;

signals:
    // A cap of type "key" was clicked (after the selection was updated).
    void keyClicked(int row, int col);
    void selectionChanged(const QStringList& keys);
    // A key cap's code is being dragged away (only where caps are drag sources).
    void keyDragStarted(int row, int col, int code);
    // A key code was dropped on a cap.
    void keyCodeDropped(int row, int col, int code);
    // A cap of type "key" was right-clicked.
    void keyContextClicked(int row, int col);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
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
    QPointF unitOrigin() const;
    QPointF toUnits(const QPointF& widgetPoint) const;
    const KeyCell* cellAt(const QPointF& widgetPoint) const;
    const KeyCell* keyCellAt(const QPointF& widgetPoint) const;
    // The cap under a drag that may take a key code, or null.
    const KeyCell* dropTarget(const QMimeData* mime, const QPointF& widgetPoint) const;
    const KeyRecord* record(int row, int col) const;
    std::optional<int> codeAt(int row, int col) const;
    KeyCapLook lookOf(const KeyCell& cell) const;
    QPixmap capPicture(const KeyCell& cell, QRectF& bounds) const;
    void startCapDrag(KeyCell cell, QPointF pointer);
    void announceSelection();
    // A click on a cap, by pointer or keyboard: the selection follows the page's rule.
    void clickCap(int row, int col);
    void paintFocusMark(QPainter& painter) const;
    // Follows the cap under the pointer (lit, with a pointing cursor).
    void trackPointer(const QPointF& widgetPoint);

    KeyLayoutStyle m_style;
    KeyboardGeometry m_geometry;
    KeyboardLayout m_layout;
    KeySelection m_selection;
    KeyboardPageRules m_rules;
    int m_system = 0;
    int m_layer = 0;
    bool m_defaultsKnown = false;
    bool m_showSelection = true;
    keys::MessageLookup m_messages;
    CapDecorator m_decorator;
    CapTooltipSource m_tooltips;
    std::optional<std::pair<int, int>> m_dropHover;
    std::optional<std::pair<int, int>> m_pointerOver;
    std::optional<std::pair<int, int>> m_focusCap;
    // The cap a left press landed on, until release or a drag.
    struct Press {
        int row;
        int col;
        QPointF point;
    };
    std::optional<Press> m_press;
};

} // namespace vantrel::ui
