#pragma once

// A decorative lighting area drawn as its grid of square LEDs, each in its colour (R 100,
// G 100, B 255 until one was read), with an edit badge on LEDs that have their own colour.

#include "protocol/lighting_records.h"
#include "ui/lighting/lighting_picture.h"
#include "ui/lighting/lighting_view_geometry.h"

namespace vantrel::ui {

class DeviceKeyboardDecorativeLighting : public LightingPicture {
    Q_OBJECT
public:
    explicit DeviceKeyboardDecorativeLighting(QWidget* parent = nullptr);

    // The area's shape; 0 × 0 draws nothing. `keyboardWidth` is the key field's drawing width.
    void setShape(int rows, int cols, double keyboardWidth);
    void setColours(const LedGrid& grid);
    const DecorativeGridLayout& gridLayout() const { return m_layout; }
    QPoint cellCentre(int row, int col) const;

    QSize sizeHint() const override;

protected:
    std::optional<std::pair<int, int>> cellAt(const QPointF& point) const override;
    void paintEvent(QPaintEvent* event) override;

private:
    QPointF origin() const;

    DecorativeGridLayout m_layout;
    LedGrid m_colours;
};

} // namespace vantrel::ui
