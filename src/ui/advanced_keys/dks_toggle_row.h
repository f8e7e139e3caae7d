#pragma once

// One DKS slot's seven toggles in stroke order: round toggles for points 1 to 4 (positions 1,
// 3, 5, 7), square toggles for the spans between them (positions 2, 4, 6). A connecting line
// between neighbours is highlighted when both are on.

#include "protocol/higher_key_protocol.h"

#include <QWidget>

namespace vantrel::ui {

class DksToggleRow : public QWidget {
    Q_OBJECT
public:
    explicit DksToggleRow(QWidget* parent = nullptr);

    void setTriggers(const higherKeyProtocol::DksTriggers& triggers);
    const higherKeyProtocol::DksTriggers& triggers() const { return m_triggers; }
    // Position 0-6 in widget pixels (for tests and keyboard-less clicks).
    QRectF toggleRect(int position) const;
    // Whether the line between `position` and the next one is highlighted.
    bool connectorLit(int position) const;

    QSize sizeHint() const override { return {300, 40}; }

signals:
    void toggled(const higherKeyProtocol::DksTriggers& triggers);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    higherKeyProtocol::DksTriggers m_triggers{};
};

} // namespace vantrel::ui
