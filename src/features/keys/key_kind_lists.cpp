// The pick lists the pages offer, each in the order it is shown.

#include "features/keys/key_catalogue.h"

#include <array>
#include <utility>

namespace vantrel::keys {
namespace {

// `N` consecutive codes from `first`.
template <std::size_t N> constexpr std::array<KeyCode, N> codeRun(KeyCode first) {
    std::array<KeyCode, N> codes{};
    for (std::size_t i = 0; i < N; ++i)
        codes[i] = first + KeyCode(i);
    return codes;
}

// Keeps the order of both inputs, a first and then b, because the result is shown as it stands.
template <std::size_t A, std::size_t B>
constexpr std::array<KeyCode, A + B> joined(const std::array<KeyCode, A>& a,
                                            const std::array<KeyCode, B>& b) {
    std::array<KeyCode, A + B> codes{};
    for (std::size_t i = 0; i < A; ++i)
        codes[i] = a[i];
    for (std::size_t i = 0; i < B; ++i)
        codes[A + i] = b[i];
    return codes;
}

// Functions 0-8 fill only the first nine of an area's 16 codes, so the runs of neighbouring areas
// do not overlap.
constexpr int kLightingFunctions = 9;

// The first code of a lighting area: area 0 starts at 0xF300 and area 2 at 0xF300 + 2 * 0x10 =
// 0xF320.
constexpr KeyCode lightingArea(int area) {
    return kLightingBase + area * kLightingAreaStride;
}

constexpr std::array<KeyCode, 6> kSpecial{kEmptyKey,      kTransparentKey, kLayerBase,
                                          kLayerBase + 1, kLayerBase + 2,  kLayerBase + 3};
// Keyboard usages A to F24 and the eight modifiers; the Japanese keys are not offered.
constexpr auto kBasic = joined(codeRun<112>(4), codeRun<8>(224));
// These are combination codes as well: 4905 is 0x1329, Ctrl+Shift+Esc, and 6151 is 0x1807, mask 8
// (Win) with key 7. Code that tests isCombination before the kind therefore treats them as
// combinations.
constexpr std::array<KeyCode, 5> kSystem{4434, 4905, 6151, 6152, 6165};
// Each is kMediaBase plus a usage: 8303 is 0x2000 + 111.
constexpr std::array<KeyCode, 14> kMedia{8303, 8304, 8373, 8374, 8375, 8397, 8418,
                                         8425, 8426, 8579, 8586, 8594, 8596, 8739};
constexpr std::array<KeyCode, 12> kMouse{16384, 16640, 16896, 17152, 17408, 17664,
                                         17920, 18176, 18432, 18688, 18945, 19201};
// Calibration (61955) and Win lock (61961) are not offered.
constexpr std::array<KeyCode, 7> kControl{61952, 61953, 61954, 61957, 61958, 61959, 61960};
constexpr auto kMainLighting = codeRun<kLightingFunctions>(lightingArea(0));
constexpr auto kDecorative1 = codeRun<kLightingFunctions>(lightingArea(1));
constexpr auto kDecorative2 = codeRun<kLightingFunctions>(lightingArea(2));
constexpr auto kDecorative3 = codeRun<kLightingFunctions>(lightingArea(3));
// The light list holds areas 0 and 1 only, 18 codes; areas 2 and 3 are reached through their own
// lists.
constexpr auto kLight = joined(kMainLighting, kDecorative1);
constexpr std::array<KeyCode, 25> kXboxHandle{
    21264, 21280, 21312, 21376, 21008, 21024, 21252, 20993, 20994, 20996, 21000, 21249, 21250,
    21504, 21760, 22529, 22530, 22018, 22017, 21056, 23553, 23554, 23042, 23041, 21120};
constexpr std::array<KeyCode, 33> kClassHandle{
    49153, 49154, 49156, 49160, 49168, 49184, 49216, 49280, 49409, 49410, 49412,
    49416, 54017, 54021, 54023, 54019, 52992, 52993, 52994, 52995, 52736, 49664,
    49665, 50176, 50177, 50688, 50689, 51200, 51201, 51712, 51713, 52224, 52225};
// USB mode (62465) and clearing the pairing data (62470) are not offered.
constexpr std::array<KeyCode, 5> kTriMode{62466, 62467, 62468, 62469, 62471};
constexpr auto kMacro = codeRun<kMacroCount>(kMacroBase);

// Position links a name to its codes: entry i here belongs to entry i of kLists, so add, remove or
// reorder in both arrays together.
constexpr std::array<std::string_view, 14> kListNames{"special",
                                                      "basic",
                                                      "system",
                                                      "media",
                                                      "mouse",
                                                      "control",
                                                      "light",
                                                      "decorativeLighting1",
                                                      "decorativeLighting2",
                                                      "decorativeLighting3",
                                                      "xboxHandle",
                                                      "classHandle",
                                                      "triMode",
                                                      "macro"};

// The spans point into the constant arrays above, which live as long as the program, so callers of
// kindList may keep them.
const std::array<std::span<const KeyCode>, 14> kLists{
    kSpecial,     kBasic,       kSystem,      kMedia,      kMouse,       kControl, kLight,
    kDecorative1, kDecorative2, kDecorative3, kXboxHandle, kClassHandle, kTriMode, kMacro};

} // namespace

std::span<const KeyCode> kindList(std::string_view listName) {
    for (std::size_t i = 0; i < kListNames.size(); ++i)
        if (kListNames[i] == listName)
            return kLists[i];
    return {};
}

std::span<const std::string_view> kindListNames() {
    return kListNames;
}

// Main lighting comes first, then the decorative areas in turn: an areaCount of 3 gives 9 + 2 * 9
// = 27 codes, 0xF300-0xF308, 0xF310-0xF318 and 0xF320-0xF328.
std::vector<KeyCode> lightingPaletteCodes(int areaCount) {
    std::vector<KeyCode> codes(kMainLighting.begin(), kMainLighting.end());
    // Has to return before the next step, whose fallback for other counts would add decorative 1.
    if (areaCount == 1)
        return codes;
    // Counts of 2, 3 and 4 give 1, 2 and 3 decorative areas; 0, 5 or a negative count gives 1.
    const int decorativeAreas = areaCount >= 2 && areaCount <= 4 ? areaCount - 1 : 1;
    for (int area = 1; area <= decorativeAreas; ++area)
        for (int function = 0; function < kLightingFunctions; ++function)
            codes.push_back(lightingArea(area) + function);
    return codes;
}

} // namespace vantrel::keys
