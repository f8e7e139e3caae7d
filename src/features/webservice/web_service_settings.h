#pragma once

// Where the vendor web service is and the key it wants. Both are settings: an environment
// variable wins over the preferences file; nothing is built into the program. Without an
// address every request fails at once and the program works offline.

#include <QString>

#include <functional>
#include <optional>

namespace vantrel::webservice {

inline constexpr auto kAddressVariable = "VANTREL_SERVICE_URL";
inline constexpr auto kKeyVariable = "VANTREL_SERVICE_KEY";
// The same settings in the preferences file.
inline constexpr auto kAddressPreference = "webServiceAddress";
inline constexpr auto kKeyPreference = "webServiceKey";

struct WebServiceSettings {
    QString address; // origin, e.g. "https://service.example"; empty: no service
    QString apiKey;  // empty: requests carry no key header

    bool hasAddress() const { return !address.isEmpty(); }
};

using SettingLookup = std::function<std::optional<QString>(const QString& name)>;

// Each setting from `environment` when it holds a non-empty value, else from `preference`.
// Surrounding blanks are dropped and a trailing "/" of the address too.
WebServiceSettings resolveSettings(const SettingLookup& environment,
                                   const SettingLookup& preference);
// The process environment as a lookup.
SettingLookup processEnvironment();

} // namespace vantrel::webservice
