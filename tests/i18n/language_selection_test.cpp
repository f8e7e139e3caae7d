// Choosing the interface language: detection from the system, the remembered choice, switching.

#include "app/i18n/i18n.h"

#include <QStringList>
#include <gtest/gtest.h>

namespace vantrel::i18n {
namespace {

// Follows the language choice through MessageCatalogue and an in-memory store. start() takes the
// remembered locale if there is one and otherwise detects it from the system language and stores
// the result; changeLocale() switches, announces and stores. Each test builds its own store and
// catalogue, so no choice carries over. Where announcements are checked, the point at which
// recordChanges() is called decides whether the one from start() is included.
const QString kStorageKey = QString::fromLatin1(kLocaleStorageKey);

// Records the locales announced by localeChanged.
QStringList& recordChanges(MessageCatalogue& catalogue, QStringList& seen) {
    // The functor is connected without a receiver, so it runs directly inside the emission and
    // needs no event loop. It holds a reference, so the list has to exist for as long as locales
    // are changed.
    QObject::connect(&catalogue, &MessageCatalogue::localeChanged,
                     [&seen](const QString& locale) { seen.append(locale); });
    return seen;
}

struct DetectionRow {
    const char* systemLanguage;
    const char* locale;
    const char* connectButton; // what the start page's button then reads
};

// Each row runs as a test of its own with a fresh, empty store, which makes every start a first
// start.
class DetectionTest : public ::testing::TestWithParam<DetectionRow> {};

TEST_P(DetectionTest, FirstStartDetectsAndRemembersTheLocale) {
    const DetectionRow& row = GetParam();
    MemoryKeyValueStore store;
    MessageCatalogue catalogue(&store);
    catalogue.start(QString::fromUtf8(row.systemLanguage));

    EXPECT_EQ(catalogue.locale(), QString::fromLatin1(row.locale));
    // The detected locale is written back at once, so the next start finds it as a remembered
    // choice.
    EXPECT_EQ(store.readText(kStorageKey), QString::fromLatin1(row.locale));
    EXPECT_EQ(catalogue.translate(QStringLiteral("messages.connectBtn")),
              QString::fromUtf8(row.connectButton));
}

// The stored locale and the language of the texts can differ: "zh-TW" is kept as zh_CN while the
// button reads Czech. A language that is not recognised, such as "de-DE", becomes cs-CZ itself.
INSTANTIATE_TEST_SUITE_P(
    SystemLanguages, DetectionTest,
    ::testing::Values(DetectionRow{"en-GB", "en_US", "Connect Now"},
                      DetectionRow{"en_US", "en_US", "Connect Now"},
                      DetectionRow{"de-DE", "cs-CZ", "Připojit se nyní"},
                      DetectionRow{"cs", "cs-CZ", "Připojit se nyní"},
                      // No Chinese or Japanese catalogue: the locale is kept, texts are Czech.
                      DetectionRow{"zh-TW", "zh_CN", "Připojit se nyní"},
                      DetectionRow{"ja-JP", "ja_JP", "Připojit se nyní"},
                      DetectionRow{"", "cs-CZ", "Připojit se nyní"}));

TEST(DetectLocale, MatchesAnywhereInTheTagIgnoringCase) {
    EXPECT_EQ(detectLocale(QStringLiteral("EN")), QStringLiteral("en_US"));
    // The language need not come first in the tag: "x-en" counts as English.
    EXPECT_EQ(detectLocale(QStringLiteral("x-en")), QStringLiteral("en_US"));
    // The region is dropped: any Chinese tag tried here ends as zh_CN, whatever follows the
    // language.
    EXPECT_EQ(detectLocale(QStringLiteral("ZH-hant-HK")), QStringLiteral("zh_CN"));
    EXPECT_EQ(detectLocale(QStringLiteral("fr-FR")), QStringLiteral("cs-CZ"));
}

TEST(LanguageStart, RememberedChoiceWinsOverTheSystemLanguage) {
    MemoryKeyValueStore store;
    store.writeText(kStorageKey, QStringLiteral("en_US"));
    MessageCatalogue catalogue(&store);
    QStringList changed;
    // Connected before start(), so the announcement made by start() itself is recorded.
    recordChanges(catalogue, changed);

    catalogue.start(QStringLiteral("de-DE"));

    EXPECT_EQ(catalogue.locale(), QStringLiteral("en_US"));
    EXPECT_EQ(catalogue.translate(QStringLiteral("messages.menuTitle")),
              QStringLiteral("Keyboard Menu"));
    // One entry: the locale is announced once, and the detected fallback for "de-DE" does not
    // appear before it.
    EXPECT_EQ(changed, QStringList{QStringLiteral("en_US")});
}

TEST(LanguageStart, RememberedLocaleWithoutCatalogueShowsCzechUntilChanged) {
    MemoryKeyValueStore store;
    store.writeText(kStorageKey, QStringLiteral("ja_JP"));
    MessageCatalogue catalogue(&store);
    catalogue.start(QStringLiteral("en-GB"));

    // The remembered locale wins even without texts of its own; the system's "en-GB" is not used
    // to replace it.
    EXPECT_EQ(catalogue.locale(), QStringLiteral("ja_JP"));
    EXPECT_EQ(catalogue.translate(QStringLiteral("messages.loadingData")),
              QStringLiteral("Načítám..."));
    // Showing Czech is only a fallback for the texts and must not overwrite the remembered choice.
    EXPECT_EQ(store.readText(kStorageKey), QStringLiteral("ja_JP"));

    catalogue.changeLocale(QStringLiteral("en_US"));
    EXPECT_EQ(catalogue.translate(QStringLiteral("messages.loadingData")),
              QStringLiteral("Loading..."));
}

TEST(ChangeLocale, SwitchesAtOnceAndRemembers) {
    MemoryKeyValueStore store;
    MessageCatalogue catalogue(&store);
    catalogue.start(QStringLiteral("cs-CZ"));
    QStringList changed;
    // Connected after start(), so the list holds only what changeLocale() announces.
    recordChanges(catalogue, changed);

    catalogue.changeLocale(QStringLiteral("en_US"));

    EXPECT_EQ(changed, QStringList{QStringLiteral("en_US")});
    EXPECT_EQ(store.readText(kStorageKey), QStringLiteral("en_US"));
    EXPECT_EQ(catalogue.translate(QStringLiteral("common.confirm")), QStringLiteral("Confirm"));
}

TEST(ChangeLocale, UnknownCodeSelectsCzechAndStoresIt) {
    MemoryKeyValueStore store;
    MessageCatalogue catalogue(&store);
    catalogue.start(QStringLiteral("en-US"));
    QStringList changed;
    recordChanges(catalogue, changed);

    // Unlike a remembered ja_JP, which start() keeps, a code given here that is not known is
    // replaced by cs-CZ, and that code is what gets stored and announced.
    catalogue.changeLocale(QStringLiteral("de_DE"));

    EXPECT_EQ(catalogue.locale(), QStringLiteral("cs-CZ"));
    EXPECT_EQ(store.readText(kStorageKey), QStringLiteral("cs-CZ"));
    EXPECT_EQ(changed, QStringList{QStringLiteral("cs-CZ")});
    EXPECT_EQ(catalogue.translate(QStringLiteral("common.cancel")), QStringLiteral("Zrušit"));
}

TEST(ChangeLocale, ForThisRunOnlyRemembersNothing) {
    MemoryKeyValueStore store;
    store.writeText(kStorageKey, QStringLiteral("cs-CZ"));
    MessageCatalogue catalogue(&store);
    // The store is filled with a different locale first, so both a write and a read in its place
    // would show.
    catalogue.useLocaleForThisRun(QStringLiteral("en_US"));
    EXPECT_EQ(catalogue.locale(), QStringLiteral("en_US"));
    EXPECT_EQ(store.readText(kStorageKey), QStringLiteral("cs-CZ"));
}

TEST(ChangeLocale, WorksWithoutAStore) {
    // Built without a store: switching still has to work, there is just nothing to remember it in.
    MessageCatalogue catalogue;
    catalogue.changeLocale(QStringLiteral("en_US"));
    EXPECT_EQ(catalogue.locale(), QStringLiteral("en_US"));
}

TEST(Switcher, ListsTheCataloguesInRegistrationOrder) {
    MessageCatalogue catalogue;
    // The order is part of the expectation, Czech before English, and the switcher below has to
    // list its entries in the same one.
    EXPECT_EQ(MessageCatalogue::localeCodes(),
              (QStringList{QStringLiteral("cs-CZ"), QStringLiteral("en_US")}));
    const QList<LanguageEntry> expected{{QStringLiteral("Czech"), QStringLiteral("cs-CZ")},
                                        {QStringLiteral("English"), QStringLiteral("en_US")}};
    EXPECT_EQ(catalogue.switcherEntries(), expected);
}

} // namespace
} // namespace vantrel::i18n
