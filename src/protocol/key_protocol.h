#pragma once

#include "protocol/answer_match.h"
#include "protocol/frame.h"
#include "protocol/key_records.h"

#include <cstddef>
#include <cstdint>
#include <vector>

// Messages of command class LayoutAndKey (3): the key map of every layer, single key codes, the
// layout style and the factory defaults. The read and write messages address the system that is
// currently set on the keyboard; only GetKeyLayoutDefault names a system.
namespace vantrel::keyProtocol {

// Throw Error unless the row (and column) lie on the key grid. Every per-key message of the
// other command classes addresses the same grid.
void requireKeyRow(int row);
void requireKeyPosition(int row, int col);

// Builders. Each throws Error when a layer, system, row, column or key code is out of range.
Frame getKeyLayout(int layer, int row);
// `keycodes` must hold exactly 21 codes, column 0 first.
Frame setKeyLayout(int layer, int row, const std::vector<int>& keycodes);
Frame getKeyCode(int layer, int row, int col);
Frame setKeyCode(int layer, int row, int col, int keycode);
Frame getKeyLayoutStyle(int row);
// `system` 0 is Windows, 1 Mac; `fn` the layer 0-3.
Frame getKeyLayoutDefault(int system, int fn, int row);

// Decoders of the answers. Each throws Error when the answer is too short to hold its fields.
KeyLayoutRow getKeyLayoutData(const Bytes& answer);
KeyLayoutRow setKeyLayoutData(const Bytes& answer);
KeyCodeRecord getKeyCodeData(const Bytes& answer);
KeyCodeRecord setKeyCodeData(const Bytes& answer);
std::vector<KeyLayoutStyleEntry> getKeyLayoutStyleData(const Bytes& answer);
KeyLayoutDefaultRow getKeyLayoutDefaultData(const Bytes& answer);

// The first 21 little-endian words from `offset` on: one word per grid column, column 0 first.
// Key-layout answers carry 21 columns and ignore the bytes after them.
std::vector<std::uint16_t> firstKeyLayoutWords(const Bytes& answer, std::size_t offset);

// One style word: bits 15-11 the top edge and bits 10-4 the left edge, both in quarter key
// units, bits 3-0 the size code.
KeyLayoutStyleEntry decodeStyleWord(std::uint16_t word);

// What the answers repeat besides class and sub-command: the layer, row and column they are
// about. The layout-style answer carries only its words, so it is matched by its command.
AnswerRules answerRules();

} // namespace vantrel::keyProtocol
