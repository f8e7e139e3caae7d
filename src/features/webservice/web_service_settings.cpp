/*
 * Resolves the service address and key by asking two lookups in turn, the environment first and
 * the preferences second. An empty result is a normal outcome, not an error, so callers test for
 * it.
 */
#include "features/webservice/web_service_settings.h"

#include <QtGlobal>

namespace vantrel::webservice {

namespace {

// Blanks are trimmed before the emptiness test, so a variable holding only spaces falls through to
// the preference.
QString firstNonEmpty(const SettingLookup& environment, const SettingLookup& preference,
                      const QString& variable, const QString& preferenceKey) {
    for (const auto& [lookup, name] :
         {std::pair{&environment, variable}, std::pair{&preference, preferenceKey}}) {
        // An empty std::function throws when called, so a lookup that was not supplied is passed
        // over.
        if (!*lookup)
            continue;
        const QString value = (*lookup)(name).value_or(QString()).trimmed();
        if (!value.isEmpty())
            return value;
    }
    return {};
}

} // namespace

WebServiceSettings resolveSettings(const SettingLookup& environment,
                                   const SettingLookup& preference) {
    WebServiceSettings settings;
    settings.address = firstNonEmpty(environment, preference, QString::fromLatin1(kAddressVariable),
                                     QString::fromLatin1(kAddressPreference));
    // Slashes go only after the source is chosen: an environment value of "/" becomes empty
    // without falling back to the preference.
    while (settings.address.endsWith(QLatin1Char('/')))
        settings.address.chop(1);
    settings.apiKey = firstNonEmpty(environment, preference, QString::fromLatin1(kKeyVariable),
                                    QString::fromLatin1(kKeyPreference));
    return settings;
}

SettingLookup processEnvironment() {
    return [](const QString& name) -> std::optional<QString> {
        if (!qEnvironmentVariableIsSet(name.toLatin1().constData()))
            return std::nullopt;
        return qEnvironmentVariable(name.toLatin1().constData());
    };
}

} // namespace vantrel::webservice
