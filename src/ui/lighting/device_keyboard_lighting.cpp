/*
 * Draws the keyboard as coloured caps and maps widget points back to cells. Cell positions are
 * kept in key units: designSize() turns their extent into design pixels with a margin, scale()
 * fits that into the widget and unitOrigin() centres it. Painting, cellAt() and capCentre() share
 * this one transform, so a change to it in one place only would move the clickable areas off the
 * drawn caps.
 */
#include "ui/lighting/device_keyboard_lighting.h"

#include "features/lighting/colour_text.h"
#include "ui/keyboard/key_cap_painter.h"

#include <QPainter>

#include <algorithm>

namespace vantrel::ui {

namespace {
constexpr double kMargin = 20;
constexpr QSizeF kEmptyDesignSize{885, 350};
const QString kEditBadge = QStringLiteral("✎");
} // namespace

DeviceKeyboardLighting::DeviceKeyboardLighting(QWidget* parent) : LightingPicture(parent) {
    setObjectName(QStringLiteral("lightingKeyboard"));
    // Move events then arrive only while a button is held, which is when a stroke needs them.
    setMouseTracking(false);
    QSizePolicy policy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
    setMinimumHeight(120);
}

void DeviceKeyboardLighting::setLayoutStyle(const KeyLayoutStyle& style, int ledsUnderSpace) {
    m_field = lightingKeyField(style, ledsUnderSpace);
    // The size hint and the height for a width come from the field, so the parent layout has to
    // ask for them again.
    updateGeometry();
    update();
}

void DeviceKeyboardLighting::setKeyboardLayout(const KeyboardLayout& layout) {
    m_layout = layout;
    update();
}

QSizeF DeviceKeyboardLighting::designSize() const {
    const KeyboardGeometry& geometry = m_field.geometry;
    if (geometry.cells.empty())
        return kEmptyDesignSize;
    return {2 * kMargin + kKeyUnitPixels * geometry.extent.width(),
            2 * kMargin + kKeyUnitPixels * geometry.extent.height()};
}

QSize DeviceKeyboardLighting::sizeHint() const {
    return designSize().toSize();
}

int DeviceKeyboardLighting::heightForWidth(int width) const {
    const QSizeF design = designSize();
    // Keeps the design's proportions: the empty 885 × 350 design at width 1770 gives 700.
    return int(width * design.height() / design.width());
}

double DeviceKeyboardLighting::scale() const {
    const QSizeF design = designSize();
    // The smaller ratio lets the whole drawing fit: 885 × 350 in a widget of 1770 × 350 gives
    // min(2, 1) = 1, and unitOrigin() splits the 885 pixels left over between both sides.
    return std::min(width() / design.width(), height() / design.height());
}

QPointF DeviceKeyboardLighting::unitOrigin() const {
    const QSizeF drawn = designSize() * scale();
    const QPointF origin((width() - drawn.width()) / 2, (height() - drawn.height()) / 2);
    return origin + QPointF(kMargin, kMargin) * scale();
}

std::optional<std::pair<int, int>> DeviceKeyboardLighting::cellAt(const QPointF& point) const {
    const double unit = kKeyUnitPixels * scale();
    // A widget without width or height has scale 0, and the division below needs a positive unit.
    if (unit <= 0)
        return std::nullopt;
    const KeyCell* cell = m_field.geometry.cellAt((point - unitOrigin()) / unit);
    if (!cell || cell->type != QLatin1String("key"))
        return std::nullopt;
    return std::pair{cell->row, cell->col};
}

QPoint DeviceKeyboardLighting::capCentre(int row, int col) const {
    const KeyCell* cell = m_field.geometry.cell(row, col);
    if (!cell)
        return {};
    return unitsToPixels(cell->rect, unitOrigin(), scale()).center().toPoint();
}

void DeviceKeyboardLighting::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    KeyCapPainter caps(painter, unitOrigin(), scale());
    for (const KeyCell& cell : m_field.geometry.cells) {
        KeyCapLook look;
        const KeyRecord* key = keyAt(m_layout, cell.row, cell.col);
        if (key && key->keyValue >= 0)
            look.code = key->keyValue;
        // A cell of another type still gets its code above, but keeps the default colours and
        // can't be painted, as cellAt() rejects it too.
        if (key && cell.type == QLatin1String("key")) {
            const LedColor& light = key->customLight;
            look.face = QColor(light.R, light.G, light.B);
            look.label = QColor(textColourOn(light.R, light.G, light.B));
            if (light.isCustom)
                look.marks.badge = kEditBadge;
        }
        caps.paint(cell, look);
    }
}

} // namespace vantrel::ui
