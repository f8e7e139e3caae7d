#pragma once

#include "protocol/lighting_records.h"

#include <QCoro/QCoroTask>
#include <vector>

namespace vantrel {

class DeviceBase;

// Lighting of the main area and the decorative areas (Lighting class): base record, palette,
// colour correction, per-LED colours in pages of fifteen and direct drive. The lamp kind decides
// how the main area's on/off state is encoded.
class LightingController {
public:
    explicit LightingController(DeviceBase& base) : m_base(base) {}

    // The results of page writes queued at once, in page order. Each settles with the page as
    // the keyboard stored it; callers may drop them (the writes still go out).
    using PageWrites = std::vector<QCoro::Task<std::vector<LedColor>>>;

    QCoro::Task<LightingBase> getLightingBase(enums::LightingArea area,
                                              LampKind lamp = LampKind::SingleLighting);
    // Writes `data.area`'s base record; yields it as the keyboard stored it.
    QCoro::Task<LightingBase> setLightingBase(LightingBase data,
                                              LampKind lamp = LampKind::SingleLighting);
    QCoro::Task<LightingPalette> getLightingPalette(enums::LightingArea area);
    QCoro::Task<LightingPalette> setLightingPalette(enums::LightingArea area, LightingPalette data);
    QCoro::Task<ColorCorrection> getLightingColorCorrection(enums::LightingArea area);
    QCoro::Task<ColorCorrection> setLightingColorCorrection(enums::LightingArea area,
                                                            ColorCorrection data);

    // The main area's per-LED colours: pages 0 to 8 read one after the other, as 6 rows of 21.
    QCoro::Task<LedGrid> getLightingCustom();
    // A decorative area's grid (any area in fact): ceil(rows x cols / 15) pages read one after
    // the other, as `rows` rows of `cols`.
    QCoro::Task<LedGrid> getDecorate1Custom(int rows, int cols, enums::LightingArea area);
    // Queues the nine page writes of the main grid at once and returns without waiting. Bad
    // values throw vantrel::Error before anything is queued.
    PageWrites setLightingCustom(enums::LightingArea area, const LedGrid& data,
                                 enums::LightingCommand protocol = enums::LightingCommand::Custom);
    // The same for the ceil(cells / 15) pages of a decorative grid.
    PageWrites setDecorate1Custom(enums::LightingArea area, const LedGrid& data,
                                  enums::LightingCommand protocol = enums::LightingCommand::Custom);
    // Sends `data` row by row in `DirectDrive` pages of fifteen, one after the other, without
    // waiting for answers (the keyboard gives none); yields `grid`.
    QCoro::Task<GridShape> setLightingDirectDrive(enums::LightingArea area, LedGrid data,
                                                  GridShape grid = {kMainLightingRows,
                                                                    kMainLightingCols});

private:
    PageWrites queuePages(enums::LightingArea area, enums::LightingCommand protocol,
                          const LedGrid& data, int pages);
    QCoro::Task<LedGrid> readPages(enums::LightingArea area, int rows, int cols, int pages);

    DeviceBase& m_base;
};

// Installs the decoders of the lighting reports ("lightingBase" with the link's current lamp
// kind, "lightingPalette", "lightingCustom") on the event routing of `base`.
void installLightingEventDecoders(DeviceBase& base);

} // namespace vantrel
