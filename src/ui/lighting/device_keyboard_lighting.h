#pragma once

// The key field of the lighting page: every key cap in the colour of its light, its label in a
// colour that stays readable, an edit badge on keys with their own colour. The space bar is
// split into one segment per LED under it; knobs are left out.

#include "features/device/key_map.h"
#include "ui/lighting/lighting_picture.h"
#include "ui/lighting/lighting_view_geometry.h"

namespace vantrel::ui {

class DeviceKeyboardLighting : public LightingPicture {
    Q_OBJECT
public:
    explicit DeviceKeyboardLighting(QWidget* parent = nullptr);

    // The layout style and the number of LEDs under the space bar (1, 3 or 5).
    void setLayoutStyle(const KeyLayoutStyle& style, int ledsUnderSpace);
    // The keys' codes and colours (`customLight`).
    void setKeyboardLayout(const KeyboardLayout& layout);
    const LightingKeyField& field() const { return m_field; }

    // The widget point of a cap's centre; null when absent.
    QPoint capCentre(int row, int col) const;

    QSize sizeHint() const override;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;

protected:
    std::optional<std::pair<int, int>> cellAt(const QPointF& point) const override;
    void paintEvent(QPaintEvent* event) override;

private:
    QSizeF designSize() const;
    double scale() const;
    QPointF unitOrigin() const;

    LightingKeyField m_field;
    KeyboardLayout m_layout;
};

} // namespace vantrel::ui
