// The lighting editor's side of the store: the working copy of the base record, the switches,
// palette entries picked as colour texts, the decorative grid and base reports.

#include "features/lighting/lighting_store.h"

#include "device/await_in_order.h"
#include "device/flow_owner.h"
#include "protocol/error.h"

#include <cstddef>
#include <exception>

namespace vantrel {

namespace {

using enums::LightingArea;
using enums::LightingSwitch;

[[noreturn]] void refuse(const QString& text) {
    throw Error(ErrorKind::BadInput, text.toStdString());
}

// Positions from 1 on are read directly as enum values, with Decorate1 as the fallback for a
// number the enum lacks.
LightingArea areaOfListIndex(int index) {
    if (index == 0)
        return LightingArea::Keyboard;
    const auto area = fromValue<LightingArea>(index);
    return area ? *area : LightingArea::Decorate1;
}

} // namespace

// `light.open` is true for Open alone: a record with OpenUp gives light.open false, upOpen true
// and downOpen false. A direction other than Forward, or none, counts as false. m_state.base is
// not touched, so callers set it themselves.
void LightingStore::updateLightingBaseData(const LightingBase& record) {
    LightWorkingCopy& light = m_state.light;
    light.open = record.open == LightingSwitch::Open;
    light.mode = record.mode;
    light.luminance = record.luminance;
    light.speed = record.speed;
    light.selectStaticColor = record.selectStaticColor;
    light.direction = record.direction == enums::LightingDirection::Forward;
    m_state.upOpen = record.open == LightingSwitch::Open || record.open == LightingSwitch::OpenUp;
    m_state.downOpen =
        record.open == LightingSwitch::Open || record.open == LightingSwitch::OpenDown;
    emit changed();
}

// The lamp kind decides which switches count: upOpen and downOpen for double lighting,
// `light.open` otherwise.
LightingSwitch LightingStore::getCurrentLightingStatus() const {
    if (m_state.lamp == LampKind::DoubleLighting)
        return doubleLightingState(m_state.upOpen, m_state.downOpen);
    return m_state.light.open ? LightingSwitch::Open : LightingSwitch::Close;
}

// Like the other update methods here, this changes only the state; the keyboard gets the value
// with the next setLightingBase.
void LightingStore::updateSwitch(bool open) {
    m_state.light.open = open;
    emit changed();
}

void LightingStore::updateMode(int mode) {
    m_state.light.mode = mode;
    emit changed();
}

void LightingStore::updateLuminance(int luminance) {
    m_state.light.luminance = luminance;
    emit changed();
}

void LightingStore::updateSpeed(int speed) {
    m_state.light.speed = speed;
    emit changed();
}

void LightingStore::updateSelectStaticColor(int entry) {
    m_state.light.selectStaticColor = entry;
    emit changed();
}

// This is the same field that readCorrection fills, and setLightingColorCorrection sends it.
void LightingStore::updateSaturation(ColorCorrection saturation) {
    m_state.colorCorrection = saturation;
    emit changed();
}

void LightingStore::updateColorPickerPanel(Rgb colour) {
    m_state.colorPickerPanel = colour;
    emit changed();
}

QCoro::Task<void> LightingStore::setLightingBase(std::optional<LightingSwitch> state,
                                                 std::optional<LampKind> lamp) {
    const auto writing = m_writes.mark();
    const LightWorkingCopy& light = m_state.light;
    // Built entirely from the working copy, without reading the keyboard first as changeBase does.
    // That happens before the first suspension, so edits made while the write runs do not alter
    // it.
    LightingBase base;
    base.area = m_state.area;
    // Without `state` only light.open counts, which cannot express OpenUp or OpenDown; callers
    // with a double-lit area pass the state themselves.
    base.open = state.value_or(light.open ? LightingSwitch::Open : LightingSwitch::Close);
    base.mode = light.mode;
    base.luminance = light.luminance;
    base.speed = light.speed;
    base.direction =
        light.direction ? enums::LightingDirection::Forward : enums::LightingDirection::Backward;
    base.selectStaticColor = light.selectStaticColor;
    const LampKind written = lamp.value_or(m_state.lamp);
    std::optional<LightingBase> stored;
    std::exception_ptr failure;
    try {
        stored = co_await m_sdk.lightingController().setLightingBase(base, written);
    } catch (...) {
        // co_await is not allowed inside a catch handler, so the exception is kept and the reread
        // happens after the block.
        failure = std::current_exception();
    }
    if (failure) {
        // The working copy goes back to what the keyboard holds, as far as it still answers.
        if (!isCancelled(failure))
            co_await rereadBase(written);
        // The write's own failure is raised whatever the reread did, since rereadBase lets no
        // exception out.
        std::rethrow_exception(failure);
    }
    // Only `base` takes the stored record; `light` keeps the values the editor set.
    m_state.base = *stored;
    emit changed();
}

QCoro::Task<void> LightingStore::rereadBase(LampKind lamp) {
    try {
        const LightingBase held =
            co_await m_sdk.lightingController().getLightingBase(m_state.area, lamp);
        m_state.base = held;
        updateLightingBaseData(held);
    } catch (...) {
        // Swallowed so that setLightingBase can still raise the failure that led here; the working
        // copy then stays as it is.
        co_return;
    }
    emit changed();
}

// With the upper light on and the lower off, switching the lower on unlinked gives Open. Linked,
// switching either one off turns both off and gives Close.
QCoro::Task<void> LightingStore::setDoubleSwitch(bool upper, bool open, bool linked) {
    if (upper || linked)
        m_state.upOpen = open;
    if (!upper || linked)
        m_state.downOpen = open;
    const LightingSwitch state = doubleLightingState(m_state.upOpen, m_state.downOpen);
    // One lit half is enough here, so OpenUp and OpenDown also set light.open.
    m_state.light.open = state != LightingSwitch::Close;
    emit changed();
    co_await setLightingBase(state, LampKind::DoubleLighting);
}

// The whole record is built before anything is sent, so one bad text leaves the keyboard's palette
// unchanged.
QCoro::Task<void> LightingStore::setLightingPalette() {
    LightingPalette palette;
    const QStringList& texts = m_state.staticColors;
    // This also guards the indexing below, which runs to kPaletteSize.
    if (texts.size() != int(kPaletteSize))
        refuse(QStringLiteral("the palette has %1 colours, not %2: read it before writing it")
                   .arg(texts.size())
                   .arg(kPaletteSize));
    for (std::size_t i = 0; i < kPaletteSize; ++i) {
        const auto colour = paletteColourOf(texts[qsizetype(i)]);
        if (!colour)
            refuse(QStringLiteral("palette colour %1 \"%2\" is not # and six hexadecimal digits")
                       .arg(i)
                       .arg(texts[qsizetype(i)]));
        palette.staticColors[i] = *colour;
    }
    co_await writePalette(palette);
}

// Both checks come before the first change, so a refused colour or entry leaves the state
// untouched.
QCoro::Task<void> LightingStore::setPaletteEntry(int entry, const QString& picked) {
    const auto text = normalisedPaletteText(picked);
    if (!text)
        refuse(QStringLiteral("\"%1\" is no colour: use #rgb or #rrggbb").arg(picked));
    // Entry 0 cannot be set here. The upper limit follows the list, so with eight texts the last
    // entry is 7.
    if (entry < 1 || entry >= m_state.staticColors.size())
        refuse(QStringLiteral("palette entry %1 does not exist (1 to %2)")
                   .arg(entry)
                   .arg(m_state.staticColors.size() - 1));
    m_state.staticColors[entry] = *text;
    m_state.light.selectStaticColor = entry;
    emit changed();
    // The palette goes first, so the base record never selects an entry whose new colour has not
    // been written. If this write fails, the exception skips the base record.
    co_await setLightingPalette();
    // The state is passed explicitly so that a double-lit area with one half on keeps OpenUp or
    // OpenDown.
    co_await setLightingBase(getCurrentLightingStatus());
}

QCoro::Task<void> LightingStore::setLightingColorCorrection() {
    co_await writeCorrection(m_state.colorCorrection);
}

QCoro::Task<void> LightingStore::getDecorateColor(int rows, int cols, int index) {
    // The area comes from `index`, not from m_state.area, so this read does not depend on or
    // change the selection.
    const LightingArea area = areaOfListIndex(index);
    std::exception_ptr failure;
    LedGrid grid;
    try {
        grid = co_await m_sdk.lightingController().getDecorate1Custom(rows, cols, area);
    } catch (...) {
        failure = std::current_exception();
    }
    // A failed read keeps the colours; the next read tries again.
    if (isCancelled(failure))
        std::rethrow_exception(failure);
    // Cancellation has been raised by now, so only other failures end quietly here.
    if (failure)
        co_return;
    m_state.lightingDecorate = grid;
    emit changed();
}

// getDecorateColor has to fill the grid first: while it is empty, even LED 0-0 is refused.
QCoro::Task<void> LightingStore::setDecorateColor(int row, int col, LedColor colour) {
    LedGrid& grid = m_state.lightingDecorate;
    // Negative values are ruled out before the casts, which would turn them into huge indexes.
    if (row < 0 || col < 0 || std::size_t(row) >= grid.size() ||
        std::size_t(col) >= grid[std::size_t(row)].size())
        refuse(QStringLiteral("LED %1-%2 is not on the grid read for this area").arg(row).arg(col));
    grid[std::size_t(row)][std::size_t(col)] = colour;
    emit changed();
    co_await writeDecorateGrid();
}

QCoro::Task<void> LightingStore::setDecorateColorAll() {
    // Only the flag is cleared; the R, G and B values stay in the grid.
    for (auto& row : m_state.lightingDecorate)
        for (LedColor& led : row)
            led.isCustom = false;
    emit changed();
    co_await writeDecorateGrid();
}

// The whole of `lightingDecorate` is sent to m_state.area, so the grid must have been read for
// that same area.
QCoro::Task<void> LightingStore::writeDecorateGrid() {
    const auto writing = m_writes.mark();
    if (onMainArea())
        refuse(QStringLiteral("the main area's colours belong to the keys"));
    co_await awaitInOrder(
        m_sdk.lightingController().setDecorate1Custom(m_state.area, m_state.lightingDecorate));
}

// A report without an area cannot be matched and is ignored. For the area already being edited the
// lamp kind stays as it is, and `doubleLit` has no effect.
bool LightingStore::applyBaseReport(const LightingBase& record, bool followOtherArea,
                                    bool doubleLit) {
    if (!record.area)
        return false;
    if (*record.area != m_state.area) {
        if (!followOtherArea)
            return false;
        // The area is set before the lamp kind, because onMainArea() has to see the new one.
        m_state.area = *record.area;
        m_state.areaIndex = valueOf(*record.area);
        m_state.lamp =
            onMainArea() && doubleLit ? LampKind::DoubleLighting : LampKind::SingleLighting;
    }
    m_state.base = record;
    updateLightingBaseData(record);
    return true;
}

} // namespace vantrel
