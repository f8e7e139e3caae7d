#pragma once

// Seeded random input for the fuzz loops in the test suite. Each loop runs a short, fixed number
// of rounds by default so the suite stays quick; set VANTREL_FUZZ_ITERATIONS to run longer and
// VANTREL_FUZZ_SEED to replay or vary a run (the seed in use is printed when a loop fails).
// Free of Qt: the protocol tests use it too.

#include "protocol/frame.h"

#include <cstdint>
#include <cstdlib>
#include <random>
#include <string>

namespace vantrel::test {

inline std::uint64_t fuzzEnvNumber(const char* name, std::uint64_t fallback) {
    const char* text = std::getenv(name);
    if (text == nullptr || *text == '\0')
        return fallback;
    char* end = nullptr;
    const unsigned long long value = std::strtoull(text, &end, 10);
    return (end != nullptr && *end == '\0') ? value : fallback;
}

// How many rounds a loop runs: its own default unless VANTREL_FUZZ_ITERATIONS says otherwise.
inline std::uint64_t fuzzIterations(std::uint64_t byDefault) {
    return fuzzEnvNumber("VANTREL_FUZZ_ITERATIONS", byDefault);
}

inline std::uint64_t fuzzSeed() { return fuzzEnvNumber("VANTREL_FUZZ_SEED", 20261215); }

// Random bytes shaped like hostile input: mostly short, sometimes long, often starting from a
// valid sample with a few bytes changed, cut short or extended.
class FuzzBytes {
public:
    explicit FuzzBytes(std::uint64_t seed = fuzzSeed()) : m_random(seed) {}

    std::mt19937_64& random() { return m_random; }

    std::size_t below(std::size_t bound) {
        return bound == 0 ? 0 : std::uniform_int_distribution<std::size_t>(0, bound - 1)(m_random);
    }

    std::uint8_t byte() { return static_cast<std::uint8_t>(below(256)); }

    // Entirely random bytes, up to maxSize long.
    Bytes any(std::size_t maxSize) {
        Bytes out(below(maxSize + 1));
        for (auto& b : out)
            b = byte();
        return out;
    }

    // A variant of a valid sample: some bytes replaced, then maybe cut or extended.
    Bytes mutate(const Bytes& sample, std::size_t maxSize) {
        Bytes out = sample;
        const std::size_t changes = 1 + below(4);
        for (std::size_t i = 0; i < changes && !out.empty(); ++i)
            out[below(out.size())] = byte();
        switch (below(4)) {
        case 0:
            out.resize(below(out.size() + 1));
            break;
        case 1:
            while (out.size() < maxSize && below(8) != 0)
                out.push_back(byte());
            break;
        default:
            break;
        }
        return out;
    }

private:
    std::mt19937_64 m_random;
};

} // namespace vantrel::test
