/*
 * Reads and changes the key maps and reports the layout's fixed data. Requests are decoded and
 * their coordinates checked first; one outside the grid is answered with its echo before anything
 * is touched. A write goes straight into the map of the current profile and system, and the answer
 * is then built from that map, so reads and writes share one path. Style words and factory codes
 * come from the layout held by the profile store and do not depend on the profile in use.
 */
#include "sim/key_part.h"

#include "protocol/enums.h"
#include "protocol/key_protocol.h"
#include "sim/answer_frames.h"
#include "sim/keyboard_context.h"

namespace vantrel::sim {

namespace {

constexpr int kGetKeyLayout = valueOf(enums::KeyCommand::GetKeyLayout);
constexpr int kSetKeyLayout = valueOf(enums::KeyCommand::SetKeyLayout);
constexpr int kGetKeyCode = valueOf(enums::KeyCommand::GetKeyCode);
constexpr int kSetKeyCode = valueOf(enums::KeyCommand::SetKeyCode);
constexpr int kGetKeyLayoutStyle = valueOf(enums::KeyCommand::GetKeyLayoutStyle);
constexpr int kGetKeyLayoutDefault = valueOf(enums::KeyCommand::GetKeyLayoutDefault);

constexpr int kScopeAll = valueOf(enums::RestoreScope::All);
constexpr int kScopeLayout = valueOf(enums::RestoreScope::Layout);

// GetKeyLayoutStyle names its row in byte 2 and answers with the style words from byte 3 on;
// GetKeyLayoutDefault answers with the codes from byte 4 on.
constexpr std::size_t kStyleRowOffset = 2;
constexpr std::size_t kStyleWordsOffset = 3;
constexpr std::size_t kDefaultCodesOffset = 4;

// These three checks guard plain subscripts further down, so they must run before a value is used
// as an index.
bool validLayer(int layer) {
    return layer >= 0 && layer < kKeyLayerCount;
}
bool validRow(int row) {
    return row >= 0 && row < kKeyGridRows;
}
bool validColumn(int col) {
    return col >= 0 && col < kKeyGridColumns;
}

// The key map the read and write messages address: the current profile and system.
KeyGrid& currentMap(KeyboardState& state, int layer) {
    // Returned by reference, because the callers write through it into the profile store.
    return state.profiles.profile(state.profileSlot).keyMaps[state.systemType][layer];
}

template <class Row> std::vector<int> codesOf(const Row& row) {
    return std::vector<int>(row.begin(), row.end());
}
template <class Row> std::vector<std::uint16_t> wordsOf(const Row& row) {
    return std::vector<std::uint16_t>(row.begin(), row.end());
}

// Answer of GetKeyLayout and SetKeyLayout: layer, row and the row's codes as held now.
Frame layoutRow(const Frame& request, KeyboardState& state) {
    const KeyLayoutRow asked = keyProtocol::getKeyLayoutData(toBytes(request));
    if (!validLayer(asked.layer) || !validRow(asked.row))
        return echoFrame(request);
    // Must stay a reference; with a copy the write below would be lost and the answer would still
    // look right.
    auto& codes = currentMap(state, asked.layer)[asked.row];
    // The copy is as long as the decoded row, which must not exceed the grid row it lands in.
    if (request[1] == kSetKeyLayout)
        std::copy(asked.keyboardLayout.begin(), asked.keyboardLayout.end(), codes.begin());
    return answerTo(request, keyProtocol::setKeyLayout(asked.layer, asked.row, codesOf(codes)));
}

// Answer of GetKeyCode and SetKeyCode: layer, row, column and the code as held now.
Frame keyCode(const Frame& request, KeyboardState& state) {
    const KeyCodeRecord asked = keyProtocol::getKeyCodeData(toBytes(request));
    if (!validLayer(asked.layer) || !validRow(asked.row) || !validColumn(asked.col))
        return echoFrame(request);
    auto& code = currentMap(state, asked.layer)[asked.row][asked.col];
    // Stored before the answer is built, so the answer carries the code cut to 16 bits, as the map
    // holds it.
    if (request[1] == kSetKeyCode)
        code = static_cast<std::uint16_t>(asked.keycode);
    return answerTo(request, keyProtocol::setKeyCode(asked.layer, asked.row, asked.col, code));
}

Frame layoutStyle(const Frame& request, const KeyboardState& state) {
    const int row = request[kStyleRowOffset];
    if (!validRow(row))
        return echoFrame(request);
    const Layout& layout = state.profiles.layout();
    std::vector<std::uint16_t> words;
    // Columns without a key get a word too, so a word's place in the answer gives its column.
    for (int col = 0; col < kKeyGridColumns; ++col)
        words.push_back(layout.styleWord(row, col));
    Frame answer = answerTo(request, keyProtocol::getKeyLayoutStyle(row));
    putWords(answer, kStyleWordsOffset, words);
    return answer;
}

Frame layoutDefault(const Frame& request, const KeyboardState& state) {
    const KeyLayoutDefaultRow asked = keyProtocol::getKeyLayoutDefaultData(toBytes(request));
    // System and layer are taken from the request, so the factory codes of the system not in use
    // can be read too.
    if (asked.system >= kKeySystemCount || !validLayer(asked.fn) || !validRow(asked.row))
        return echoFrame(request);
    const auto& codes = state.profiles.layout().defaults(asked.system, asked.fn)[asked.row];
    Frame answer =
        answerTo(request, keyProtocol::getKeyLayoutDefault(asked.system, asked.fn, asked.row));
    putWords(answer, kDefaultCodesOffset, wordsOf(codes));
    return answer;
}

} // namespace

KeyPart::KeyPart(KeyboardState& state) {
    // The listener captures the state that stores it, not this part, so it needs nothing of the
    // part once registered.
    state.resetListeners[commandClass()] = [&state](int scope) {
        if (scope == kScopeAll || scope == kScopeLayout)
            state.profiles.resetKeyMaps();
    };
}

int KeyPart::commandClass() const {
    return valueOf(enums::CommandClass::LayoutAndKey);
}

std::vector<Frame> KeyPart::handle(const Frame& request, KeyboardContext& ctx) {
    KeyboardState& state = ctx.state();
    switch (request[1]) {
    case kGetKeyLayout:
    case kSetKeyLayout:
        return {layoutRow(request, state)};
    case kGetKeyCode:
    case kSetKeyCode:
        return {keyCode(request, state)};
    case kGetKeyLayoutStyle:
        return {layoutStyle(request, state)};
    case kGetKeyLayoutDefault:
        return {layoutDefault(request, state)};
    default:
        return {echoFrame(request)};
    }
}

} // namespace vantrel::sim
