#pragma once

// One card of the recorder's grid: the key's label, a double chevron up (key up) or down (key
// down), a clock with the delay in milliseconds, and the insert-after, edit and delete buttons.
// Dragging the card moves the action to another place.

#include "protocol/macro_records.h"

#include <QFrame>
#include <optional>

class QLabel;
class QToolButton;

namespace vantrel::ui {

// What a dragged card carries: its index in decimal.
inline constexpr auto kMacroActionMimeType = "application/x-vantrel-macro-action";

class MacroKeyItem : public QFrame {
    Q_OBJECT
public:
    static constexpr QSize kDesignSize{206, 38};

    MacroKeyItem(int index, const MacroAction& action, double scale, QWidget* parent = nullptr);

    int index() const { return m_index; }
    const MacroAction& action() const { return m_action; }
    QString keyText() const;
    QString delayText() const;
    QToolButton* insertButton() const { return m_insert; }
    QToolButton* editButton() const { return m_edit; }
    QToolButton* deleteButton() const { return m_delete; }
    void setDraggable(bool on) { m_draggable = on; }

signals:
    void insertRequested(int index);
    void editRequested(int index);
    void deleteRequested(int index);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;

private:
    int m_index;
    MacroAction m_action;
    QLabel* m_key;
    QLabel* m_delay;
    QToolButton* m_insert;
    QToolButton* m_edit;
    QToolButton* m_delete;
    bool m_draggable = true;
    std::optional<QPoint> m_pressPoint;
};

// The text a card shows for a key code: its label, else its hexadecimal number.
QString macroKeyText(int keyCode);

} // namespace vantrel::ui
