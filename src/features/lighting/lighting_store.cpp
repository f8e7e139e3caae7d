/*
 * Reads and writes the lighting records of the selected area through the device controllers and
 * mirrors the results in m_state. A typical operation takes the area from m_state, awaits the
 * controller, keeps the record that came back and emits changed(). Changes to the base record and
 * to single LEDs are first checked against m_hardware, then applied to a freshly read record that
 * is written back whole. readHardware therefore has to run before selectArea, and before work on a
 * decorative area's grid.
 */
#include "features/lighting/lighting_store.h"

#include "protocol/enums.h"
#include "protocol/error.h"
#include "protocol/lighting_protocol.h"

#include <exception>
#include <optional>

namespace vantrel {

namespace {

constexpr auto kMainArea = enums::LightingArea::Keyboard;

// Thrown inside a coroutine, the error is held by its task and reaches the caller at co_await.
[[noreturn]] void refuse(const QString& text) {
    throw Error(ErrorKind::BadInput, text.toStdString());
}

// The length is passed along because a string_view need not end in a null character.
QString nameText(NamedEnum auto member) {
    const std::string_view name = nameOf(member);
    return QString::fromLatin1(name.data(), int(name.size()));
}

// An index the enum does not know is shown as its number, so it can still be listed in an error
// text.
QString areaNameOf(int index) {
    const auto area = fromValue<enums::LightingArea>(index);
    return area ? nameText(*area) : QString::number(index);
}

QString positionText(int row, int col) {
    return QStringLiteral("%1-%2").arg(row).arg(col);
}

} // namespace

LightingStore::LightingStore(DeviceSdk& sdk, QObject* parent) : QObject(parent), m_sdk(sdk) {}

// The lamp kind and the records read earlier stay as they are, so the caller has to read the new
// area's records afterwards.
void LightingStore::setArea(enums::LightingArea area, int index) {
    m_state.area = area;
    m_state.areaIndex = index;
    emit changed();
}

QCoro::Task<LightingHardware> LightingStore::readHardware() {
    GlobalSettingController& settings = m_sdk.globalSettingController();
    // Filled locally and stored only after both reads, so a failure of the second leaves
    // m_hardware as it was.
    LightingHardware hardware;
    hardware.areas = co_await settings.getLightingArea();
    hardware.doubleLit = co_await settings.getDoubleLighting() != 0;
    m_hardware = hardware;
    emit changed();
    co_return hardware;
}

// The names of the areas passed over are collected only for the error text. m_state changes only
// on a match, so a refused call leaves the previous selection in place.
void LightingStore::selectArea(enums::LightingArea area) {
    const int index = valueOf(area);
    QStringList present;
    for (const LightingAreaInfo& info : m_hardware.areas.areas) {
        if (info.index != index) {
            present << areaNameOf(info.index);
            continue;
        }
        // The area must be set before the lamp kind, because onMainArea() looks at m_state.area.
        m_state.area = area;
        m_state.areaIndex = index;
        m_state.lamp = onMainArea() && m_hardware.doubleLit ? LampKind::DoubleLighting
                                                            : LampKind::SingleLighting;
        emit changed();
        return;
    }
    // The list is also empty before readHardware has run and after reset().
    if (present.isEmpty())
        refuse(QStringLiteral("this keyboard reports no lighting areas"));
    refuse(QStringLiteral("this keyboard has no lighting area %1 (it has %2)")
               .arg(nameText(area), present.join(QStringLiteral(", "))));
}

GridShape LightingStore::gridShape() const {
    if (onMainArea())
        return {kMainLightingRows, kMainLightingCols};
    // A decorative area takes its size from the hardware report; without an entry there, a default
    // GridShape is returned.
    const LightingAreaInfo* info = selectedAreaInfo();
    return info ? GridShape{info->rows, info->cols} : GridShape{};
}

// Only `base` is replaced. The editor's working copy `light` follows only when
// updateLightingBaseData is called.
QCoro::Task<LightingBase> LightingStore::readBase() {
    const enums::LightingArea area = m_state.area;
    const LampKind lamp = m_state.lamp;
    const LightingBase base = co_await m_sdk.lightingController().getLightingBase(area, lamp);
    m_state.base = base;
    emit changed();
    co_return base;
}

QCoro::Task<LightingPalette> LightingStore::readPalette() {
    const enums::LightingArea area = m_state.area;
    const LightingPalette palette = co_await m_sdk.lightingController().getLightingPalette(area);
    // The state holds the palette as texts, so the record is converted by keepPalette, which also
    // emits changed().
    keepPalette(palette);
    co_return palette;
}

QCoro::Task<ColorCorrection> LightingStore::readCorrection() {
    const enums::LightingArea area = m_state.area;
    const ColorCorrection correction =
        co_await m_sdk.lightingController().getLightingColorCorrection(area);
    m_state.colorCorrection = correction;
    emit changed();
    co_return correction;
}

// The main area has its own read command without a shape; a decorative area's read needs rows and
// columns from gridShape(). The result goes to `customColors`, not to `lightingDecorate`.
QCoro::Task<LedGrid> LightingStore::readCustomColors() {
    LightingController& lighting = m_sdk.lightingController();
    const enums::LightingArea area = m_state.area;
    const GridShape shape = gridShape();
    LedGrid grid;
    if (onMainArea())
        grid = co_await lighting.getLightingCustom();
    else
        grid = co_await lighting.getDecorate1Custom(shape.rows, shape.cols, area);
    m_state.customColors = grid;
    emit changed();
    co_return grid;
}

// A change that sets only the speed leaves mode, luminance and the rest as just read. A change
// that fails the check throws before the keyboard is asked anything.
QCoro::Task<LightingBase> LightingStore::changeBase(LightingBaseChange change) {
    checkBaseChange(change);
    LightingController& lighting = m_sdk.lightingController();
    const enums::LightingArea area = m_state.area;
    const LampKind lamp = m_state.lamp;
    // Read anew and not taken from m_state.base, which may be older than what the keyboard holds
    // now.
    LightingBase base = co_await lighting.getLightingBase(area, lamp);
    change.applyTo(base);
    const LightingBase stored = co_await lighting.setLightingBase(base, lamp);
    m_state.base = stored;
    emit changed();
    co_return stored;
}

QCoro::Task<LightingPalette> LightingStore::writePalette(LightingPalette palette) {
    // Held until the coroutine ends, by return or by exception, so isWriting() covers the whole
    // write.
    const auto writing = m_writes.mark();
    const enums::LightingArea area = m_state.area;
    const LightingPalette stored =
        co_await m_sdk.lightingController().setLightingPalette(area, palette);
    keepPalette(stored);
    co_return stored;
}

QCoro::Task<ColorCorrection> LightingStore::writeCorrection(ColorCorrection correction) {
    const auto writing = m_writes.mark();
    const enums::LightingArea area = m_state.area;
    const ColorCorrection stored =
        co_await m_sdk.lightingController().setLightingColorCorrection(area, correction);
    m_state.colorCorrection = stored;
    emit changed();
    co_return stored;
}

QCoro::Task<LedGrid> LightingStore::changeCustomColors(LedColorChange change) {
    // Must come first: applyTo indexes the grid without checking bounds.
    checkPositions(change);
    LightingController& lighting = m_sdk.lightingController();
    const enums::LightingArea area = m_state.area;
    const GridShape shape = gridShape();
    // This also refreshes `customColors` and emits changed(), so a successful change signals
    // twice.
    LedGrid grid = co_await readCustomColors();
    change.applyTo(grid);
    auto writes = onMainArea() ? lighting.setLightingCustom(area, grid)
                               : lighting.setDecorate1Custom(area, grid);
    // The page writes are queued at once; every one is awaited so that none is still running
    // when this returns.
    std::vector<std::vector<LedColor>> pages;
    std::exception_ptr failure;
    for (auto& write : writes) {
        try {
            pages.push_back(co_await write);
        } catch (...) {
            // Kept, and raised once the remaining pages have ended.
            if (!failure)
                failure = std::current_exception();
        }
    }
    // A failed page is absent from `pages`, so this has to come before the grid is put together
    // from them. `customColors` then stays as it was read before the write.
    if (failure)
        std::rethrow_exception(failure);
    const LedGrid stored = lightingProtocol::gridFromPages(pages, shape.rows, shape.cols);
    m_state.customColors = stored;
    emit changed();
    co_return stored;
}

QCoro::Task<void> LightingStore::getLightingBase(LampKind lamp) {
    // The lamp kind is stored before the read and stays changed even if the read fails, which is
    // why changed() is emitted at the end in either case.
    m_state.lamp = onMainArea() ? lamp : LampKind::SingleLighting;
    const enums::LightingArea area = m_state.area;
    std::optional<LightingBase> base;
    try {
        base = co_await m_sdk.lightingController().getLightingBase(area, m_state.lamp);
    } catch (...) {
        base.reset(); // the working copy stays; the load goes on with the palette
    }
    if (base) {
        m_state.base = *base;
        updateLightingBaseData(*base);
    }
    emit changed();
}

// Unlike getLightingBase, this lets a failed read reach the caller.
QCoro::Task<void> LightingStore::getLightingPalette() {
    co_await readPalette();
}

QCoro::Task<void> LightingStore::getLightingColorCorrection() {
    co_await readCorrection();
}

// The palette goes back to its "#fff" texts, which setLightingPalette refuses until a palette has
// been read. m_writes is left alone, so writes still running stay counted.
void LightingStore::reset() {
    m_hardware = LightingHardware{};
    m_state = LightingState{};
    emit changed();
}

bool LightingStore::onMainArea() const {
    return m_state.area == kMainArea;
}

// The pointer leads into m_hardware and is valid only until readHardware or reset() replaces it,
// so do not keep it across a co_await. Null means the hardware report has no such area.
const LightingAreaInfo* LightingStore::selectedAreaInfo() const {
    for (const LightingAreaInfo& info : m_hardware.areas.areas)
        if (info.index == m_state.areaIndex)
            return &info;
    return nullptr;
}

void LightingStore::checkBaseChange(const LightingBaseChange& change) const {
    // A double-lit area accepts each of the switch states; a single-lit one only Open and Close.
    const bool singleLit = m_state.lamp == LampKind::SingleLighting;
    if (change.open && singleLit && *change.open != enums::LightingSwitch::Open &&
        *change.open != enums::LightingSwitch::Close)
        refuse(QStringLiteral("the state %1 needs separate upper and lower lights; %2 has one "
                              "light (use Open or Close)")
                   .arg(nameText(*change.open), nameText(m_state.area)));
    const LightingAreaInfo* info = selectedAreaInfo();
    // With a count of 5, effect 4 is the last one accepted and 5 is refused. The check is skipped
    // when the area is not in the report or its count is 0.
    if (change.mode && info && info->count > 0 && *change.mode >= info->count)
        refuse(QStringLiteral("effect %1: %2 has %3 effects, numbered 0 to %4")
                   .arg(*change.mode)
                   .arg(nameText(m_state.area))
                   .arg(info->count)
                   .arg(info->count - 1));
}

// All positions are checked before one is applied, so a single bad one stops the whole change. On
// a grid of 6 x 21 the last LED is 5-20, and 6-0 is refused.
void LightingStore::checkPositions(const LedColorChange& change) const {
    const GridShape shape = gridShape();
    for (const LedAssignment& a : change.assignments)
        if (a.row < 0 || a.col < 0 || a.row >= shape.rows || a.col >= shape.cols)
            refuse(QStringLiteral("LED %1 is outside %2, whose LEDs run from 0-0 to %3")
                       .arg(positionText(a.row, a.col), nameText(m_state.area),
                            positionText(shape.rows - 1, shape.cols - 1)));
}

void LightingStore::keepPalette(const LightingPalette& palette) {
    QStringList colors;
    for (const PaletteColor& c : palette.staticColors)
        colors << paletteText(c.R, c.G, c.B);
    m_state.staticColors = colors;
    emit changed();
}

} // namespace vantrel
