#include "sim/higher_key_part.h"

#include "protocol/enums.h"
#include "protocol/error.h"
#include "protocol/higher_key_protocol.h"
#include "protocol/key_records.h"
#include "sim/keyboard_context.h"

namespace vantrel::sim {

namespace hk = higherKeyProtocol;

namespace {

constexpr int kRead = valueOf(enums::ReadWrite::Read);
constexpr int kWrite = valueOf(enums::ReadWrite::Write);
constexpr int kNone = valueOf(enums::HigherKeyMode::NONE);

// Head of every request.
constexpr std::size_t kClassOffset = 0;
constexpr std::size_t kSubCommandOffset = 1;
constexpr std::size_t kRowOffset = 2;
constexpr std::size_t kColOffset = 3;

bool onGrid(int row, int col) {
    return row < kKeyGridRows && col < kKeyGridColumns;
}

// The record in its wire layout, answering `request` (bytes 0-1 echo the request).
Frame answerWith(const Frame& request, const HigherKeyRecord& record) {
    Frame answer = hk::setHigherKeyRecord(record);
    answer[kClassOffset] = request[kClassOffset];
    answer[kSubCommandOffset] = request[kSubCommandOffset];
    return answer;
}

} // namespace

HigherKeyPart::HigherKeyPart(KeyboardState& state) {
    state.resetListeners[commandClass()] = [this](int scope) {
        if (scope == valueOf(enums::RestoreScope::All) ||
            scope == valueOf(enums::RestoreScope::HigherKey))
            resetToFactory();
    };
}

int HigherKeyPart::commandClass() const {
    return valueOf(enums::CommandClass::HigherKey);
}

std::vector<Frame> HigherKeyPart::handle(const Frame& request, KeyboardContext& ctx) {
    const int subCommand = request[kSubCommandOffset];
    if (subCommand != kRead && subCommand != kWrite)
        return {echoFrame(request)};
    if (!onGrid(request[kRowOffset], request[kColOffset]))
        return {request};
    const int profile = ctx.state().profileSlot;
    try {
        return {subCommand == kRead ? read(request, profile) : write(request, profile)};
    } catch (const Error&) {
        // The codec refuses what no keyboard can hold (a pair partner off the grid or the key
        // itself, an unknown SOCD resolution); nothing was stored.
        return {request};
    }
}

std::optional<HigherKeyRecord> HigherKeyPart::recordAt(int profile, int row, int col) const {
    const auto records = m_profiles.find(profile);
    if (records == m_profiles.end())
        return std::nullopt;
    const auto record = records->second.find({row, col});
    if (record == records->second.end())
        return std::nullopt;
    return record->second;
}

void HigherKeyPart::resetToFactory() {
    m_profiles.clear();
}

Frame HigherKeyPart::read(const Frame& request, int profile) const {
    const int row = request[kRowOffset];
    const int col = request[kColOffset];
    return answerWith(request, recordAt(profile, row, col).value_or(HigherKeyRecord{row, col, {}}));
}

Frame HigherKeyPart::write(const Frame& request, int profile) {
    const std::optional<HigherKeyRecord> record = hk::higherKeyUnpackData(toBytes(request));
    if (!record) // a type the keyboard does not know
        return request;
    const Frame answer = answerWith(request, *record);
    const Position position{record->row, record->col};
    if (record->mode() == kNone) {
        m_profiles[profile].erase(position);
        return answer;
    }
    // Kept as the answer reports it, so the stored record and every later read agree (the two
    // bits of the DKS span 2-3 are stored together).
    m_profiles[profile][position] = *hk::higherKeyUnpackData(toBytes(answer));
    return answer;
}

} // namespace vantrel::sim
