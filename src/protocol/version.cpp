/*
 * Compares dotted version texts by turning each into four numbers and looking for the first
 * difference, which lets isCheckVersion decide whether a feature's threshold is reached.
 */
#include "protocol/version.h"

#include <array>
#include <charconv>
#include <cstddef>
#include <system_error>

namespace vantrel {

namespace {

constexpr std::size_t kComparedParts = 4;

// The first four parts; missing or non-numeric parts (including ones too large) are 0.
std::array<long long, kComparedParts> versionParts(std::string_view text) {
    std::array<long long, kComparedParts> parts{};
    std::size_t start = 0;
    // The start check ends the loop after the last part and keeps substr in range. A trailing dot
    // leaves start equal to the size, giving an empty part that stays 0.
    for (std::size_t i = 0; i < kComparedParts && start <= text.size(); ++i) {
        std::size_t end = text.find('.', start);
        if (end == std::string_view::npos)
            end = text.size();
        const std::string_view part = text.substr(start, end - start);
        long long value = 0;
        const auto [last, error] = std::from_chars(part.data(), part.data() + part.size(), value);
        // The whole part must be consumed, so "4b" counts as 0 and not as 4.
        if (error == std::errc() && last == part.data() + part.size())
            parts[i] = value;
        start = end + 1;
    }
    return parts;
}

} // namespace

int compareVersion(std::string_view a, std::string_view b) {
    const auto left = versionParts(a);
    const auto right = versionParts(b);
    for (std::size_t i = 0; i < kComparedParts; ++i) {
        if (left[i] != right[i])
            return left[i] > right[i] ? 1 : -1;
    }
    return 0;
}

bool isCheckVersion(std::string_view current, std::string_view threshold) {
    return compareVersion(current, threshold) >= 0;
}

} // namespace vantrel
