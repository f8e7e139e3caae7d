// Key maps on the virtual keyboard: layout styles that decode into sensible geometry, write-then-
// read round trips per layer, isolation of profiles and systems, factory defaults, and the raw
// answers to odd requests.

#include "keyboard_flow.h"
#include "protocol/key_protocol.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <map>

namespace vantrel {
namespace {

using namespace enums;
using test::KeyboardFlow;

// Codes the checks name.
constexpr int kLetterQ = 20;
constexpr int kLetterW = 26;
constexpr int kLAlt = 226;
constexpr int kLGui = 227;
constexpr int kFn1 = 0xF101;
// Differs from 0, which an empty position holds. The factory checks below expect it at the Fn
// key's position on layers 1 and 3.
constexpr int kTransparent = 1;
constexpr int kBrightnessDown = 8304;
constexpr int kVolumeUp = 8425;

struct Rect {
    double x, y, w, h;
    // Keys that merely touch do not overlap. A key from 0 to 1.25 and its neighbour starting at
    // 1.25 fail the strict comparison, and the tolerance keeps rounding errors from turning a
    // shared edge into an overlap.
    bool overlaps(const Rect& o) const {
        constexpr double kEps = 1e-9;
        return x + kEps < o.x + o.w && o.x + kEps < x + w && y + kEps < o.y + o.h &&
               o.y + kEps < y + h;
    }
};

// The outline(s) of a cell in key units: the inverted-L enter is two rectangles.
std::vector<Rect> outline(const KeyLayoutStyleEntry& e) {
    static const std::map<int, std::pair<double, double>> kShapes = {
        {1, {1, 1}},    {2, {1.25, 1}}, {3, {1.5, 1}},  {4, {1.75, 1}},
        {5, {2, 1}},    {6, {2.25, 1}}, {7, {2.5, 1}},  {8, {2.75, 1}},
        {9, {6.25, 1}}, {10, {1, 2}},   {11, {1.5, 1}}, {12, {1, 1}},
    };
    // An unlisted ratio makes at() throw, and 0 is unlisted, so callers must skip empty cells
    // first.
    const auto [w, h] = kShapes.at(e.ratio);
    std::vector<Rect> rects{{e.col, e.row, w, h}};
    // The second rectangle starts 0.25 further right and is 1.25 wide, so both parts end at col +
    // 1.5. The wider part covers only the upper row, which leaves room for a key beside the lower
    // half.
    if (e.ratio == 11)
        rects.push_back({e.col + 0.25, e.row, 1.25, 2});
    return rects;
}

struct StyleCase {
    const char* model;
    int keys; // positions with a key (knob included)
    int knobs;
    int isoEnters;
    int spaceBarRow; // row holding the 6.25-unit space bar
};

class LayoutStyle : public ::testing::TestWithParam<StyleCase> {};

TEST_P(LayoutStyle, DecodesIntoNonOverlappingKeysOfTheModelsShape) {
    const StyleCase& c = GetParam();
    KeyboardFlow kb(c.model);
    std::vector<std::pair<KeyLayoutStyleEntry, std::vector<Rect>>> cells;
    std::map<int, int> ratios;
    int spaceBarRow = -1;
    for (int row = 0; row < kKeyGridRows; ++row) {
        // Each row is read twice: raw, to check the header bytes of the answer, then through the
        // facade, to get decoded entries.
        const Bytes raw = kb.exchange(keyProtocol::getKeyLayoutStyle(row));
        EXPECT_EQ(Bytes(raw.begin(), raw.begin() + 3), (Bytes{3, 5, static_cast<uint8_t>(row)}));
        const auto entries = kb.run(kb.sdk.keyController().getKeyLayoutStyle(row));
        // A row always decodes to 21 entries, whatever the model. Positions without a key have
        // ratio 0 and are passed over below.
        ASSERT_EQ(entries.size(), 21u);
        for (const auto& e : entries) {
            if (e.ratio == 0)
                continue;
            ++ratios[e.ratio];
            if (e.ratio == 9)
                spaceBarRow = row;
            cells.emplace_back(e, outline(e));
        }
    }
    EXPECT_EQ(static_cast<int>(cells.size()), c.keys);
    // Indexing the map with a ratio that never occurred yields 0, so a model without a knob needs
    // no special case.
    EXPECT_EQ(ratios[12], c.knobs);
    EXPECT_EQ(ratios[11], c.isoEnters);
    EXPECT_EQ(ratios[9], 1);
    EXPECT_EQ(spaceBarRow, c.spaceBarRow);
    // Starting j after i compares each pair of cells once and never a cell with itself, which
    // matters because the two rectangles of the inverted-L enter do overlap each other.
    for (std::size_t i = 0; i < cells.size(); ++i)
        for (std::size_t j = i + 1; j < cells.size(); ++j)
            for (const Rect& a : cells[i].second)
                for (const Rect& b : cells[j].second)
                    EXPECT_FALSE(a.overlaps(b))
                        << "keys at (" << cells[i].first.row << ", " << cells[i].first.col
                        << ") and (" << cells[j].first.row << ", " << cells[j].first.col << ")";
    // A knob sits at the top right: in the top row, its right edge the rightmost of all keys.
    double rightmost = 0;
    for (const auto& [entry, rects] : cells)
        for (const Rect& r : rects)
            rightmost = std::max(rightmost, r.x + r.w);
    for (const auto& [entry, rects] : cells)
        if (entry.ratio == 12) {
            EXPECT_EQ(entry.type, "knob");
            EXPECT_EQ(entry.row, 0);
            EXPECT_DOUBLE_EQ(entry.col + 1, rightmost);
        }
}

INSTANTIATE_TEST_SUITE_P(Models, LayoutStyle,
                         ::testing::Values(StyleCase{"vantrel75", 83, 1, 0, 5},
                                           StyleCase{"vantrel108", 108, 0, 1, 5}));

struct CodeWrite {
    int layer, row, col, code;
};

TEST(KeyMap, WritesAreReadBackPerLayerAndStayInTheirProfileAndSystem) {
    KeyboardFlow kb("vantrel75");
    // One write for each layer, including the last column and the largest 16-bit code. The unequal
    // bytes of 0x1329 would expose a swapped byte order.
    const std::vector<CodeWrite> writes = {
        {0, 2, 2, kLetterQ}, {1, 0, 1, kVolumeUp}, {3, 5, 20, 0xFFFF}, {2, 4, 5, 0x1329}};
    for (const auto& w : writes) {
        SCOPED_TRACE(::testing::Message()
                     << "layer " << w.layer << " at " << w.row << "-" << w.col);
        const KeyCodeRecord expected{w.layer, w.row, w.col, w.code};
        // Each write is checked three ways: by its echo, by reading the single position, and by
        // reading the whole row, so the two read requests have to agree.
        EXPECT_EQ(kb.run(kb.sdk.keyController().setKeyCode(w.layer, w.row, w.col, w.code)),
                  expected);
        EXPECT_EQ(kb.run(kb.sdk.keyController().getKeyCode(w.layer, w.row, w.col)), expected);
        EXPECT_EQ(kb.run(kb.sdk.keyController().getKeyLayout(w.layer, w.row)).keyboardLayout[w.col],
                  w.code);
    }
    // Another profile, and the other system of this profile, still hold the factory codes.
    const auto factoryCode = [&](int system, const CodeWrite& w) {
        return kb.run(kb.sdk.keyController().getDefaultKeyLayout(system, w.layer, w.row))
            .keyCodes[w.col];
    };
    kb.run(kb.sdk.globalSettingController().setConfig(ConfigSlot::Config2));
    for (const auto& w : writes)
        EXPECT_EQ(kb.run(kb.sdk.keyController().getKeyCode(w.layer, w.row, w.col)).keycode,
                  factoryCode(0, w));
    // The first profile is restored before the system changes, so the next loop differs from the
    // original writes in the system alone.
    kb.run(kb.sdk.globalSettingController().setConfig(ConfigSlot::Config1));
    kb.run(kb.sdk.globalSettingController().setSystemType(SystemType::MAC));
    for (const auto& w : writes)
        EXPECT_EQ(kb.run(kb.sdk.keyController().getKeyCode(w.layer, w.row, w.col)).keycode,
                  factoryCode(1, w));
    // Going back shows that the writes were kept while the other profile and system were active,
    // not overwritten by factory codes.
    kb.run(kb.sdk.globalSettingController().setSystemType(SystemType::WIN));
    for (const auto& w : writes)
        EXPECT_EQ(kb.run(kb.sdk.keyController().getKeyCode(w.layer, w.row, w.col)).keycode, w.code);
}

TEST(KeyMap, WholeRowWriteIsEchoedAndKept) {
    KeyboardFlow kb("vantrel108");
    std::vector<int> codes(21);
    // Each column gets a different code, from 0x2000 up to 0x2000 + 20 * 0x111 = 0x3554, so a
    // shifted or repeated column cannot pass unnoticed.
    for (int col = 0; col < 21; ++col)
        codes[col] = 0x2000 + col * 0x111;
    const KeyLayoutRow expected{2, 4, codes};
    EXPECT_EQ(kb.run(kb.sdk.keyController().setKeyLayout(2, 4, codes)), expected);
    EXPECT_EQ(kb.run(kb.sdk.keyController().getKeyLayout(2, 4)), expected);
    EXPECT_NE(kb.run(kb.sdk.keyController().getKeyLayout(1, 4)).keyboardLayout, codes);
}

TEST(KeyMap, FreshKeyboardHoldsItsFactoryDefaultsOnEveryLayer) {
    for (const char* model : {"vantrel75", "vantrel108"}) {
        SCOPED_TRACE(model);
        KeyboardFlow kb(model);
        // The stored map and the defaults come from separate requests. System 0 is asked for
        // because a fresh keyboard starts in it.
        for (int layer = 0; layer < kKeyLayerCount; ++layer)
            for (int row = 0; row < kKeyGridRows; ++row)
                EXPECT_EQ(
                    kb.run(kb.sdk.keyController().getKeyLayout(layer, row)).keyboardLayout,
                    kb.run(kb.sdk.keyController().getDefaultKeyLayout(0, layer, row)).keyCodes);
    }
}

struct DefaultCase {
    int system, layer, row, col, code;
};

TEST(KeyMap, FactoryDefaultsPerSystemLayerAndPosition) {
    KeyboardFlow kb("vantrel75");
    // vantrel75: W at 2-2, F1 at 0-1, left Gui and Alt at 5-1 and 5-2, Fn at 5-5.
    const std::vector<DefaultCase> cases = {
        {0, 0, 2, 2, kLetterW},
        {1, 0, 2, 2, kLetterW},
        {0, 0, 5, 1, kLGui},
        {0, 0, 5, 2, kLAlt},
        {1, 0, 5, 1, kLAlt},
        {1, 0, 5, 2, kLGui},
        {0, 0, 5, 5, kFn1},
        {0, 1, 5, 5, kTransparent},
        {1, 3, 5, 5, kTransparent},
        {0, 1, 0, 1, kBrightnessDown},
        {1, 1, 0, 1, kBrightnessDown},
        {0, 3, 2, 2, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << "system " << c.system << " layer " << c.layer << " at "
                                          << c.row << "-" << c.col);
        const auto answer =
            kb.run(kb.sdk.keyController().getDefaultKeyLayout(c.system, c.layer, c.row));
        EXPECT_EQ(answer.system, c.system);
        EXPECT_EQ(answer.fn, c.layer);
        EXPECT_EQ(answer.row, c.row);
        EXPECT_EQ(answer.keyCodes[c.col], c.code);
    }
    // Writes change the map, never the defaults.
    kb.run(kb.sdk.keyController().setKeyCode(0, 2, 2, kLetterQ));
    EXPECT_EQ(kb.run(kb.sdk.keyController().getDefaultKeyLayout(0, 0, 2)).keyCodes[2], kLetterW);
    // Mac layer 2 row 3 is asked with byte 2 = 0x12 and answered with the same byte.
    const Bytes raw = kb.exchange(keyProtocol::getKeyLayoutDefault(1, 2, 3));
    // The system sits in the high four bits and the layer in the low four: system 1 with layer 2
    // gives 0x12.
    EXPECT_EQ(Bytes(raw.begin(), raw.begin() + 4), (Bytes{3, 6, 0x12, 3}));
}

TEST(KeyMap, RequestsOffTheGridAreEchoedWithoutValues) {
    KeyboardFlow kb("vantrel75");
    // The numbered cases each step just past a valid range: layers end at 3, rows at 5, columns at
    // 20 and systems at 1.
    const std::vector<Frame> requests = {
        buildFrame({3, 1, 4, 0}),        // layer 4
        buildFrame({3, 3, 0, 6, 0}),     // row 6
        buildFrame({3, 4, 0, 0, 21, 4}), // column 21
        buildFrame({3, 5, 6}),           // style row 6
        buildFrame({3, 6, 0x20, 0}),     // system 2
        buildFrame({3, 9, 0, 0}),        // unknown sub-command
    };
    for (const Frame& request : requests) {
        // Only the first two request bytes come back and the rest is zero, so even the offending
        // layer, row or column is not repeated.
        Bytes expected(kFrameSize, 0);
        expected[0] = request[0];
        expected[1] = request[1];
        EXPECT_EQ(kb.exchange(request), expected);
    }
    // Unlike the requests above, 0-20 lies on the grid but has no key on this model, so the read
    // succeeds with code 0.
    EXPECT_EQ(kb.run(kb.sdk.keyController().getKeyCode(0, 0, 20)).keycode, 0)
        << "an empty position holds 0";
}

} // namespace
} // namespace vantrel
