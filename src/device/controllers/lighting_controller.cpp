/*
 * Builds a frame for each lighting request, sends it over the shared device link and decodes the
 * answer into a record. Base, palette and colour correction take one exchange each, while LED
 * grids are split into numbered pages. Grid reads wait for each page before asking for the next;
 * grid writes start every page and hand back the pending tasks; direct drive waits for no answers.
 * The controller keeps only a reference to the link, so the link must outlive it and its running
 * tasks.
 */
#include "device/controllers/lighting_controller.h"

#include "device/controllers/echoed_write.h"
#include "device/device_base.h"
#include "protocol/lighting_protocol.h"

#include <algorithm>
#include <cstddef>

namespace vantrel {

namespace lp = lightingProtocol;

using enums::LightingArea;
using enums::LightingCommand;

// Reads go straight through sendData and are decoded here, with the link's default time-out.

QCoro::Task<LightingBase> LightingController::getLightingBase(LightingArea area, LampKind lamp) {
    const Bytes answer = co_await m_base.sendData(lp::getLightingBaseProtocol(area));
    co_return lp::lightingBaseData(answer, lamp);
}

QCoro::Task<LightingBase> LightingController::setLightingBase(LightingBase data, LampKind lamp) {
    // The lamp kind is captured by value because the decoder runs only after the keyboard has
    // answered. It must be the kind the frame was built with, since it decides how the on/off
    // state is encoded.
    auto decode = [lamp](const Bytes& answer) { return lp::lightingBaseData(answer, lamp); };
    co_return co_await sendEchoedWrite(m_base, lp::setLightingBaseProtocol(data, lamp),
                                       std::move(decode), "lighting effect");
}

QCoro::Task<LightingPalette> LightingController::getLightingPalette(LightingArea area) {
    const Bytes answer = co_await m_base.sendData(lp::getLightingPaletteProtocol(area));
    co_return lp::lightingPaletteData(answer);
}

QCoro::Task<LightingPalette> LightingController::setLightingPalette(LightingArea area,
                                                                    LightingPalette data) {
    co_return co_await sendEchoedWrite(m_base, lp::setLightingPaletteProtocol(area, data),
                                       lp::lightingPaletteData, "palette");
}

QCoro::Task<ColorCorrection> LightingController::getLightingColorCorrection(LightingArea area) {
    const Bytes answer = co_await m_base.sendData(lp::getLightingColorCorrectionProtocol(area));
    co_return lp::lightingColorCorrectionData(answer);
}

QCoro::Task<ColorCorrection> LightingController::setLightingColorCorrection(LightingArea area,
                                                                            ColorCorrection data) {
    co_return co_await sendEchoedWrite(m_base, lp::setLightingColorCorrectionProtocol(area, data),
                                       lp::lightingColorCorrectionData, "colour correction");
}

// `pages` alone decides how many reads are sent; `rows` and `cols` only shape the result. An
// exception from any read leaves the loop, so a partial grid is never returned.
QCoro::Task<LedGrid> LightingController::readPages(LightingArea area, int rows, int cols,
                                                   int pages) {
    std::vector<std::vector<LedColor>> read;
    // One page after the other: the next read is queued only once the previous one answered.
    for (int page = 0; page < pages; ++page) {
        const Bytes answer = co_await m_base.sendData(lp::getLightingCustom(area, page));
        read.push_back(lp::lightingCustomData(answer));
    }
    co_return lp::gridFromPages(read, rows, cols);
}

// 6 x 21 gives 126 LEDs: eight full pages of fifteen and a ninth that carries the last 6.
QCoro::Task<LedGrid> LightingController::getLightingCustom() {
    return readPages(LightingArea::Keyboard, kMainLightingRows, kMainLightingCols,
                     kMainLightingPages);
}

QCoro::Task<LedGrid> LightingController::getDecorate1Custom(int rows, int cols, LightingArea area) {
    return readPages(area, rows, cols, lp::pageCount(rows * cols));
}

// A plain function, not a coroutine, so an exception from packing the pages reaches the caller at
// the call itself rather than when a task is awaited. It also means `data` is needed only until
// the call returns.
LightingController::PageWrites LightingController::queuePages(LightingArea area,
                                                              LightingCommand protocol,
                                                              const LedGrid& data, int pages) {
    // Building every frame first means a bad value queues nothing.
    const std::vector<Frame> frames = lp::customPages(area, protocol, data, pages);
    // QCoro tasks start running when they are created, so each call below begins its write at once
    // and the loop order is the page order. Dropping a returned task does not cancel its write.
    PageWrites writes;
    for (const Frame& frame : frames)
        writes.push_back(sendEchoedWrite(m_base, frame, lp::lightingCustomData, "LED colours"));
    return writes;
}

LightingController::PageWrites LightingController::setLightingCustom(LightingArea area,
                                                                     const LedGrid& data,
                                                                     LightingCommand protocol) {
    return queuePages(area, protocol, data, kMainLightingPages);
}

// The page count follows from the cells actually present in `data`: 20 cells make two pages, the
// second holding 5.
LightingController::PageWrites LightingController::setDecorate1Custom(LightingArea area,
                                                                      const LedGrid& data,
                                                                      LightingCommand protocol) {
    return queuePages(area, protocol, data,
                      lp::pageCount(static_cast<int>(lp::flatten(data).size())));
}

// `data` is taken by value because the coroutine can suspend while the caller's grid goes away.
// `grid` is only handed back; the pages sent depend on the LEDs in `data`.
QCoro::Task<GridShape> LightingController::setLightingDirectDrive(LightingArea area, LedGrid data,
                                                                  GridShape grid) {
    const std::vector<LedColor> leds = lp::flatten(data);
    std::vector<Frame> frames;
    // Each pass takes the half-open range from `first` to `last`. With 20 LEDs, page 0 takes 0 to
    // 14 and page 1 takes 15 to 19, where `std::min` stops the range at the end of the list. An
    // empty grid builds no frames.
    for (std::size_t first = 0, page = 0; first < leds.size(); first += kLedsPerPage, ++page) {
        const std::size_t last = std::min(leds.size(), first + kLedsPerPage);
        frames.push_back(lp::setLightingDirectDrive(
            area,
            std::vector<LedColor>(leds.begin() + static_cast<std::ptrdiff_t>(first),
                                  leds.begin() + static_cast<std::ptrdiff_t>(last)),
            static_cast<int>(page)));
    }
    for (const Frame& frame : frames)
        co_await m_base.sendDataNoResponse(frame);
    co_return grid;
}

// The lamp name arrives with each report, so the base record is decoded for the lamp kind in force
// at that moment. A name that matches no kind falls back to `SingleLighting`, the same default the
// read and write methods use.
void installLightingEventDecoders(DeviceBase& base) {
    DeviceEvents& events = base.events();
    base.setEventDecoder(events.lightingBase, [](const Bytes& report, const QString& lamp) {
        const auto kind = fromName<LampKind>(lamp.toStdString());
        return lp::lightingBaseData(report, kind.value_or(LampKind::SingleLighting));
    });
    base.setEventDecoder(events.lightingPalette, [](const Bytes& report, const QString&) {
        return lp::lightingPaletteData(report);
    });
    base.setEventDecoder(events.lightingCustom, [](const Bytes& report, const QString&) {
        return lp::lightingCustomData(report);
    });
}

} // namespace vantrel
