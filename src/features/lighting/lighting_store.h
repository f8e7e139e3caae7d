#pragma once

// The `lighting` store: the keyboard's lighting areas, and the working copy of one area (base
// record, palette, colour correction and per-LED colours) with the operations that read and
// change it.

#include "device/device_sdk.h"
#include "device/flow_owner.h"
#include "features/lighting/colour_text.h"
#include "features/lighting/led_color_change.h"
#include "features/lighting/light_working_copy.h"
#include "features/lighting/lighting_base_change.h"
#include "protocol/enums.h"

#include <QObject>
#include <QString>
#include <QStringList>

#include <QCoro/QCoroTask>

#include <optional>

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
    // The editor's working copy of `base`.
    LightWorkingCopy light;
    // Upper and lower lights of a double-lit main area.
    bool upOpen = false;
    bool downOpen = false;
    // "#rrggbb" after the first read; six "#fff" before it.
    QStringList staticColors = QStringList(6, QStringLiteral("#fff"));
    // The editor calls it saturation.
    ColorCorrection colorCorrection{255, 255, 255};
    LedGrid customColors;
    // The painting colour of the editor.
    Rgb colorPickerPanel;
    // Per-LED colours of the decorative area being edited, rows of columns.
    LedGrid lightingDecorate;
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

    // The editor's working copy. A base record read or reported is applied with
    // updateLightingBaseData; getCurrentLightingStatus is the state the switches give.
    void updateLightingBaseData(const LightingBase& record);
    enums::LightingSwitch getCurrentLightingStatus() const;
    void updateSwitch(bool open);
    void updateMode(int mode);
    void updateLuminance(int luminance);
    void updateSpeed(int speed);
    void updateSelectStaticColor(int entry);
    void updateSaturation(ColorCorrection saturation);
    void updateColorPickerPanel(Rgb colour);

    // Writes the base record of the area from the working copy, with `state` (or Open/Close
    // from `light.open`) and `lamp` (or the area's).
    QCoro::Task<void> setLightingBase(std::optional<enums::LightingSwitch> state = std::nullopt,
                                      std::optional<LampKind> lamp = std::nullopt);
    // One of the double-lit main area's switches changed: with the switches linked the other
    // follows; then the state both give is written with lamp kind DoubleLighting.
    QCoro::Task<void> setDoubleSwitch(bool upper, bool open, bool linked);
    // After a refused or failed base write: the working copy shows the keyboard's record again.
    QCoro::Task<void> rereadBase(LampKind lamp);
    // Writes the palette from `staticColors`; a text that is not "#rrggbb" is refused.
    QCoro::Task<void> setLightingPalette();
    // A colour picked for palette entry `entry` (1-7): normalised, selected, the palette written
    // and then the base record.
    QCoro::Task<void> setPaletteEntry(int entry, const QString& picked);
    QCoro::Task<void> setLightingColorCorrection();

    // The grid of the area at list position `index` (0 Keyboard, 1-5 Decorate1-5, any other
    // Decorate1) into `lightingDecorate`; a failed read keeps the colours and does not raise.
    QCoro::Task<void> getDecorateColor(int rows, int cols, int index);
    // Sets one LED of `lightingDecorate` and writes the whole grid of the area.
    QCoro::Task<void> setDecorateColor(int row, int col, LedColor colour);
    // Every LED of the area follows the effect again; the grid is written.
    QCoro::Task<void> setDecorateColorAll();

    // A base record the keyboard reported. Of the edited area it is applied; of another area it
    // makes that area the edited one first when `followOtherArea` (nothing is read), with the
    // lamp kind the area has (`doubleLit` for the main area). Yields whether it was applied.
    bool applyBaseReport(const LightingBase& record, bool followOtherArea, bool doubleLit);

    // Whether a write runs (a closing window asks first).
    bool isWriting() const { return m_writes.any(); }
signals:
    void changed();

private:
    bool onMainArea() const;
    const LightingAreaInfo* selectedAreaInfo() const;
    void checkBaseChange(const LightingBaseChange& change) const;
    void checkPositions(const LedColorChange& change) const;
    void keepPalette(const LightingPalette& palette);
    QCoro::Task<void> writeDecorateGrid();

    DeviceSdk& m_sdk;
    LightingHardware m_hardware;
    ActivityCount m_writes;
    LightingState m_state;
};

} // namespace vantrel
