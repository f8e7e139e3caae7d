// Where the service address and key come from, and how keyboards are named to the service.

#include "features/webservice/web_service_client.h"
#include "features/webservice/web_service_settings.h"

#include <QMap>
#include <gtest/gtest.h>

namespace vantrel::webservice {
namespace {

// Checks which source supplies the address and key, and how ids are written for the service. Each
// lookup made here keeps its own copy of the map and tells a missing name (nullopt) from one set
// to empty text, and the first test needs that difference.
SettingLookup lookupIn(QMap<QString, QString> values) {
    return [values](const QString& name) -> std::optional<QString> {
        if (!values.contains(name))
            return std::nullopt;
        return values.value(name);
    };
}

TEST(WebServiceSettings, EnvironmentWinsOverPreferencesWhenItHoldsAValue) {
    const auto preferences =
        lookupIn({{kAddressPreference, " https://prefs.example/ "}, {kKeyPreference, "PREFKEY"}});
    // The variable exists but is empty, so the preference is used; its outer blanks and final
    // slash are removed.
    const auto fromPrefs = resolveSettings(lookupIn({{kAddressVariable, ""}}), preferences);
    EXPECT_EQ(fromPrefs.address, "https://prefs.example");
    EXPECT_EQ(fromPrefs.apiKey, "PREFKEY");

    const auto fromEnv = resolveSettings(
        lookupIn({{kAddressVariable, "https://env.example"}, {kKeyVariable, "ENVKEY"}}),
        preferences);
    EXPECT_EQ(fromEnv.address, "https://env.example");
    EXPECT_EQ(fromEnv.apiKey, "ENVKEY");

    const auto none = resolveSettings(lookupIn({}), lookupIn({}));
    EXPECT_FALSE(none.hasAddress());
    EXPECT_TRUE(none.apiKey.isEmpty());
}

TEST(WebServiceSettings, KeyboardIdsAreLowerCaseHexWithLeadingZeros) {
    // Board ids are padded to eight digits and USB ids to four, so 0x0A becomes 000a.
    EXPECT_EQ(boardIdParameter(0x380001), "00380001");
    EXPECT_EQ(boardIdParameter(0xABCDEF12u), "abcdef12");
    EXPECT_EQ(usbIdParameter(0x1234), "1234");
    EXPECT_EQ(usbIdParameter(0x0A), "000a");
}

} // namespace
} // namespace vantrel::webservice
