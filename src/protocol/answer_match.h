#pragma once

// Which input report is the answer to a request. Frames carry no request id, but an answer
// repeats its request's class and sub-command, and addressed messages repeat their addressing
// fields (layer, row, column, macro slot, page…). Each codec declares, next to its builders,
// what its answers repeat; the device link takes a report as an answer only when those bytes
// agree, so a report the keyboard sends of its own accord, or a late answer to an earlier
// request, is never paired with the request that waits.

#include "protocol/frame.h"

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <optional>
#include <span>

namespace vantrel {

inline constexpr std::size_t kAnswerClassOffset = 0;
inline constexpr std::size_t kAnswerCommandOffset = 1;
inline constexpr std::size_t kAnswerSelectorOffset = 2;

class AnswerMatch {
public:
    // The answer repeats the request's bytes at these offsets (within the first 64).
    static constexpr AnswerMatch echoing(std::initializer_list<std::size_t> offsets) {
        AnswerMatch match;
        for (std::size_t offset : offsets)
            match.m_echoed |= std::uint64_t{1} << offset;
        return match;
    }
    // The usual answer: class and sub-command repeated.
    static constexpr AnswerMatch classAndCommand() {
        return echoing({kAnswerClassOffset, kAnswerCommandOffset});
    }
    // Answers that are not examined: the first report after the write is taken, whatever it
    // holds.
    static constexpr AnswerMatch byArrival() { return AnswerMatch(); }
    // The same, plus the request's bytes at these offsets.
    constexpr AnswerMatch andEchoing(std::initializer_list<std::size_t> offsets) const {
        AnswerMatch match = echoing(offsets);
        match.m_echoed |= m_echoed;
        return match;
    }

    constexpr bool isByArrival() const { return m_echoed == 0; }
    // Whether `report` can be the answer to `request`. `leading` counts the bytes an interface
    // puts before the answer (they are not compared).
    bool accepts(const Frame& request, const Bytes& report, std::size_t leading = 0) const;

    constexpr bool operator==(const AnswerMatch&) const = default;

private:
    std::uint64_t m_echoed = 0; // bit i: answer byte i repeats request byte i
};

// One declared exception to the usual answer of a command class.
struct AnswerRule {
    std::uint8_t command;                 // the request's sub-command (byte 1)
    std::optional<std::uint8_t> selector; // only requests with this byte 2, when given
    AnswerMatch match;
};
using AnswerRules = std::span<const AnswerRule>;

// What the answer to `request` must repeat: the rule its class's codec declares for it, or class
// and sub-command.
AnswerMatch answerMatchFor(const Frame& request);

} // namespace vantrel
