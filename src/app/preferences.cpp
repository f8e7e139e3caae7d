/*
 * Keeps the program's settings as texts by key and turns them into numbers, flags and JSON objects
 * on the way out. Preferences holds no copy of a value: its getters read the store anew and its
 * setters write straight through. Setters do not check what they are given; the numeric getters
 * check the text they read and answer with nothing or a default when it does not fit.
 */
#include "app/preferences.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QSettings>

#include <cmath>

namespace vantrel {

namespace {
constexpr auto kOrganisation = "Vantrel";
constexpr auto kApplication = "Vantrel";
constexpr auto kTrue = "true";
constexpr auto kFalse = "false";
} // namespace

SettingsPreferenceStore::SettingsPreferenceStore()
    : m_settings(std::make_unique<QSettings>(QSettings::IniFormat, QSettings::UserScope,
                                             kOrganisation, kApplication)) {}

SettingsPreferenceStore::SettingsPreferenceStore(const QString& iniFile)
    : m_settings(std::make_unique<QSettings>(iniFile, QSettings::IniFormat)) {}

// Defined here because the header only forward-declares QSettings, and unique_ptr needs the
// complete type to delete it.
SettingsPreferenceStore::~SettingsPreferenceStore() = default;

std::optional<QString> SettingsPreferenceStore::readText(const QString& key) const {
    // Another running copy may have written since we last looked.
    m_settings->sync();
    const QVariant value = m_settings->value(key);
    // Invalid means the key is absent; a stored empty text is valid and comes back as an empty
    // string.
    if (!value.isValid())
        return std::nullopt;
    return value.toString();
}

void SettingsPreferenceStore::writeText(const QString& key, const QString& value) {
    m_settings->setValue(key, value);
    // QSettings would otherwise write later, from the event loop; syncing now lets another running
    // copy see the value at its next read.
    m_settings->sync();
}

void SettingsPreferenceStore::removeText(const QString& key) {
    m_settings->remove(key);
    m_settings->sync();
}

QString SettingsPreferenceStore::fileName() const {
    return m_settings->fileName();
}

std::optional<QString> MemoryPreferenceStore::readText(const QString& key) const {
    const auto it = m_values.constFind(key);
    return it == m_values.cend() ? std::nullopt : std::optional<QString>(*it);
}

std::optional<qint64> Preferences::heartbeat() const {
    const auto text = m_store.readText(prefkeys::kHeartbeat);
    if (!text)
        return std::nullopt;
    bool ok = false;
    const double value = text->trimmed().toDouble(&ok);
    if (!ok || !std::isfinite(value))
        return std::nullopt;
    return static_cast<qint64>(value);
}

void Preferences::setHeartbeat(qint64 epochMs) {
    m_store.writeText(prefkeys::kHeartbeat, QString::number(epochMs));
}

void Preferences::clearHeartbeat() {
    m_store.removeText(prefkeys::kHeartbeat);
}

std::optional<QString> Preferences::deviceState() const {
    return m_store.readText(prefkeys::kDevice);
}

void Preferences::setDeviceState(const QString& json) {
    m_store.writeText(prefkeys::kDevice, json);
}

std::optional<QString> Preferences::locale() const {
    return m_store.readText(prefkeys::kLocale);
}

void Preferences::setLocale(const QString& code) {
    m_store.writeText(prefkeys::kLocale, code);
}

int Preferences::macroDefaultDelay() const {
    const auto text = m_store.readText(prefkeys::kMacroDefaultDelay);
    if (!text)
        return kDefaultMacroDelay;
    bool ok = false;
    const double value = text->trimmed().toDouble(&ok);
    // The range is checked before the fraction is cut: "0.5" and "40000" give the default 10,
    // while "12.9" gives 12.
    if (!ok || value < kMinMacroDelay || value > kMaxMacroDelay)
        return kDefaultMacroDelay;
    return static_cast<int>(value);
}

void Preferences::setMacroDefaultDelay(int ms) {
    m_store.writeText(prefkeys::kMacroDefaultDelay, QString::number(ms));
}

bool Preferences::analyticsEnabled() const {
    // Only the exact text "true" switches this on; "1" or "True" read as off.
    return m_store.readText(prefkeys::kAnalyticsEnabled).value_or(kFalse) == kTrue;
}

void Preferences::setAnalyticsEnabled(bool enabled) {
    m_store.writeText(prefkeys::kAnalyticsEnabled, enabled ? kTrue : kFalse);
}

bool Preferences::quickLoad() const {
    return m_store.readText(prefkeys::kQuickLoad).value_or(kFalse) == kTrue;
}

void Preferences::setQuickLoad(bool quick) {
    m_store.writeText(prefkeys::kQuickLoad, quick ? kTrue : kFalse);
}

namespace {
// The object stored as JSON text under `key`; empty when absent or not an object.
QJsonObject jsonObjectAt(const PreferenceStore& store, const char* key) {
    return QJsonDocument::fromJson(store.readText(QString::fromLatin1(key)).value_or(QString()).toUtf8())
        .object();
}
} // namespace

QHash<QString, int> Preferences::loadSizes() const {
    const QJsonObject stored = jsonObjectAt(m_store, prefkeys::kLoadSizes);
    QHash<QString, int> sizes;
    // toInt(-1) answers -1 for a fraction or a number too large for int, so one comparison drops
    // those along with zero and negatives: of {"a": 420, "b": 12.5, "c": 0} only "a" remains.
    for (auto it = stored.begin(); it != stored.end(); ++it)
        if (it.value().isDouble() && it.value().toInt(-1) > 0)
            sizes.insert(it.key(), it.value().toInt());
    return sizes;
}

void Preferences::setLoadSize(const QString& kind, int exchanges) {
    // All kinds share one key, so the whole object is read, changed and written back; the other
    // kinds keep their entries. Stored text that is not a JSON object is replaced by an object
    // holding just this entry.
    QJsonObject stored = jsonObjectAt(m_store, prefkeys::kLoadSizes);
    stored.insert(kind, exchanges);
    m_store.writeText(prefkeys::kLoadSizes,
                      QString::fromUtf8(QJsonDocument(stored).toJson(QJsonDocument::Compact)));
}

QString Preferences::analyticsMeasurementId() const {
    return m_store.readText(prefkeys::kAnalyticsMeasurementId).value_or(QString());
}

void Preferences::setAnalyticsMeasurementId(const QString& id) {
    m_store.writeText(prefkeys::kAnalyticsMeasurementId, id);
}

webservice::WebServiceSettings
Preferences::webServiceSettings(const webservice::SettingLookup& environment) const {
    // The lambda reads the store only when asked for a key, and it captures this, so it must not
    // be used after this object is gone.
    return webservice::resolveSettings(
        environment, [this](const QString& key) { return m_store.readText(key); });
}

} // namespace vantrel
