/*
 * Pins the contents of the key catalogue and the ways into it: by code, by name, by list and by
 * typed text. Totals catch rows that were added or lost, samples catch rows that changed, and
 * cross-checks tie the lists and glyph names back to the table. Adding a key code therefore means
 * updating the table size and the count of its kind together, plus the list size if the code is
 * also put in a list.
 */
#include "features/keys/key_catalogue.h"
#include "features/keys/key_code_table.h"

#include <QSet>
#include <gtest/gtest.h>
#include <map>
#include <set>

namespace vantrel::keys {
namespace {

TEST(KeyCatalogue, NamesEveryCodeOnceWithTheKindCounts) {
    const auto table = keyCodeTable();
    ASSERT_EQ(table.size(), 286u);
    std::map<KeyKind, int> perKind;
    int withTooltip = 0;
    for (const KeyCodeEntry& entry : table) {
        ++perKind[entry.kind];
        withTooltip += entry.tooltipEn.empty() ? 0 : 1;
        // Compares addresses, not contents. If two entries had the same code, the lookup could
        // return just one of them and the other would fail here.
        EXPECT_EQ(findKeyCode(entry.code), &entry) << entry.code;
        EXPECT_FALSE(entry.name.empty()) << entry.code;
    }
    EXPECT_EQ(withTooltip, 117);
    // Comparing whole maps also fails on a kind that is missing from this list. The counts add up
    // to the 286 entries asserted above.
    const std::map<KeyKind, int> expected{
        {KeyKind::Special, 6}, {KeyKind::Basic, 123}, {KeyKind::System, 5}, {KeyKind::Media, 14},
        {KeyKind::Mouse, 12},  {KeyKind::Control, 9}, {KeyKind::Light, 36}, {KeyKind::TriMode, 7},
        {KeyKind::Macro, 16},  {KeyKind::Game, 58}};
    EXPECT_EQ(perKind, expected);
}

struct Row {
    KeyCode code;
    const char* label;
    KeyKind kind;
    const char* glyph;
    const char* tooltipEn;
};

TEST(KeyCatalogue, RepresentativeEntries) {
    // Codes 0 and 1 are real entries, so 0 must not be read as "no key". Labels are not unique:
    // "A" is both 4 and 21264, and "Reset" is both 61952 and 62470. A label such as "0 )" is one
    // string that includes the space.
    const Row rows[] = {
        {0, " ", KeyKind::Special, "", "Empty Key"},
        {1, "△", KeyKind::Special, "", "Transparent Key"},
        {4, "A", KeyKind::Basic, "", ""},
        {39, "0 )", KeyKind::Basic, "", ""},
        {49, "\\ |", KeyKind::Basic, "", ""},
        {52, "' \"", KeyKind::Basic, "", ""},
        {79, "→", KeyKind::Basic, "", ""},
        {115, "F24", KeyKind::Basic, "", ""},
        {135, "\\ ろ", KeyKind::Basic, "", ""},
        {139, "無変換", KeyKind::Basic, "", ""},
        {231, "R-Gui", KeyKind::Basic, "", ""},
        {4905, "WTMG", KeyKind::System, "", ""},
        {8586, "Mail", KeyKind::Media, "mail", "Mail"},
        {8397, "Play", KeyKind::Media, "play", "Play/Pause"},
        {16640, "M-Left", KeyKind::Mouse, "m-left", "Mouse Left"},
        {19201, "M-WHB", KeyKind::Mouse, "m-wheel-back", "Mouse Wheel Back"},
        {21000, "Direction RIGHT", KeyKind::Game, "dpad-right", "D-Pad Right"},
        {21264, "A", KeyKind::Game, "A", "Button A"},
        {49153, "GP_1", KeyKind::Game, "GP_1", "Button 1"},
        {54019, "GP_DIR_RIGHT", KeyKind::Game, "GP_DIR_RIGHT", "D-Pad Right"},
        {61699, "Fn3", KeyKind::Special, "", "Switch Fn3 layer"},
        {61952, "Reset", KeyKind::Control, "reset", "Reset (Hold to activate)"},
        {61961, "LockWin", KeyKind::Control, "lock-win", "Lock Win Key"},
        {62215, "OnOff", KeyKind::Light, "light-on-off", "Lighting On/Off"},
        {62224, "D1_Mode", KeyKind::Light, "deco1-mode", "Decorative Lighting Mode"},
        {62264, "D3_Dir", KeyKind::Light, "deco3-direction", ""},
        {62466, "24G", KeyKind::TriMode, "", ""},
        {62470, "Reset", KeyKind::TriMode, "reset-data", ""},
        {62471, "Bat", KeyKind::TriMode, "battery", ""},
        {62735, "M15", KeyKind::Macro, "", ""},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.code);
        const KeyCodeEntry* entry = findKeyCode(row.code);
        // Stops before the null pointer would be dereferenced below.
        ASSERT_NE(entry, nullptr);
        EXPECT_EQ(entry->name, row.label);
        EXPECT_EQ(entry->kind, row.kind);
        EXPECT_EQ(entry->glyph, row.glyph);
        EXPECT_EQ(entry->tooltipEn, row.tooltipEn);
    }
    // comm holds the Chinese description, which keyTooltip shows when no translated message
    // exists.
    EXPECT_EQ(findKeyCode(62240)->comm, "装饰灯2-灯效模式切换");
    EXPECT_EQ(findKeyCode(6165)->comm, "Windows运行");
}

TEST(KeyCatalogue, UnnamedCodesAreBasicAndHaveNoEntry) {
    // kindOf answers Basic for a code without an entry instead of failing, so findKeyCode is what
    // tells a named key from an unnamed one.
    for (KeyCode code : {2, 116, 4096, 61956, 62209 + 9, 65535}) {
        EXPECT_EQ(findKeyCode(code), nullptr) << code;
        EXPECT_EQ(kindOf(code), KeyKind::Basic) << code;
    }
}

TEST(KeyCatalogue, KindListsHaveTheirSizesAndNameCodesOfTheirKind) {
    // List sizes need not match the kind counts of the table. Basic lists 120 of 123 codes,
    // control 7 of 9 and triMode 5 of 7, so some named codes are in no list. The four Light lists
    // hold 18 + 9 + 9 + 9 = 45 places for 36 codes, so codes repeat between them.
    const std::map<std::string_view, std::pair<std::size_t, KeyKind>> expected{
        {"special", {6, KeyKind::Special}},
        {"basic", {120, KeyKind::Basic}},
        {"system", {5, KeyKind::System}},
        {"media", {14, KeyKind::Media}},
        {"mouse", {12, KeyKind::Mouse}},
        {"control", {7, KeyKind::Control}},
        {"light", {18, KeyKind::Light}},
        {"decorativeLighting1", {9, KeyKind::Light}},
        {"decorativeLighting2", {9, KeyKind::Light}},
        {"decorativeLighting3", {9, KeyKind::Light}},
        {"xboxHandle", {25, KeyKind::Game}},
        {"classHandle", {33, KeyKind::Game}},
        {"triMode", {5, KeyKind::TriMode}},
        {"macro", {16, KeyKind::Macro}},
    };
    ASSERT_EQ(kindListNames().size(), expected.size());
    std::set<KeyCode> gamepad;
    for (std::string_view name : kindListNames()) {
        SCOPED_TRACE(std::string(name));
        // at() throws on a list name that is missing from the map, which fails the test.
        const auto& [size, kind] = expected.at(name);
        const auto list = kindList(name);
        EXPECT_EQ(list.size(), size);
        for (KeyCode code : list) {
            ASSERT_NE(findKeyCode(code), nullptr) << code;
            EXPECT_EQ(findKeyCode(code)->kind, kind) << code;
        }
        if (kind == KeyKind::Game)
            gamepad.insert(list.begin(), list.end());
    }
    // The two gamepad lists have 25 + 33 = 58 places, so 58 distinct codes mean they do not
    // overlap. As the table has 58 Game entries, none is left out.
    EXPECT_EQ(gamepad.size(), 58u);
    // An unknown list name gives an empty list, not an error.
    EXPECT_TRUE(kindList("nonsense").empty());

    // Order is the order shown.
    EXPECT_EQ(kindList("xboxHandle").front(), 21264);
    EXPECT_EQ(kindList("classHandle")[12], 54017);
    // Positions are not codes: index 112 holds 224. Inserting a code earlier in the list shifts
    // this one and fails the check.
    EXPECT_EQ(kindList("basic")[112], 224);
}

TEST(KeyCatalogue, LightingPaletteFollowsTheAreaCount) {
    // One to four areas give nine codes per area. Counts outside that range, 0 and 5 here, get the
    // same 18 codes as two areas.
    const std::pair<int, std::size_t> cases[] = {{1, 9},  {2, 18}, {3, 27},
                                                 {4, 36}, {5, 18}, {0, 18}};
    for (const auto& [areas, size] : cases)
        EXPECT_EQ(lightingPaletteCodes(areas).size(), size) << areas;
    EXPECT_EQ(lightingPaletteCodes(4).back(), 62264);
    EXPECT_EQ(lightingPaletteCodes(3).back(), 62248);
}

TEST(KeyCatalogue, GlyphListCoversEveryGlyphOnce) {
    const QStringList glyphs = allGlyphNames();
    // A set drops duplicates, so equal sizes mean that no name is listed twice.
    EXPECT_EQ(QSet<QString>(glyphs.begin(), glyphs.end()).size(), glyphs.size());
    // The list needs names beyond those stored in entries: keyCapFace uses "combine" for
    // combinations, and gamepadButtonGlyph falls back to "default".
    for (const char* name : {"combine", "default", "knob", "screen", "mail", "reset", "m-left", "A",
                             "GP_1", "reset-data", "battery"})
        EXPECT_TRUE(glyphs.contains(QString::fromUtf8(name))) << name;
    for (const KeyCodeEntry& entry : keyCodeTable()) {
        if (!entry.glyph.empty()) {
            EXPECT_TRUE(glyphs.contains(utf8Text(entry.glyph))) << entry.code;
        }
        // Every code drawn as an icon has a glyph.
        if (isIconKind(entry.kind)) {
            // The reverse does not hold. Tri-mode entries such as "battery" have a glyph although
            // they are drawn as text.
            EXPECT_FALSE(entry.glyph.empty()) << entry.code;
        }
    }
}

TEST(KeyCatalogue, FindsByNameAndParsesText) {
    // Two entries are named "A". Without a kind the keyboard letter is found, so a caller who
    // wants the gamepad button has to pass the kind.
    EXPECT_EQ(findKeyCodeByName("A")->code, 4);
    EXPECT_EQ(findKeyCodeByName("A", KeyKind::Game)->code, 21264);
    EXPECT_EQ(findKeyCodeByName("Bri+", KeyKind::Light)->code, 62210);
    EXPECT_EQ(findKeyCodeByName("nonsense"), nullptr);

    // 5380, 0x1504 and "Ctrl+Alt+A" are the same code: 0x1000 for a combination, 0x100 for Ctrl,
    // 0x400 for Alt and key 4. Modifier case and order do not matter. A plus sign may belong to
    // the label, as in "Vol+" and "Ctrl+= +", so splitting at each plus would break these rows.
    // Mail is 8586 and does not fit the low byte of a combination, and 65536 is beyond 16 bits.
    const std::pair<const char*, std::optional<KeyCode>> cases[] = {
        {"Esc", 41},
        {"Vol+", 8425},
        {"= +", 46},
        {"5380", 5380},
        {"0x1504", 0x1504},
        {"Ctrl+Alt+A", 0x1504},
        {"alt+ctrl+A", 0x1504},
        {"Shift+Ctrl+Esc", 0x1329},
        {"Ctrl+= +", 0x112E},
        {"Ctrl+键255", 0x11FF},
        {"65536", std::nullopt},
        {"Ctrl+", std::nullopt},
        {"Ctrl+Mail", std::nullopt},
        {"Hyper+A", std::nullopt},
        {"", std::nullopt},
    };
    for (const auto& [text, code] : cases)
        EXPECT_EQ(parseKeyCode(QString::fromUtf8(text)), code) << text;
}

} // namespace
} // namespace vantrel::keys
