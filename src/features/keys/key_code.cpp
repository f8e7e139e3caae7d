/*
 * Translates between key kinds and their text names through one table read in both directions, and
 * picks out the kinds drawn as glyphs.
 */
#include "features/keys/key_code.h"

#include <array>
#include <utility>

namespace vantrel::keys {
namespace {

// A new KeyKind needs a row here, or kindName returns an empty view for it and kindFromName cannot
// yield it.
constexpr std::array<std::pair<KeyKind, std::string_view>, 10> kKindNames{{
    {KeyKind::Special, "special"},
    {KeyKind::Basic, "basic"},
    {KeyKind::System, "system"},
    {KeyKind::Media, "media"},
    {KeyKind::Mouse, "mouse"},
    {KeyKind::Control, "control"},
    {KeyKind::Light, "light"},
    {KeyKind::TriMode, "triMode"},
    {KeyKind::Macro, "macro"},
    {KeyKind::Game, "game"},
}};

} // namespace

std::string_view kindName(KeyKind kind) {
    for (const auto& [k, name] : kKindNames)
        if (k == kind)
            return name;
    return {};
}

// Matches the spelling exactly, so "triMode" is found and "trimode" gives nothing.
std::optional<KeyKind> kindFromName(std::string_view name) {
    for (const auto& [kind, n] : kKindNames)
        if (n == name)
            return kind;
    return std::nullopt;
}

bool isIconKind(KeyKind kind) {
    switch (kind) {
    case KeyKind::Media:
    case KeyKind::Light:
    case KeyKind::Control:
    case KeyKind::Mouse:
    case KeyKind::Game:
        return true;
    default:
        return false;
    }
}

} // namespace vantrel::keys
