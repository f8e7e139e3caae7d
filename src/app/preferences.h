#pragma once

// What the program remembers between runs: a small text key/value store (Qt settings in the
// user's configuration folder) and the few keys the program uses.

#include "app/i18n/key_value_store.h"
#include "features/webservice/web_service_settings.h"

#include <QHash>
#include <QString>

#include <memory>
#include <optional>

class QSettings;

namespace vantrel {

namespace prefkeys {
// Single-instance heartbeat: milliseconds since the epoch, in decimal.
inline constexpr auto kHeartbeat = "vexo-web-running";
// The `device` store's persisted part: {"currentDevice": {"vendorId": …, "productId": …}}.
inline constexpr auto kDevice = "device";
// The chosen interface language (same key the message catalogue uses).
inline constexpr auto kLocale = "zendra-starter-locale";
// The macro editor's default delay in milliseconds.
inline constexpr auto kMacroDefaultDelay = "macroBatchEditTimeValue";
// Whether the web analytics script may load at all (off unless the user turns it on), and the
// measurement id it would report under.
inline constexpr auto kAnalyticsEnabled = "analyticsEnabled";
inline constexpr auto kAnalyticsMeasurementId = "analyticsMeasurementId";
// Whether a keyboard's data is read with the quick load ("true") or the full one.
inline constexpr auto kQuickLoad = "quickLoad";
// How many exchanges the last complete load of each kind of keyboard took: a JSON object.
inline constexpr auto kLoadSizes = "loadSizes";
} // namespace prefkeys

// Texts by key. Implementations swallow storage failures: a preference that cannot be read is
// simply absent, one that cannot be written is lost.
class PreferenceStore : public i18n::KeyValueStore {
public:
    virtual void removeText(const QString& key) = 0;
};

// Qt settings (organisation and application "Vantrel") in the user's configuration folder, or in
// an explicit file (tests, several profiles). Reads see what other processes wrote last.
class SettingsPreferenceStore final : public PreferenceStore {
public:
    SettingsPreferenceStore();
    explicit SettingsPreferenceStore(const QString& iniFile);
    ~SettingsPreferenceStore() override;

    std::optional<QString> readText(const QString& key) const override;
    void writeText(const QString& key, const QString& value) override;
    void removeText(const QString& key) override;

    // The settings file; the single-instance lock file lives beside it.
    QString fileName() const;

private:
    std::unique_ptr<QSettings> m_settings;
};

class MemoryPreferenceStore final : public PreferenceStore {
public:
    std::optional<QString> readText(const QString& key) const override;
    void writeText(const QString& key, const QString& value) override { m_values[key] = value; }
    void removeText(const QString& key) override { m_values.remove(key); }

private:
    QHash<QString, QString> m_values;
};

// Typed access to the keys above.
class Preferences {
public:
    explicit Preferences(PreferenceStore& store) : m_store(store) {}
    PreferenceStore& store() { return m_store; }

    // Nothing when the key is absent or does not hold a whole number.
    std::optional<qint64> heartbeat() const;
    void setHeartbeat(qint64 epochMs);
    void clearHeartbeat();

    // The raw JSON of the last keyboard shown on the device page.
    std::optional<QString> deviceState() const;
    void setDeviceState(const QString& json);

    std::optional<QString> locale() const;
    void setLocale(const QString& code);

    static constexpr int kDefaultMacroDelay = 10;
    static constexpr int kMinMacroDelay = 1;
    static constexpr int kMaxMacroDelay = 32767;
    // The stored value when it is a number in 1..32767, else 10.
    int macroDefaultDelay() const;
    void setMacroDefaultDelay(int ms);

    bool analyticsEnabled() const; // false unless stored as "true"
    void setAnalyticsEnabled(bool enabled);
    bool quickLoad() const; // false unless stored as "true"
    void setQuickLoad(bool quick);
    // Entries that are not whole numbers are left out.
    QHash<QString, int> loadSizes() const;
    void setLoadSize(const QString& kind, int exchanges);

    QString analyticsMeasurementId() const; // empty when none
    void setAnalyticsMeasurementId(const QString& id);

    // The vendor web service's address and key: the environment's VANTREL_SERVICE_URL and
    // VANTREL_SERVICE_KEY when set, else "webServiceAddress" and "webServiceKey" here.
    webservice::WebServiceSettings webServiceSettings(
        const webservice::SettingLookup& environment = webservice::processEnvironment()) const;

private:
    PreferenceStore& m_store;
};

} // namespace vantrel
