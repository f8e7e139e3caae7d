// Looking texts up: fallback chain and placeholders.

#include "app/i18n/i18n.h"

#include <gtest/gtest.h>

namespace vantrel::i18n {
namespace {

// Covers how a dotted key becomes a text: the lookup in the selected language, the fallback when
// nothing is found, and the filling of placeholders. The fixture selects English, so a Czech
// result there is a sign of the fallback. The tests outside the fixture call fillPlaceholders()
// directly or use a catalogue on which no locale has been chosen.
class LookupTest : public ::testing::Test {
protected:
    void SetUp() override { m_catalogue.changeLocale(QStringLiteral("en_US")); }
    MessageCatalogue m_catalogue;
};

TEST_F(LookupTest, KeyMissingEverywhereIsShownAsTheKey) {
    EXPECT_EQ(m_catalogue.translate(QStringLiteral("messages.noSuchKey")),
              QStringLiteral("messages.noSuchKey"));
    // translate() hides a miss by returning the key; find() is the call that tells a miss from a
    // text.
    EXPECT_EQ(m_catalogue.find(QStringLiteral("messages.noSuchKey")), std::nullopt);
    // A path that ends at a whole section, or one that goes on past a text as below, counts as
    // missing as well.
    EXPECT_EQ(m_catalogue.translate(QStringLiteral("messages")), QStringLiteral("messages"));
    EXPECT_EQ(m_catalogue.translate(QStringLiteral("common.confirm.more")),
              QStringLiteral("common.confirm.more"));
}

TEST_F(LookupTest, TheTextsOnceLeftEmptyHaveTheirOwnWordingInEachLanguage) {
    // These used to be empty: English showed the Czech text, and the last one its key.
    for (const char* key :
         {"macroEmptyNotRecording", "advancedKeyDialogTglTip", "advancedKeyDialogRsTip"}) {
        SCOPED_TRACE(key);
        // Read from the raw catalogue, so this is the Czech text itself and not the result of a
        // lookup.
        const auto czech = m_catalogue.catalogue(QStringLiteral("cs-CZ"))
                               .value(QStringLiteral("messages"))
                               .toObject()
                               .value(QLatin1String(key))
                               .toString();
        const auto english = m_catalogue.findMessage(QLatin1String(key));
        ASSERT_TRUE(english.has_value());
        EXPECT_FALSE(czech.isEmpty());
        EXPECT_FALSE(english->isEmpty());
        // The check that matters for the fallback: an English gap filled with the Czech text would
        // pass the two checks for emptiness but not this one.
        EXPECT_NE(*english, czech);
    }
}

TEST_F(LookupTest, FindMessageLooksUnderMessages) {
    EXPECT_EQ(m_catalogue.findMessage(QStringLiteral("keyTip_1")),
              QStringLiteral("Transparent Key"));
    // "confirm" exists, but under common; findMessage() does not search the other section.
    EXPECT_EQ(m_catalogue.findMessage(QStringLiteral("confirm")), std::nullopt);
}

TEST_F(LookupTest, FillsNamedPlaceholders) {
    EXPECT_EQ(m_catalogue.translate(QStringLiteral("messages.hidRequestPermissionFailed"),
                                    {{QStringLiteral("message"), QStringLiteral("denied")}}),
              QStringLiteral("Request device permission failed: denied"));
    // Numbers may be given as well as strings and are put in plainly: 2 turns "Fn{n}" into "Fn2".
    EXPECT_EQ(m_catalogue.translate(QStringLiteral("messages.keyboardFnLayer"),
                                    {{QStringLiteral("n"), 2}}),
              QStringLiteral("Fn2"));
    // The names width and currentWidth have to be matched whole, or 240 and 100 could end up in
    // each other's place.
    EXPECT_EQ(m_catalogue.translate(QStringLiteral("messages.screenGifResolutionError"),
                                    {{QStringLiteral("width"), 240},
                                     {QStringLiteral("height"), 136},
                                     {QStringLiteral("currentWidth"), 100},
                                     {QStringLiteral("currentHeight"), 50}}),
              QStringLiteral("GIF resolution does not meet requirements. Width should be 240px, "
                             "height should be 136px. Current resolution: 100×50"));
}

TEST(FillPlaceholders, LeavesUnknownNamesAndRepeatsKnownOnes) {
    // A name without a value stays with its braces, which leaves {b} visible in the result.
    EXPECT_EQ(fillPlaceholders(QStringLiteral("{a}/{b}/{a}"), {{QStringLiteral("a"), 1}}),
              QStringLiteral("1/{b}/1"));
    // The inserted value looks like a placeholder itself and must not be filled again; replacing
    // until nothing is left would never end here.
    EXPECT_EQ(
        fillPlaceholders(QStringLiteral("{a}"), {{QStringLiteral("a"), QStringLiteral("{a}")}}),
        QStringLiteral("{a}"));
    EXPECT_EQ(fillPlaceholders(QStringLiteral("no braces"), {}), QStringLiteral("no braces"));
}

TEST(Lookup, CzechIsTheDefaultBeforeStart) {
    MessageCatalogue catalogue;
    // Neither start() nor changeLocale() has been called, so this is the state right after
    // construction.
    EXPECT_EQ(catalogue.locale(), QStringLiteral("cs-CZ"));
    EXPECT_EQ(catalogue.translate(QStringLiteral("messages.configSwitchSuccess")),
              QStringLiteral("Přepnuto na: "));
    EXPECT_EQ(catalogue.translate(QStringLiteral("lang")), QStringLiteral("Czech"));
}

} // namespace
} // namespace vantrel::i18n
