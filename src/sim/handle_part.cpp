/*
 * Answers the gamepad-mode requests and switches the USB ids the keyboard shows. A read packs the
 * model's gamepad facts and the current mode into one frame; a setting is echoed whether or not it
 * was accepted, so only a later read shows the result. The mode itself is kept in this part, while
 * the ids on the bus belong to the shared state's descriptor and change in the callback passed to
 * leaveAndRejoin.
 */
#include "sim/handle_part.h"

#include "protocol/enums.h"
#include "sim/answer_frames.h"
#include "sim/keyboard_context.h"
#include "sim/rejoin.h"

#include <algorithm>
#include <utility>

namespace vantrel::sim {

namespace {

constexpr int kRead = valueOf(enums::HandleCommand::Read);
constexpr int kSetting = valueOf(enums::HandleCommand::Setting);
constexpr int kClose = valueOf(enums::HandleSwitch::Close);
constexpr int kXboxStyle = 1;
constexpr int kClassicStyle = 2;

// Setting request.
constexpr std::size_t kStyleOffset = 2;

// State answer.
constexpr std::size_t kFlagsOffset = 2;
constexpr std::uint8_t kXboxSupportedBit = 1U << 0;
constexpr std::uint8_t kClassicSupportedBit = 1U << 1;
// A model with both styles and the mode switched on reports 0x01 | 0x02 | 0x80 = 0x83.
constexpr std::uint8_t kEnabledBit = 1U << 7;
constexpr std::size_t kModeOffset = 3;
constexpr std::size_t kXVidOffset = 4; // each id 16 bits, little-endian
constexpr std::size_t kXPidOffset = 6;
constexpr std::size_t kNVidOffset = 8;
constexpr std::size_t kNPidOffset = 10;

} // namespace

int HandlePart::commandClass() const {
    return valueOf(enums::CommandClass::Handle);
}

bool HandlePart::supports(int style) const {
    return (style == kXboxStyle && m_facts.xboxSupported) ||
           (style == kClassicStyle && m_facts.classicSupported);
}

std::vector<Frame> HandlePart::handle(const Frame& request, KeyboardContext& ctx) {
    switch (request[1]) {
    case kRead:
        return state(request);
    case kSetting:
        setting(request[kStyleOffset], ctx);
        return {echoFrame(request)};
    default:
        return {echoFrame(request)};
    }
}

std::vector<Frame> HandlePart::state(const Frame& request) const {
    Frame answer = echoFrame(request);
    std::uint8_t flags = 0;
    if (m_facts.xboxSupported)
        flags |= kXboxSupportedBit;
    if (m_facts.classicSupported)
        flags |= kClassicSupportedBit;
    if (m_enabled)
        flags |= kEnabledBit;
    answer[kFlagsOffset] = flags;
    answer[kModeOffset] = static_cast<std::uint8_t>(m_mode);
    putWord(answer, kXVidOffset, static_cast<std::uint16_t>(m_facts.xVid));
    putWord(answer, kXPidOffset, static_cast<std::uint16_t>(m_facts.xPid));
    putWord(answer, kNVidOffset, static_cast<std::uint16_t>(m_facts.nVid));
    putWord(answer, kNPidOffset, static_cast<std::uint16_t>(m_facts.nPid));
    return {answer};
}

void HandlePart::setting(int style, KeyboardContext& ctx) {
    // Close gets through even on a model without gamepad support; a style the model lacks leaves
    // mode, flag and descriptor as they were.
    if (style != kClose && !supports(style))
        return;
    const bool enable = style != kClose;
    // Closing keeps m_mode, so a read still names the last style while the enabled bit is clear.
    if (enable)
        m_mode = style;
    m_enabled = enable;

    // The keyboard re-enumerates only when the ids it presents change.
    std::pair<int, int> ids{ctx.model().descriptor.vendorId, ctx.model().descriptor.productId};
    if (enable)
        ids = style == kXboxStyle ? std::pair{m_facts.xVid, m_facts.xPid}
                                  : std::pair{m_facts.nVid, m_facts.nPid};
    // Compared with the descriptor on the bus, not with m_mode, so choosing the style already
    // shown causes no second absence.
    const Descriptor& shown = ctx.state().descriptor;
    if (ids == std::pair{shown.vendorId, shown.productId})
        return;
    leaveAndRejoin(ctx, kRejoinMs, [&ctx, ids] {
        ctx.state().descriptor.vendorId = ids.first;
        ctx.state().descriptor.productId = ids.second;
    });
}

} // namespace vantrel::sim
