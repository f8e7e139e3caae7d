#pragma once

#include "protocol/lighting_records.h"

#include <QCoro/QCoroTask>
#include <string>
#include <vector>

namespace vantrel {

class DeviceBase;

// Lighting of the main area and the decorative areas (Lighting class): base record, palette,
// colour correction, per-LED colours in pages of fifteen and direct drive. Areas are
// `LightingArea` names ("Keyboard", "Decorate1" …); the lamp kind ("SingleLighting" or
// "DoubleLighting") decides how the main area's on/off state is encoded.
class LightingController {
public:
    explicit LightingController(DeviceBase& base) : m_base(base) {}

    // The results of page writes queued at once, in page order. Each settles with the page as
    // the keyboard stored it; callers may drop them (the writes still go out).
    using PageWrites = std::vector<QCoro::Task<std::vector<LedColor>>>;

    QCoro::Task<LightingBase>
    getLightingBase(std::string area, std::string lamp = std::string(lampKind::kSingleLighting));
    // Writes `data.area`'s base record; yields it as the keyboard stored it.
    QCoro::Task<LightingBase>
    setLightingBase(LightingBase data, std::string lamp = std::string(lampKind::kSingleLighting));
    QCoro::Task<LightingPalette> getLightingPalette(std::string area);
    QCoro::Task<LightingPalette> setLightingPalette(std::string area, LightingPalette data);
    QCoro::Task<ColorCorrection> getLightingColorCorrection(std::string area);
    QCoro::Task<ColorCorrection> setLightingColorCorrection(std::string area, ColorCorrection data);

    // The main area's per-LED colours: pages 0 to 8 read one after the other, as 6 rows of 21.
    QCoro::Task<LedGrid> getLightingCustom();
    // A decorative area's grid (any area in fact): ceil(rows x cols / 15) pages read one after
    // the other, as `rows` rows of `cols`.
    QCoro::Task<LedGrid> getDecorate1Custom(int rows, int cols, std::string area);
    // Queues the nine page writes of the main grid at once and returns without waiting. Bad
    // values throw vantrel::Error before anything is queued.
    PageWrites setLightingCustom(std::string area, const LedGrid& data,
                                 std::string protocol = "Custom");
    // The same for the ceil(cells / 15) pages of a decorative grid.
    PageWrites setDecorate1Custom(std::string area, const LedGrid& data,
                                  std::string protocol = "Custom");
    // Sends `data` row by row in `DirectDrive` pages of fifteen, one after the other, without
    // waiting for answers (the keyboard gives none); yields `grid`.
    QCoro::Task<GridShape> setLightingDirectDrive(std::string area, LedGrid data,
                                                  GridShape grid = {kMainLightingRows,
                                                                    kMainLightingCols});

private:
    PageWrites queuePages(std::string_view area, std::string_view protocol, const LedGrid& data,
                          int pages);
    QCoro::Task<LedGrid> readPages(std::string area, int rows, int cols, int pages);

    DeviceBase& m_base;
};

// Installs the decoders of the lighting reports ("lightingBase" with the link's current lamp
// kind, "lightingPalette", "lightingCustom") on the event routing of `base`.
void installLightingEventDecoders(DeviceBase& base);

} // namespace vantrel
