#pragma once

// The `lighting` store: the keyboard's lighting areas, and the working copy of one area (base
// record, palette, colour correction and per-LED colours) with the operations that read and
// change it.

#include "device/device_sdk.h"
#include "features/lighting/led_color_change.h"
#include "features/lighting/lighting_base_change.h"
#include "protocol/enums.h"

#include <QObject>
#include <QString>
#include <QStringList>

#include <QCoro/QCoroTask>

namespace vantrel {

// What the keyboard reports about its lighting: its areas, and whether the main area has
// separate upper and lower lights.
struct LightingHardware {
    LightingAreas areas;
    bool doubleLit = false;
};

struct LightingState {
    enums::LightingArea area = enums::LightingArea::Keyboard;
    int areaIndex = 0;
    LampKind lamp = LampKind::SingleLighting;
    LightingBase base;
    QStringList staticColors; // "#rrggbb"
    ColorCorrection colorCorrection;
    LedGrid customColors;
};

class LightingStore : public QObject {
    Q_OBJECT
public:
    LightingStore(DeviceSdk& sdk, QObject* parent = nullptr);
    const LightingState& state() const { return m_state; }
    const LightingHardware& hardware() const { return m_hardware; }

    // The area the operations act on, without checking the hardware (the device page's load).
    void setArea(enums::LightingArea area, int index);
    // Reads the keyboard's lighting areas and lamp kind.
    QCoro::Task<LightingHardware> readHardware();
    // Makes `area` the one the operations act on, with the lamp kind the hardware gives it. An
    // area the keyboard does not have (see readHardware) is refused with ErrorKind::BadInput.
    void selectArea(enums::LightingArea area);
    // The selected area's per-LED grid: the main area is always 6 x 21.
    GridShape gridShape() const;

    // Reads of the selected area; each keeps what it read.
    QCoro::Task<LightingBase> readBase();
    QCoro::Task<LightingPalette> readPalette();
    QCoro::Task<ColorCorrection> readCorrection();
    QCoro::Task<LedGrid> readCustomColors();

    // Writes of the selected area; each keeps and yields what the keyboard stored. What the
    // hardware rules out is refused with ErrorKind::BadInput before anything is written.
    // The base record is read, changed and written back whole: upper and lower light states
    // need a double-lit area, and the effect must be one of the area's.
    QCoro::Task<LightingBase> changeBase(LightingBaseChange change);
    QCoro::Task<LightingPalette> writePalette(LightingPalette palette);
    QCoro::Task<ColorCorrection> writeCorrection(ColorCorrection correction);
    // The whole grid is read, changed and written back, so the LEDs not named keep what the
    // keyboard has; positions must lie on the area's grid. Waits for every page write; the
    // first failure is raised once all have ended.
    QCoro::Task<LedGrid> changeCustomColors(LedColorChange change);

    // The device page's load: the base record with `lamp` on the main area (a decorative area is
    // single-lit); a failed read keeps the working copy and does not raise.
    QCoro::Task<void> getLightingBase(LampKind lamp = LampKind::SingleLighting);
    QCoro::Task<void> getLightingPalette();
    QCoro::Task<void> getLightingColorCorrection();
    void reset();

signals:
    void changed();

private:
    bool onMainArea() const;
    const LightingAreaInfo* selectedAreaInfo() const;
    void checkBaseChange(const LightingBaseChange& change) const;
    void checkPositions(const LedColorChange& change) const;
    void keepPalette(const LightingPalette& palette);

    DeviceSdk& m_sdk;
    LightingHardware m_hardware;
    LightingState m_state;
};

} // namespace vantrel
