#pragma once

namespace vantrel::ui {

// The program's own icon (resources/art/app-icon.svg): the windows' icon, and under the
// application id the desktop entry's and the software centre's once installed.
inline constexpr auto kAppIcon = ":/art/app-icon.svg";

} // namespace vantrel::ui
