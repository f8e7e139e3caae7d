/*
 * Builds and decodes the messages that read or change key codes on a grid of layers, rows and
 * columns, plus the physical style of each row. Request builders check their arguments, then stack
 * up: a class and command header, then layer and row, then a column, then the codes. Decoders
 * check the answer's length before reading fixed offsets and return plain records. The answer
 * rules name the position bytes that an answer must repeat, which ties it to the request it
 * belongs to. No state is held between calls.
 */
#include "protocol/key_protocol.h"

#include "protocol/enums.h"
#include "protocol/error.h"

#include <string>
#include <string_view>

namespace vantrel::keyProtocol {

using enums::KeyCommand;

namespace {

// Request and answer offsets shared by the messages of this class.
constexpr std::size_t kClassOffset = 0;
constexpr std::size_t kCommandOffset = 1;
constexpr std::size_t kLayerOffset = 2;
constexpr std::size_t kRowOffset = 3;
constexpr std::size_t kColumnOffset = 4;
// This is the same byte as the column above: a whole-row message has no column, so its codes start
// there.
constexpr std::size_t kRowCodesOffset = 4; // 21 codes, bytes 4-45
constexpr std::size_t kKeyCodeOffset = 5;  // bytes 5-6
// GetKeyLayoutStyle names only the row, one byte earlier than the other messages, and its
// answer carries the 21 style words from byte 3 on.
constexpr std::size_t kStyleRowOffset = 2;
constexpr std::size_t kStyleWordsOffset = 3;
// GetKeyLayoutDefault packs system and layer into byte 2: system x 16 + layer.
constexpr std::size_t kSystemLayerOffset = 2;
constexpr int kSystemShift = 4;
constexpr int kLayerMask = 0x0F;

constexpr std::size_t kWordBytes = 2;
// With 21 columns, the codes end at byte 46 and the style words, which start one byte earlier, at
// 45.
constexpr std::size_t kRowCodesEnd = kRowCodesOffset + kKeyGridColumns * kWordBytes;
constexpr std::size_t kKeyCodeEnd = kKeyCodeOffset + kWordBytes;
constexpr std::size_t kStyleWordsEnd = kStyleWordsOffset + kKeyGridColumns * kWordBytes;

// Style word fields.
constexpr int kStyleRowShift = 11;
// Bits 4-10 hold the column and bits 0-3 the ratio. The row is in the top five bits of a 16-bit
// word, so it needs a shift but no mask.
constexpr int kStyleColShift = 4;
constexpr int kStyleColMask = 0x7F;
constexpr int kStyleRatioMask = 0x0F;
// Positions are stored in quarters of a key, and dividing by a double keeps the fraction.
constexpr double kQuarterUnitsPerKey = 4.0;
constexpr int kKnobRatio = 12;
constexpr int kFirstScreenRatio = 13;

constexpr int kMaxKeyCode = 0xFFFF;

// Both limits are allowed values. The text in what begins the error message, so it should name the
// argument.
void requireInRange(int value, int low, int high, std::string_view what) {
    if (value < low || value > high)
        throw Error(ErrorKind::BadInput, std::string(what) + " " + std::to_string(value) +
                                             " is outside " + std::to_string(low) + " to " +
                                             std::to_string(high));
}

void requireLayer(int layer) {
    requireInRange(layer, 0, kKeyLayerCount - 1, "layer");
}
void requireKeyCode(int keycode) {
    requireInRange(keycode, 0, kMaxKeyCode, "key code");
}

// The rest of the frame is zero, so fields that a builder doesn't set are sent as 0.
Frame request(KeyCommand command) {
    Frame frame{};
    frame[kClassOffset] = lowByte(valueOf(enums::CommandClass::LayoutAndKey));
    frame[kCommandOffset] = lowByte(valueOf(command));
    return frame;
}

Frame layerRowRequest(KeyCommand command, int layer, int row) {
    requireLayer(layer);
    requireKeyRow(row);
    Frame frame = request(command);
    frame[kLayerOffset] = lowByte(layer);
    frame[kRowOffset] = lowByte(row);
    return frame;
}

Frame keyRequest(KeyCommand command, int layer, int row, int col) {
    // The column has to be checked here because layerRowRequest knows only the layer and row.
    requireKeyPosition(row, col);
    Frame frame = layerRowRequest(command, layer, row);
    frame[kColumnOffset] = lowByte(col);
    return frame;
}

// Doesn't check the range itself, so callers must run requireKeyCode first; the cast would turn
// 0x10000 into 0.
void putWord(Frame& frame, std::size_t offset, int value) {
    const auto bytes = toLe16(static_cast<std::uint16_t>(value));
    frame[offset] = bytes[0];
    frame[offset + 1] = bytes[1];
}

std::vector<int> toCodes(const std::vector<std::uint16_t>& words) {
    return std::vector<int>(words.begin(), words.end());
}

} // namespace

void requireKeyRow(int row) {
    requireInRange(row, 0, kKeyGridRows - 1, "row");
}

void requireKeyPosition(int row, int col) {
    requireKeyRow(row);
    requireInRange(col, 0, kKeyGridColumns - 1, "column");
}

Frame getKeyLayout(int layer, int row) {
    return layerRowRequest(KeyCommand::GetKeyLayout, layer, row);
}

Frame setKeyLayout(int layer, int row, const std::vector<int>& keycodes) {
    // A short list would leave zeros in the frame that read as key code 0, and a long one would
    // write beyond the row's codes.
    if (keycodes.size() != static_cast<std::size_t>(kKeyGridColumns))
        throw Error(ErrorKind::BadInput, "a key layout row needs " +
                                             std::to_string(kKeyGridColumns) + " key codes, got " +
                                             std::to_string(keycodes.size()));
    Frame frame = layerRowRequest(KeyCommand::SetKeyLayout, layer, row);
    for (std::size_t col = 0; col < keycodes.size(); ++col) {
        // Each code is checked just before it is stored. One bad code throws, and the partly
        // filled frame is discarded.
        requireKeyCode(keycodes[col]);
        putWord(frame, kRowCodesOffset + col * kWordBytes, keycodes[col]);
    }
    return frame;
}

Frame getKeyCode(int layer, int row, int col) {
    return keyRequest(KeyCommand::GetKeyCode, layer, row, col);
}

Frame setKeyCode(int layer, int row, int col, int keycode) {
    requireKeyCode(keycode);
    Frame frame = keyRequest(KeyCommand::SetKeyCode, layer, row, col);
    putWord(frame, kKeyCodeOffset, keycode);
    return frame;
}

Frame getKeyLayoutStyle(int row) {
    requireKeyRow(row);
    Frame frame = request(KeyCommand::GetKeyLayoutStyle);
    frame[kStyleRowOffset] = lowByte(row);
    return frame;
}

Frame getKeyLayoutDefault(int system, int fn, int row) {
    requireInRange(system, 0, kKeySystemCount - 1, "system");
    requireLayer(fn);
    requireKeyRow(row);
    Frame frame = request(KeyCommand::GetKeyLayoutDefault);
    // The range checks above matter here: an fn above 15 would spill into the system bits.
    frame[kSystemLayerOffset] = lowByte((system << kSystemShift) | fn);
    frame[kRowOffset] = lowByte(row);
    return frame;
}

KeyLayoutRow getKeyLayoutData(const Bytes& answer) {
    requireLength(answer, kRowCodesEnd);
    return {answer[kLayerOffset], answer[kRowOffset],
            toCodes(firstKeyLayoutWords(answer, kRowCodesOffset))};
}

// The answer to a write has the same layout as the answer to a read, so the codes it carries can
// be compared with those sent.
KeyLayoutRow setKeyLayoutData(const Bytes& answer) {
    return getKeyLayoutData(answer);
}

KeyCodeRecord getKeyCodeData(const Bytes& answer) {
    requireLength(answer, kKeyCodeEnd);
    return {answer[kLayerOffset], answer[kRowOffset], answer[kColumnOffset],
            fromLe16(answer[kKeyCodeOffset], answer[kKeyCodeOffset + 1])};
}

KeyCodeRecord setKeyCodeData(const Bytes& answer) {
    return getKeyCodeData(answer);
}

// Entries follow the order of the grid columns. The row and col inside an entry are physical
// positions in key units, not grid indexes, and the grid row that was asked for is not part of the
// result.
std::vector<KeyLayoutStyleEntry> getKeyLayoutStyleData(const Bytes& answer) {
    requireLength(answer, kStyleWordsEnd);
    std::vector<KeyLayoutStyleEntry> entries;
    entries.reserve(kKeyGridColumns);
    for (std::uint16_t word : firstKeyLayoutWords(answer, kStyleWordsOffset))
        entries.push_back(decodeStyleWord(word));
    return entries;
}

KeyLayoutDefaultRow getKeyLayoutDefaultData(const Bytes& answer) {
    requireLength(answer, kRowCodesEnd);
    // A byte of 0x12 splits into system 1 and layer 2.
    const int systemAndLayer = answer[kSystemLayerOffset];
    return {systemAndLayer >> kSystemShift, systemAndLayer & kLayerMask, answer[kRowOffset],
            toCodes(firstKeyLayoutWords(answer, kRowCodesOffset))};
}

std::vector<std::uint16_t> firstKeyLayoutWords(const Bytes& answer, std::size_t offset) {
    // Repeats the decoders' length check so that the function also holds when called directly with
    // another offset.
    requireLength(answer, offset + kKeyGridColumns * kWordBytes);
    const auto first = answer.begin() + static_cast<std::ptrdiff_t>(offset);
    // Exactly 42 bytes are copied out, so anything after the row's last word is ignored.
    return le16Words(Bytes(first, first + kKeyGridColumns * kWordBytes));
}

// For the word 0x2194 the top bits give 4, so row is 1.0; the middle bits give 25, so col is 6.25;
// ratio is 4. Ratio 12 marks a knob and 13 to 15 a screen, and other values leave type at its
// default.
KeyLayoutStyleEntry decodeStyleWord(std::uint16_t word) {
    KeyLayoutStyleEntry entry;
    entry.row = (word >> kStyleRowShift) / kQuarterUnitsPerKey;
    entry.col = ((word >> kStyleColShift) & kStyleColMask) / kQuarterUnitsPerKey;
    entry.ratio = word & kStyleRatioMask;
    if (entry.ratio == kKnobRatio)
        entry.type = "knob";
    else if (entry.ratio >= kFirstScreenRatio)
        entry.type = "screen";
    return entry;
}

AnswerRules answerRules() {
    constexpr AnswerMatch row =
        AnswerMatch::classAndCommand().andEchoing({kLayerOffset, kRowOffset});
    // Adds the column, since answers for two keys in one row would otherwise look alike.
    constexpr AnswerMatch key = row.andEchoing({kColumnOffset});
    // Byte 2 of the default's answer is system x 16 + layer, as asked.
    constexpr AnswerMatch defaultRow =
        AnswerMatch::classAndCommand().andEchoing({kSystemLayerOffset, kRowOffset});
    static constexpr AnswerRule rules[] = {
        {lowByte(valueOf(KeyCommand::GetKeyLayout)), {}, row},
        {lowByte(valueOf(KeyCommand::SetKeyLayout)), {}, row},
        {lowByte(valueOf(KeyCommand::GetKeyCode)), {}, key},
        {lowByte(valueOf(KeyCommand::SetKeyCode)), {}, key},
        {lowByte(valueOf(KeyCommand::GetKeyLayoutDefault)), {}, defaultRow},
    };
    return rules;
}

} // namespace vantrel::keyProtocol
