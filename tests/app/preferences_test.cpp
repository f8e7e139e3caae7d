/*
 * Checks the typed preferences against the text the stores hold under them. File-backed tests
 * cover what reaches the settings file and what is read back from it, while the others use a
 * memory store. Several tests write raw text past the setters, to show how the getters treat
 * values that no setter would produce.
 */
#include "app/preferences.h"

#include <QSettings>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace vantrel {
namespace {

TEST(PreferencesTest, SettingsFileKeepsExactlyTheKeysWritten) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString file = dir.filePath(QStringLiteral("Vantrel.ini"));
    {
        // The inner scope destroys the first store and its preferences, so the checks below run
        // through objects that never saw the setters.
        SettingsPreferenceStore store(file);
        Preferences preferences(store);
        EXPECT_EQ(preferences.heartbeat(), std::nullopt);
        preferences.setHeartbeat(1'760'000'000'123);
        preferences.setDeviceState(
            QStringLiteral(R"({"currentDevice":{"vendorId":13652,"productId":13571}})"));
        preferences.setLocale(QStringLiteral("en_US"));
        preferences.setMacroDefaultDelay(25);
    }
    // A later run (a fresh store on the same file) reads everything back.
    SettingsPreferenceStore store(file);
    Preferences preferences(store);
    EXPECT_EQ(preferences.heartbeat(), 1'760'000'000'123);
    EXPECT_EQ(preferences.deviceState(),
              QStringLiteral(R"({"currentDevice":{"vendorId":13652,"productId":13571}})"));
    EXPECT_EQ(preferences.locale(), QStringLiteral("en_US"));
    EXPECT_EQ(preferences.macroDefaultDelay(), 25);
    preferences.clearHeartbeat();

    // Reads the file without the preference classes, so the key names themselves are checked.
    // Renaming a key would leave values saved under the old name unread. The heartbeat is absent
    // because clearHeartbeat removes its key instead of writing a blank value.
    QSettings raw(file, QSettings::IniFormat);
    QStringList keys = raw.allKeys();
    keys.sort();
    EXPECT_EQ(keys,
              (QStringList{QStringLiteral("device"), QStringLiteral("macroBatchEditTimeValue"),
                           QStringLiteral("zendra-starter-locale")}));
}

// The accepted range is 1 to 32767. Both ends are tested with their outside neighbours, 0 and
// 32768, which give 10 just as text that is no number does. A null row writes nothing and so
// stands for a missing key.
TEST(PreferencesTest, MacroDefaultDelayFallsBackToTenOutsideItsRange) {
    const struct {
        const char* stored;
        int delay;
    } rows[] = {{nullptr, 10}, {"1", 1},   {"32767", 32767}, {"0", 10},
                {"32768", 10}, {"-5", 10}, {"abc", 10},      {"", 10}};
    for (const auto& row : rows) {
        // A fresh store for each row keeps one row's text from reaching the next.
        MemoryPreferenceStore store;
        if (row.stored)
            store.writeText(prefkeys::kMacroDefaultDelay, QString::fromLatin1(row.stored));
        EXPECT_EQ(Preferences(store).macroDefaultDelay(), row.delay)
            << (row.stored ? row.stored : "(none)");
    }
}

TEST(PreferencesTest, AnalyticsStaysOffUntilTurnedOn) {
    MemoryPreferenceStore store;
    Preferences preferences(store);
    EXPECT_FALSE(preferences.analyticsEnabled());
    EXPECT_EQ(preferences.analyticsMeasurementId(), QString());
    // Written directly, because the setter takes a bool and could not store such a text.
    store.writeText(prefkeys::kAnalyticsEnabled, QStringLiteral("yes"));
    EXPECT_FALSE(preferences.analyticsEnabled()) << "only an explicit true turns it on";
    preferences.setAnalyticsEnabled(true);
    EXPECT_TRUE(preferences.analyticsEnabled());
    preferences.setAnalyticsEnabled(false);
    EXPECT_FALSE(preferences.analyticsEnabled());
}

TEST(PreferencesTest, QuickLoadStaysOffUntilChosen) {
    MemoryPreferenceStore store;
    Preferences preferences(store);
    EXPECT_FALSE(preferences.quickLoad());
    store.writeText(prefkeys::kQuickLoad, QStringLiteral("1"));
    EXPECT_FALSE(preferences.quickLoad()) << "only an explicit true chooses it";
    preferences.setQuickLoad(true);
    EXPECT_TRUE(preferences.quickLoad());
    // Pins the stored form: the setter must write the same word that the getter accepts, or the
    // choice would be lost on the next read.
    EXPECT_EQ(store.readText(prefkeys::kQuickLoad), QStringLiteral("true"));
}

TEST(PreferencesTest, LoadSizesKeepEveryKindAndSkipWhatIsNotACount) {
    MemoryPreferenceStore store;
    Preferences preferences(store);
    EXPECT_TRUE(preferences.loadSizes().isEmpty());
    store.writeText(prefkeys::kLoadSizes, QStringLiteral("not json"));
    EXPECT_TRUE(preferences.loadSizes().isEmpty());
    // These writes start from the unreadable text left above, so setLoadSize must replace it with
    // a valid object. The second write for "a" overwrites 816 with 820 and leaves "b" alone.
    preferences.setLoadSize(QStringLiteral("a"), 816);
    preferences.setLoadSize(QStringLiteral("b"), 247);
    preferences.setLoadSize(QStringLiteral("a"), 820);
    EXPECT_EQ(preferences.loadSizes(),
              (QHash<QString, int>{{QStringLiteral("a"), 820}, {QStringLiteral("b"), 247}}));
    // Bad entries are dropped one by one: the text under "b" and the negative number under "c" go,
    // while "a" survives.
    store.writeText(prefkeys::kLoadSizes, QStringLiteral(R"({"a": 816, "b": "x", "c": -3})"));
    EXPECT_EQ(preferences.loadSizes(), (QHash<QString, int>{{QStringLiteral("a"), 816}}));
}

TEST(PreferencesTest, WebServiceSettingsComeFromTheFileUnlessTheEnvironmentSetsThem) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString file = dir.filePath(QStringLiteral("Vantrel.ini"));
    {
        // The scope ends the raw settings object, which writes its values out before the store
        // opens the file.
        QSettings raw(file, QSettings::IniFormat);
        raw.setValue(QStringLiteral("webServiceAddress"), QStringLiteral("https://kb.example/"));
        raw.setValue(QStringLiteral("webServiceKey"), QStringLiteral("FILEKEY"));
    }
    SettingsPreferenceStore store(file);
    const Preferences preferences(store);
    // The environment is passed in as a lookup function, so the test neither reads nor changes the
    // variables of the real process.
    const auto noEnvironment = [](const QString&) { return std::optional<QString>(); };
    const auto fromFile = preferences.webServiceSettings(noEnvironment);
    // The trailing slash of the stored address is removed on reading.
    EXPECT_EQ(fromFile.address, QStringLiteral("https://kb.example"));
    EXPECT_EQ(fromFile.apiKey, QStringLiteral("FILEKEY"));

    const auto environment = [](const QString& name) -> std::optional<QString> {
        if (name == QLatin1String(webservice::kKeyVariable))
            return QStringLiteral("ENVKEY");
        return std::nullopt;
    };
    // Each setting is decided separately: the key comes from the environment, while the address,
    // which has no variable here, still comes from the file.
    const auto mixed = preferences.webServiceSettings(environment);
    EXPECT_EQ(mixed.address, QStringLiteral("https://kb.example"));
    EXPECT_EQ(mixed.apiKey, QStringLiteral("ENVKEY"));
}

} // namespace
} // namespace vantrel
