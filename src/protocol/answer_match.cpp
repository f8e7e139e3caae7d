/*
 * Decides which report answers a request by comparing selected bytes of the two. A lookup goes
 * from the request's class byte to that codec's rules, then to the sub-command and optional
 * selector, and yields a byte mask. The mask is then applied to incoming reports, and a request
 * that no rule covers gets the class and sub-command mask.
 */
#include "protocol/answer_match.h"

#include "protocol/displayer_protocol.h"
#include "protocol/enums.h"
#include "protocol/global_setting_protocol.h"
#include "protocol/handle_protocol.h"
#include "protocol/higher_key_protocol.h"
#include "protocol/key_protocol.h"
#include "protocol/lighting_protocol.h"
#include "protocol/macro_protocol.h"
#include "protocol/performance_protocol.h"
#include "protocol/upgrade_protocol.h"

namespace vantrel {

namespace {

using enums::CommandClass;

// The command classes whose codecs declare answers other than the usual one.
struct ClassRules {
    CommandClass commandClass;
    AnswerRules (*rules)();
};

constexpr ClassRules kDeclaredRules[] = {
    {CommandClass::Global, globalSettingProtocol::answerRules},
    {CommandClass::LayoutAndKey, keyProtocol::answerRules},
    {CommandClass::Performance, performanceProtocol::answerRules},
    {CommandClass::Lighting, lightingProtocol::answerRules},
    {CommandClass::HigherKey, higherKeyProtocol::answerRules},
    {CommandClass::Macro, macroProtocol::answerRules},
    {CommandClass::FirmwareUpgrade, upgradeProtocol::answerRules},
    {CommandClass::Displayer, displayerProtocol::answerRules},
    {CommandClass::Handle, handleProtocol::answerRules},
};

} // namespace

// With `leading` 1 and the usual mask, request bytes 0 and 1 are compared with report bytes 1 and
// 2. A report too short to hold a selected byte is refused. An empty mask accepts any report of at
// least `leading` bytes.
bool AnswerMatch::accepts(const Frame& request, const Bytes& report, std::size_t leading) const {
    if (report.size() < leading)
        return false;
    for (std::size_t offset = 0; offset < request.size(); ++offset) {
        if ((m_echoed >> offset & 1U) == 0)
            continue;
        const std::size_t at = leading + offset;
        if (at >= report.size() || report[at] != request[offset])
            return false;
    }
    return true;
}

AnswerMatch answerMatchFor(const Frame& request) {
    for (const ClassRules& declared : kDeclaredRules) {
        if (request[kAnswerClassOffset] != valueOf(declared.commandClass))
            continue;
        for (const AnswerRule& rule : declared.rules()) {
            if (rule.command != request[kAnswerCommandOffset])
                continue;
            if (rule.selector && *rule.selector != request[kAnswerSelectorOffset])
                continue;
            // The first fitting rule wins, so a codec must list a rule with a selector before a
            // rule without one for the same sub-command.
            return rule.match;
        }
    }
    return AnswerMatch::classAndCommand();
}

} // namespace vantrel
