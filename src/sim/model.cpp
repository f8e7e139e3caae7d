/*
 * Converts firmware versions between dotted text and four bytes, first number first. The parser
 * throws on malformed text and returns no partial result.
 */
#include "sim/model.h"

#include "protocol/error.h"

#include <charconv>

namespace vantrel::sim {

VersionBytes parseVersionBytes(std::string_view text) {
    VersionBytes version{};
    std::string_view rest = text;
    for (std::size_t i = 0; i < version.size(); ++i) {
        const std::size_t dot = rest.find('.');
        const bool last = i + 1 == version.size();
        // Each number but the last needs a dot after it, and the last must have none: "1.1.5"
        // fails at its third number, "1.1.5.0.2" at its fourth.
        if (last != (dot == std::string_view::npos))
            throw Error(ErrorKind::BadInput, "not a version of four numbers: " + std::string(text));
        const std::string_view part = rest.substr(0, dot);
        unsigned value = 0;
        const auto [end, ec] = std::from_chars(part.data(), part.data() + part.size(), value);
        // The end check refuses trailing characters such as "5a"; the empty check refuses
        // "1..5.0".
        if (part.empty() || ec != std::errc() || end != part.data() + part.size() || value > 255)
            throw Error(ErrorKind::BadInput, "not a version of four numbers: " + std::string(text));
        version[i] = static_cast<std::uint8_t>(value);
        if (!last)
            rest = rest.substr(dot + 1);
    }
    return version;
}

std::string versionText(const VersionBytes& version) {
    std::string text;
    for (std::size_t i = 0; i < version.size(); ++i) {
        if (i > 0)
            text += '.';
        text += std::to_string(version[i]);
    }
    return text;
}

} // namespace vantrel::sim
