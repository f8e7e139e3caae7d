/*
 * Translates a key of the computer's keyboard into a key code by two separate routes. The stored
 * code goes by number: Win keys are settled first, then the modifiers' side is worked out from the
 * physical name, and the result is searched in a sorted table. The typed code ignores the number
 * and looks up the physical, then the logical name in a second table. The two tables are constant
 * and independent, so a key may have a stored code and no typed one.
 */
#include "features/keys/host_key.h"

#include <algorithm>
#include <array>

namespace vantrel::keys {
namespace {

// The same codes as rows 91 and 92 of the table below; the two places must stay equal, or a Win
// key would differ between storedKeyCodeOf and a direct lookup.
constexpr KeyCode kLeftGui = 227;
constexpr KeyCode kRightGui = 231;

// Legacy number -> stored key code, sorted by number.
constexpr std::array<std::pair<int, KeyCode>, 124> kLegacyTable{
    {{8, 42},    {9, 43},    {12, 156},  {13, 40},   {16, 225},  {17, 224},  {18, 226},  {19, 72},
     {20, 57},   {27, 41},   {32, 44},   {33, 75},   {34, 78},   {35, 77},   {36, 74},   {37, 80},
     {38, 82},   {39, 79},   {40, 81},   {41, 119},  {42, 70},   {43, 116},  {45, 73},   {46, 76},
     {47, 117},  {48, 39},   {49, 30},   {50, 31},   {51, 32},   {52, 33},   {53, 34},   {54, 35},
     {55, 36},   {56, 37},   {57, 38},   {65, 4},    {66, 5},    {67, 6},    {68, 7},    {69, 8},
     {70, 9},    {71, 10},   {72, 11},   {73, 12},   {74, 13},   {75, 14},   {76, 15},   {77, 16},
     {78, 17},   {79, 18},   {80, 19},   {81, 20},   {82, 21},   {83, 22},   {84, 23},   {85, 24},
     {86, 25},   {87, 26},   {88, 27},   {89, 28},   {90, 29},   {91, 227},  {92, 231},  {93, 101},
     {96, 98},   {97, 89},   {98, 90},   {99, 91},   {100, 92},  {101, 93},  {102, 94},  {103, 95},
     {104, 96},  {105, 97},  {106, 85},  {107, 87},  {108, 84},  {109, 86},  {110, 99},  {111, 84},
     {112, 58},  {113, 59},  {114, 60},  {115, 61},  {116, 62},  {117, 63},  {118, 64},  {119, 65},
     {120, 66},  {121, 67},  {122, 68},  {123, 69},  {124, 104}, {125, 105}, {126, 106}, {127, 107},
     {128, 108}, {129, 109}, {130, 110}, {131, 111}, {132, 112}, {133, 113}, {134, 114}, {135, 115},
     {136, 83},  {137, 71},  {144, 83},  {145, 71},  {186, 51},  {187, 46},  {188, 54},  {189, 45},
     {190, 55},  {191, 56},  {192, 53},  {210, 87},  {219, 47},  {220, 49},  {221, 48},  {222, 52},
     {500, 229}, {501, 228}, {502, 230}, {503, 231}}};
// The binary search in keyCodeOfLegacyCode relies on this order. A declared size above the number
// of rows fails here too, since the spare rows would be {0, 0} at the end. A number listed twice
// with rising codes would pass, and only the first row would be found.
static_assert(std::ranges::is_sorted(kLegacyTable));

// Searched from the top, so the order is free. Physical and logical names share the table: "Shift"
// without a side gives the left key's 225.
constexpr std::array<std::pair<std::string_view, KeyCode>, 35> kKeyNameTable{{
    {"Home", 74},         {"Escape", 41},       {"Tab", 43},
    {"Space", 44},        {"CapsLock", 57},     {"AltLeft", 226},
    {"AltRight", 230},    {"ControlLeft", 224}, {"ControlRight", 228},
    {"Shift", 225},       {"ShiftLeft", 225},   {"ShiftRight", 229},
    {"ArrowUp", 82},      {"ArrowDown", 81},    {"ArrowLeft", 80},
    {"ArrowRight", 79},   {"PageUp", 75},       {"PageDown", 78},
    {"Pause", 72},        {"ScrollLock", 71},   {"Insert", 73},
    {"ContextMenu", 101}, {"End", 77},          {"F1", 58},
    {"F2", 59},           {"F3", 60},           {"F4", 61},
    {"F5", 62},           {"F6", 63},           {"F7", 64},
    {"F8", 65},           {"F9", 66},           {"F10", 67},
    {"F11", 68},          {"F12", 69},
}};

std::optional<KeyCode> keyCodeOfName(const QString& name) {
    if (name.isEmpty())
        return std::nullopt;
    // Characters outside Latin-1 become other bytes, which is harmless because the names in the
    // table are plain ASCII. The array must outlive the view passed on below.
    const QByteArray latin1 = name.toLatin1();
    return keyCodeOfKeyName(std::string_view(latin1.constData(), std::size_t(latin1.size())));
}

} // namespace

std::span<const std::pair<int, KeyCode>> legacyKeyTable() {
    return kLegacyTable;
}

std::optional<KeyCode> keyCodeOfLegacyCode(int legacyCode) {
    const auto it =
        std::ranges::lower_bound(kLegacyTable, legacyCode, {}, &std::pair<int, KeyCode>::first);
    // lower_bound stops at the first number not below the one asked for, so a gap has to be ruled
    // out: 10 lands on row 12 and gives nothing, and 504 runs to the end, which must be tested
    // before reading the row.
    if (it == kLegacyTable.end() || it->first != legacyCode)
        return std::nullopt;
    return it->second;
}

int legacyLookupCode(const HostKey& key) {
    // Both the number and the name must agree: 16 with "ShiftRight" becomes 500 and so 229, while
    // 16 with an empty name stays 16 and gives the left 225.
    if (key.legacyCode == kLegacyShift && key.physicalName == QLatin1String("ShiftRight"))
        return kLegacyRightShift;
    if (key.legacyCode == kLegacyControl && key.physicalName == QLatin1String("ControlRight"))
        return kLegacyRightControl;
    if (key.legacyCode == kLegacyAlt && key.physicalName == QLatin1String("AltRight"))
        return kLegacyRightAlt;
    return key.legacyCode;
}

std::optional<KeyCode> storedKeyCodeOf(const HostKey& key) {
    const bool isMeta = key.logicalName == QLatin1String("Meta") ||
                        key.physicalName.startsWith(QLatin1String("Meta")) ||
                        key.legacyCode == kLegacyMetaLeft || key.legacyCode == kLegacyMetaRight;
    // Decided before the table, which knows only numbers: 91 with "MetaRight" gives 231 here but
    // 227 there. With only the logical name known, the left key is taken.
    if (isMeta) {
        const bool right =
            key.physicalName == QLatin1String("MetaRight") || key.legacyCode == kLegacyMetaRight;
        return right ? kRightGui : kLeftGui;
    }
    return keyCodeOfLegacyCode(legacyLookupCode(key));
}

std::span<const std::pair<std::string_view, KeyCode>> keyNameTable() {
    return kKeyNameTable;
}

std::optional<KeyCode> keyCodeOfKeyName(std::string_view name) {
    for (const auto& [n, code] : kKeyNameTable)
        if (n == name)
            return code;
    return std::nullopt;
}

std::optional<KeyCode> typedKeyCodeOf(const HostKey& key) {
    // The physical name keeps the side that a logical "Shift" loses. Where it is not in the table,
    // as with "Numpad7", a logical "Home" still gives 74.
    if (auto code = keyCodeOfName(key.physicalName))
        return code;
    return keyCodeOfName(key.logicalName);
}

} // namespace vantrel::keys
