/*
 * Builds the built-in keyboard layouts and looks them up by name. A layout is written as six rows
 * of keys with their position, size and Windows main-layer code; makeLayout turns these into grid
 * places and derives the Mac main layer and the Fn layers of both systems from that one code. The
 * finished layouts are constants built on the first lookup, and callers get references to them.
 * Style words and switch queries are computed from the stored places on demand.
 */
#include "sim/layouts.h"

#include "protocol/error.h"
#include "sim/model.h"

#include <cmath>
#include <initializer_list>
#include <map>
#include <vector>

namespace vantrel::sim {

namespace {

// Key codes the factory maps use: usages of the HID keyboard page, media codes (0x2000 plus the
// consumer usage), and the keyboard's own layer, control and lighting codes.
namespace code {
// Takes capital letters only: 'A' gives 4 and 'Z' gives 29.
constexpr std::uint16_t letter(char c) {
    return static_cast<std::uint16_t>(4 + (c - 'A'));
}
// '1'..'9' are 30..38, '0' is 39.
constexpr std::uint16_t digit(char c) {
    // Zero needs its own case, since the formula would give 30 - 1 = 29, the code of Z.
    return static_cast<std::uint16_t>(c == '0' ? 39 : 30 + (c - '1'));
}
constexpr std::uint16_t f(int n) {
    // Holds for F1 to F12, 58 to 69; 13 would already give 70, Print Screen.
    return static_cast<std::uint16_t>(57 + n);
}
constexpr std::uint16_t pad(int n) {
    // Keypad 1 to 9 are 89 to 97 and 0 follows them at 98; by the formula 0 would give 88, keypad
    // Enter.
    return static_cast<std::uint16_t>(n == 0 ? 98 : 88 + n);
}
constexpr std::uint16_t kNone = 0;
constexpr std::uint16_t kTransparent = 1;
constexpr std::uint16_t kEnter = 40;
constexpr std::uint16_t kEsc = 41;
constexpr std::uint16_t kBackspace = 42;
constexpr std::uint16_t kTab = 43;
constexpr std::uint16_t kSpace = 44;
constexpr std::uint16_t kMinus = 45;
constexpr std::uint16_t kEqual = 46;
constexpr std::uint16_t kLBracket = 47;
constexpr std::uint16_t kRBracket = 48;
constexpr std::uint16_t kBackslash = 49;
constexpr std::uint16_t kNonUsHash = 50;
constexpr std::uint16_t kSemicolon = 51;
constexpr std::uint16_t kQuote = 52;
constexpr std::uint16_t kGrave = 53;
constexpr std::uint16_t kComma = 54;
constexpr std::uint16_t kDot = 55;
constexpr std::uint16_t kSlash = 56;
constexpr std::uint16_t kCaps = 57;
constexpr std::uint16_t kPrintScreen = 70;
constexpr std::uint16_t kScrollLock = 71;
constexpr std::uint16_t kPause = 72;
constexpr std::uint16_t kInsert = 73;
constexpr std::uint16_t kHome = 74;
constexpr std::uint16_t kPageUp = 75;
constexpr std::uint16_t kDelete = 76;
constexpr std::uint16_t kEnd = 77;
constexpr std::uint16_t kPageDown = 78;
constexpr std::uint16_t kRight = 79;
constexpr std::uint16_t kLeft = 80;
constexpr std::uint16_t kDown = 81;
constexpr std::uint16_t kUp = 82;
constexpr std::uint16_t kNumLock = 83;
constexpr std::uint16_t kPadSlash = 84;
constexpr std::uint16_t kPadStar = 85;
constexpr std::uint16_t kPadMinus = 86;
constexpr std::uint16_t kPadPlus = 87;
constexpr std::uint16_t kPadEnter = 88;
constexpr std::uint16_t kPadDot = 99;
constexpr std::uint16_t kNonUsBackslash = 100;
constexpr std::uint16_t kApp = 101;
// The eight modifiers run Ctrl, Shift, Alt, GUI, first left and then right, so a right one is its
// left one plus 4.
constexpr std::uint16_t kLCtrl = 224;
constexpr std::uint16_t kLShift = 225;
constexpr std::uint16_t kLAlt = 226;
constexpr std::uint16_t kLGui = 227;
constexpr std::uint16_t kRCtrl = 228;
constexpr std::uint16_t kRShift = 229;
constexpr std::uint16_t kRAlt = 230;
constexpr std::uint16_t kRGui = 231;
// For example 8303 is 0x2000 (8192) plus 111, the consumer usage 0x6F for raising display
// brightness.
constexpr std::uint16_t kBrightnessUp = 8303;
constexpr std::uint16_t kBrightnessDown = 8304;
constexpr std::uint16_t kNextTrack = 8373;
constexpr std::uint16_t kPreviousTrack = 8374;
constexpr std::uint16_t kPlayPause = 8397;
constexpr std::uint16_t kMute = 8418;
constexpr std::uint16_t kVolumeUp = 8425;
constexpr std::uint16_t kVolumeDown = 8426;
constexpr std::uint16_t kMail = 8586;
constexpr std::uint16_t kCalculator = 8594;
constexpr std::uint16_t kMyComputer = 8596;
constexpr std::uint16_t kBrowser = 8739;
constexpr std::uint16_t kFn1 = 0xF101;
constexpr std::uint16_t kReset = 0xF200;
constexpr std::uint16_t kWinLayout = 0xF201;
constexpr std::uint16_t kMacLayout = 0xF202;
// The Fn2 table also uses the three codes after this one, 0xF206 to 0xF208, which end just before
// kLockWin.
constexpr std::uint16_t kConfig1 = 0xF205;
constexpr std::uint16_t kLockWin = 0xF209;
// Main lighting: mode, colour, brightness up/down, speed up/down, previous, on/off, direction.
constexpr std::uint16_t kLightMode = 0xF300;
constexpr std::uint16_t kLightColor = 0xF301;
constexpr std::uint16_t kLightBrightnessUp = 0xF302;
constexpr std::uint16_t kLightBrightnessDown = 0xF303;
constexpr std::uint16_t kLightSpeedUp = 0xF304;
constexpr std::uint16_t kLightSpeedDown = 0xF305;
constexpr std::uint16_t kLightPrevious = 0xF306;
constexpr std::uint16_t kLightOnOff = 0xF307;
constexpr std::uint16_t kLightDirection = 0xF308;
} // namespace code

// Both serve as the first index of the default maps, so they must keep the numbering of the system
// type in the shared state.
constexpr int kWin = 0;
constexpr int kMac = 1;
constexpr double kQuartersPerUnit = 4.0;

// One key of a row: left edge in key units, size code and its Windows main-layer code.
struct KeyDef {
    double x = 0;
    int ratio = keySize::k1u;
    std::uint16_t code = code::kNone;
};

// The keys of one grid row, column 0 first, all with their top edge at `y` key units.
class RowDef {
public:
    explicit RowDef(double y) : m_y(y) {}

    // The grid column is the order of the calls, not x: the first key added is column 0, and a key
    // inserted in the middle shifts the column of those after it.
    RowDef& key(double x, int ratio, std::uint16_t code) {
        m_keys.push_back({x, ratio, code});
        return *this;
    }
    // A run of 1-unit keys side by side from `x` on.
    RowDef& keys(double x, std::initializer_list<std::uint16_t> codes) {
        // keys(1.25, ...) with four codes places them at 1.25, 2.25, 3.25 and 4.25 and uses up
        // four columns.
        for (std::uint16_t c : codes) {
            key(x, keySize::k1u, c);
            x += 1;
        }
        return *this;
    }

    double y() const { return m_y; }
    const std::vector<KeyDef>& defs() const { return m_keys; }

private:
    double m_y;
    std::vector<KeyDef> m_keys;
};

using LayoutRows = std::array<RowDef, kKeyGridRows>;

// What an Fn layer holds over a main-layer code; codes without an entry are empty there.
using FnTable = std::map<std::uint16_t, std::uint16_t>;

const FnTable& fn1Table(int system) {
    // Looked up by the code a key has on the main layer, not by its position, so one table serves
    // both layouts. The lookup is a single step: F10 gives kMute and stops there, while a key
    // whose main code is kMute, such as the knob, gives kLightOnOff.
    static const FnTable common = {
        {code::f(1), code::kBrightnessDown},
        {code::f(2), code::kBrightnessUp},
        {code::f(3), code::kMyComputer},
        {code::f(4), code::kBrowser},
        {code::f(5), code::kMail},
        {code::f(6), code::kCalculator},
        {code::f(7), code::kPreviousTrack},
        {code::f(8), code::kPlayPause},
        {code::f(9), code::kNextTrack},
        {code::f(10), code::kMute},
        {code::f(11), code::kVolumeDown},
        {code::f(12), code::kVolumeUp},
        {code::kDelete, code::kLightMode},
        {code::kBackslash, code::kLightColor},
        {code::kUp, code::kLightBrightnessUp},
        {code::kDown, code::kLightBrightnessDown},
        {code::kRight, code::kLightSpeedUp},
        {code::kLeft, code::kLightSpeedDown},
        {code::kPageUp, code::kLightPrevious},
        {code::kMute, code::kLightOnOff},
        {code::kEnd, code::kLightDirection},
    };
    static const FnTable win = [] {
        // Only Windows gets a lock on the left GUI key; on the Mac that code has no entry and the
        // key stays empty on this layer.
        FnTable table = common;
        table[code::kLGui] = code::kLockWin;
        return table;
    }();
    return system == kWin ? win : common;
}

const FnTable& fn2Table() {
    static const FnTable table = {
        {code::kEsc, code::kReset},
        {code::letter('W'), code::kWinLayout},
        {code::letter('M'), code::kMacLayout},
        {code::digit('1'), code::kConfig1},
        {code::digit('2'), static_cast<std::uint16_t>(code::kConfig1 + 1)},
        {code::digit('3'), static_cast<std::uint16_t>(code::kConfig1 + 2)},
        {code::digit('4'), static_cast<std::uint16_t>(code::kConfig1 + 3)},
    };
    return table;
}

const FnTable& fnTable(int system, int layer) {
    // Used for layers other than 1 and 2, where Fn keys are transparent and the rest is empty.
    // Static because a reference to it is returned.
    static const FnTable empty;
    if (layer == 1)
        return fn1Table(system);
    if (layer == 2)
        return fn2Table();
    return empty;
}

// A Mac keyboard has Option next to Control and Command next to the space bar.
std::uint16_t macMainCode(std::uint16_t winCode) {
    // Each pair is listed in both directions; with one direction only, two keys would end up with
    // the same code. Control, GUI, Alt on the left side becomes Control, Alt, GUI.
    static const std::map<std::uint16_t, std::uint16_t> swapped = {
        {code::kLGui, code::kLAlt},
        {code::kLAlt, code::kLGui},
        {code::kRGui, code::kRAlt},
        {code::kRAlt, code::kRGui},
    };
    const auto it = swapped.find(winCode);
    return it == swapped.end() ? winCode : it->second;
}

std::uint16_t fnLayerCode(std::uint16_t mainCode, int system, int layer) {
    // The Fn key stays held through the layers above the main one.
    if (mainCode == code::kFn1)
        return code::kTransparent;
    // On layer 1, F1 finds kBrightnessDown, whereas Q has no entry and comes out as kNone.
    const FnTable& table = fnTable(system, layer);
    const auto it = table.find(mainCode);
    return it == table.end() ? code::kNone : it->second;
}

int quarters(double units) {
    return static_cast<int>(std::lround(units * kQuartersPerUnit));
}

Layout makeLayout(std::string name, const LayoutRows& rows) {
    // Both arrays start value-initialised, so columns after a row's last key keep an empty place
    // and code 0, which is kNone.
    std::array<std::array<KeyPlace, kKeyGridColumns>, kKeyGridRows> places{};
    std::array<std::array<KeyGrid, kKeyLayerCount>, kKeySystemCount> defaults{};
    for (std::size_t r = 0; r < rows.size(); ++r) {
        const auto& defs = rows[r].defs();
        // Checked before the loop below, whose subscripts have no bounds check of their own.
        if (defs.size() > static_cast<std::size_t>(kKeyGridColumns))
            throw Error("layout " + name + ": row " + std::to_string(r) + " has too many keys");
        for (std::size_t c = 0; c < defs.size(); ++c) {
            const KeyDef& def = defs[c];
            places[r][c] = {quarters(rows[r].y()), quarters(def.x), def.ratio};
            // The Fn layers are derived from each system's own main code, so a function follows
            // the code and not the position. The key right of left Control is GUI on Windows and
            // gets kLockWin on Fn1; on the Mac it is Alt and stays empty there.
            const std::uint16_t mainCodes[kKeySystemCount] = {def.code, macMainCode(def.code)};
            for (int system : {kWin, kMac}) {
                defaults[system][0][r][c] = mainCodes[system];
                // Layer 0 is the main layer and was filled just above.
                for (int layer = 1; layer < kKeyLayerCount; ++layer)
                    defaults[system][layer][r][c] = fnLayerCode(mainCodes[system], system, layer);
            }
        }
    }
    return Layout(std::move(name), places, defaults);
}

// 75 %: function row with a knob at its right end, five rows below it one quarter unit lower,
// the navigation column at the right edge, a 6.25-unit space bar.
Layout ansi75Knob() {
    using namespace code;
    using namespace keySize;
    // Shared left edge of the rightmost keys. Their grid columns still differ: Delete and Page Up
    // are column 14, Page Down and End are column 13, because the rows hold different numbers of
    // keys.
    constexpr double kNavColumn = 15.25;
    LayoutRows rows{RowDef(0),    RowDef(1.25), RowDef(2.25),
                    RowDef(3.25), RowDef(4.25), RowDef(5.25)};
    // F4 ends at 5.25 and F5 starts at 5.5, so the groups stand a quarter unit apart. The knob
    // holds a key code like the keys do, although isSwitch excludes it.
    rows[0]
        .key(0, k1u, kEsc)
        .keys(1.25, {f(1), f(2), f(3), f(4)})
        .keys(5.5, {f(5), f(6), f(7), f(8)})
        .keys(9.75, {f(9), f(10), f(11), f(12)})
        .key(14, k1u, kPrintScreen)
        .key(kNavColumn, kKnob, kMute);
    // Thirteen 1-unit keys and a 2-unit Backspace fill 0 to 15, leaving a quarter unit before the
    // navigation column. The next two rows end at 15 as well: 1.5 + 12 + 1.5 and 1.75 + 11 + 2.25.
    rows[1]
        .keys(0, {kGrave, digit('1'), digit('2'), digit('3'), digit('4'), digit('5'), digit('6'),
                  digit('7'), digit('8'), digit('9'), digit('0'), kMinus, kEqual})
        .key(13, k2u, kBackspace)
        .key(kNavColumn, k1u, kDelete);
    rows[2]
        .key(0, k1_5u, kTab)
        .keys(1.5, {letter('Q'), letter('W'), letter('E'), letter('R'), letter('T'), letter('Y'),
                    letter('U'), letter('I'), letter('O'), letter('P'), kLBracket, kRBracket})
        .key(13.5, k1_5u, kBackslash)
        .key(kNavColumn, k1u, kPageUp);
    rows[3]
        .key(0, k1_75u, kCaps)
        .keys(1.75, {letter('A'), letter('S'), letter('D'), letter('F'), letter('G'), letter('H'),
                     letter('J'), letter('K'), letter('L'), kSemicolon, kQuote})
        .key(12.75, k2_25u, kEnter)
        .key(kNavColumn, k1u, kPageDown);
    // Right Shift ends at 14, a quarter unit before Up, which sits at 14.25 directly over Down in
    // the next row.
    rows[4]
        .key(0, k2_25u, kLShift)
        .keys(2.25, {letter('Z'), letter('X'), letter('C'), letter('V'), letter('B'), letter('N'),
                     letter('M'), kComma, kDot, kSlash})
        .key(12.25, k1_75u, kRShift)
        .key(14.25, k1u, kUp)
        .key(kNavColumn, k1u, kEnd);
    // The space bar runs from 3.75 to 10. The arrows start at 13.25, which puts Right at 15.25, in
    // line with the navigation column.
    rows[5]
        .key(0, k1_25u, kLCtrl)
        .key(1.25, k1_25u, kLGui)
        .key(2.5, k1_25u, kLAlt)
        .key(3.75, k6_25u, kSpace)
        .keys(10, {kRAlt, kFn1, kRCtrl})
        .keys(13.25, {kLeft, kDown, kRight});
    return makeLayout("ansi75-knob", rows);
}

// Full-size ISO: function row, five rows half a unit lower, navigation block, keypad; the
// enter key spans rows 2 and 3 and three media keys sit above the keypad.
Layout iso108() {
    using namespace code;
    using namespace keySize;
    // The navigation block is three units wide and ends at 18.25, a quarter unit before the
    // keypad.
    constexpr double kNav = 15.25;
    constexpr double kPad = 18.5;
    LayoutRows rows{RowDef(0), RowDef(1.5), RowDef(2.5), RowDef(3.5), RowDef(4.5), RowDef(5.5)};
    rows[0]
        .key(0, k1u, kEsc)
        .keys(2, {f(1), f(2), f(3), f(4)})
        .keys(6.5, {f(5), f(6), f(7), f(8)})
        .keys(11, {f(9), f(10), f(11), f(12)})
        .keys(kNav, {kPrintScreen, kScrollLock, kPause})
        .keys(kPad, {kMute, kVolumeDown, kVolumeUp});
    // This row and the next use all 21 grid columns, here 13 + 1 + 3 + 4; one more key would make
    // makeLayout throw.
    rows[1]
        .keys(0, {kGrave, digit('1'), digit('2'), digit('3'), digit('4'), digit('5'), digit('6'),
                  digit('7'), digit('8'), digit('9'), digit('0'), kMinus, kEqual})
        .key(13, k2u, kBackspace)
        .keys(kNav, {kInsert, kHome, kPageUp})
        .keys(kPad, {kNumLock, kPadSlash, kPadStar, kPadMinus});
    // Enter and keypad plus reach down into row 3 but are listed only here, in the row of their
    // top edge, so each has one grid position.
    rows[2]
        .key(0, k1_5u, kTab)
        .keys(1.5, {letter('Q'), letter('W'), letter('E'), letter('R'), letter('T'), letter('Y'),
                    letter('U'), letter('I'), letter('O'), letter('P'), kLBracket, kRBracket})
        .key(13.5, kIsoEnter, kEnter)
        .keys(kNav, {kDelete, kEnd, kPageDown})
        .keys(kPad, {pad(7), pad(8), pad(9)})
        .key(kPad + 3, kTall, kPadPlus);
    // The twelve keys end at 13.75, where the lower part of Enter begins, so no Enter is listed
    // here. The keypad also stops after three keys, as plus fills the fourth place.
    rows[3]
        .key(0, k1_75u, kCaps)
        .keys(1.75, {letter('A'), letter('S'), letter('D'), letter('F'), letter('G'), letter('H'),
                     letter('J'), letter('K'), letter('L'), kSemicolon, kQuote, kNonUsHash})
        .keys(kPad, {pad(4), pad(5), pad(6)});
    // Left Shift is only 1.25 units wide to make room for the extra key beside it; with eleven
    // keys and a 2.75-unit right Shift the row still ends at 15. Up stands one unit into the
    // navigation block, over Down.
    rows[4]
        .key(0, k1_25u, kLShift)
        .keys(1.25, {kNonUsBackslash, letter('Z'), letter('X'), letter('C'), letter('V'),
                     letter('B'), letter('N'), letter('M'), kComma, kDot, kSlash})
        .key(12.25, k2_75u, kRShift)
        .key(kNav + 1, k1u, kUp)
        .keys(kPad, {pad(1), pad(2), pad(3)})
        .key(kPad + 3, kTall, kPadEnter);
    // Keypad 0 is two units wide, so the dot starts at kPad + 2. The place after it belongs to
    // keypad Enter, listed in row 4.
    rows[5]
        .key(0, k1_25u, kLCtrl)
        .key(1.25, k1_25u, kLGui)
        .key(2.5, k1_25u, kLAlt)
        .key(3.75, k6_25u, kSpace)
        .key(10, k1_25u, kRAlt)
        .key(11.25, k1_25u, kFn1)
        .key(12.5, k1_25u, kApp)
        .key(13.75, k1_25u, kRCtrl)
        .keys(kNav, {kLeft, kDown, kRight})
        .key(kPad, k2u, pad(0))
        .key(kPad + 2, k1u, kPadDot);
    return makeLayout("iso108", rows);
}

// Style word fields.
constexpr int kStyleTopShift = 11;
// With these shifts the size code has bits 0 to 3, the left edge bits 4 to 10 and the top edge
// bits 11 to 15. That allows size codes up to 15, left edges up to 127 quarters and top edges up
// to 31.
constexpr int kStyleLeftShift = 4;

} // namespace

Layout::Layout(std::string name,
               const std::array<std::array<KeyPlace, kKeyGridColumns>, kKeyGridRows>& places,
               const std::array<std::array<KeyGrid, kKeyLayerCount>, kKeySystemCount>& defaults)
    : m_name(std::move(name)), m_places(places), m_defaults(defaults) {}

// Indices are checked by at(), which throws std::out_of_range; a negative one becomes a huge
// unsigned number in the cast and is refused as well.
const KeyPlace& Layout::place(int row, int col) const {
    return m_places.at(static_cast<std::size_t>(row)).at(static_cast<std::size_t>(col));
}

std::uint16_t Layout::styleWord(int row, int col) const {
    const KeyPlace& p = place(row, col);
    // The fields are not masked, so a value too large for its own would spill into the next.
    // Delete on the 75 % layout, top 5 and left 61, gives 10240 + 976 = 11216 plus its size code.
    return static_cast<std::uint16_t>((p.top << kStyleTopShift) | (p.left << kStyleLeftShift) |
                                      p.ratio);
}

bool Layout::isSwitch(int row, int col) const {
    // Leaves out empty places, knobs and size codes from kFirstScreen up, so a new size code for a
    // real switch must be numbered below kFirstScreen.
    const int ratio = place(row, col).ratio;
    return ratio != keySize::kNone && ratio != keySize::kKnob && ratio < keySize::kFirstScreen;
}

// The layer counts from 0, the main layer; an index out of range throws as in place().
const KeyGrid& Layout::defaults(int system, int layer) const {
    return m_defaults.at(static_cast<std::size_t>(system)).at(static_cast<std::size_t>(layer));
}

const Layout& layoutByName(std::string_view name) {
    // Built once, on the first call, and kept until the program ends, so the returned references
    // stay valid. An error in either layout's rows therefore shows on a lookup of any name.
    static const std::array<Layout, 2> layouts = {ansi75Knob(), iso108()};
    for (const Layout& layout : layouts)
        if (layout.name() == name)
            return layout;
    // The name must match exactly, including case; there is no fallback here.
    throw Error(ErrorKind::BadInput, "unknown keyboard layout: " + std::string(name));
}

const Layout& layoutOf(const Model& model) {
    // Only a model that names no layout gets the 75 % one; a name that is set but unknown still
    // throws.
    return layoutByName(model.keys.layoutStyle.empty() ? "ansi75-knob" : model.keys.layoutStyle);
}

} // namespace vantrel::sim
