// The two shipped catalogues: complete, consistent with each other and with the key code table.

#include "app/i18n/i18n.h"
#include "features/keys/key_code_table.h"
#include "features/keys/key_presentation.h"

#include <QJsonObject>
#include <QRegularExpression>
#include <QSet>
#include <gtest/gtest.h>

namespace vantrel::i18n {
namespace {

// Holds the Czech and English catalogues against each other, against the key code table and
// against a list of fixed wordings. Most checks read the raw JSON through section(), which
// bypasses the fallback between languages, so a gap in one catalogue cannot be hidden by the
// other. The last test goes through translate() instead, as the program's lookups do. The expected
// counts are written out here and have to be changed together with the catalogues.
constexpr int kMessageCount = 682;
constexpr int kKeyTooltipCount = 117;

// One catalogue is shared by all calls and is asked by explicit locale, so no selected language
// plays a part. A missing section gives an empty object rather than a failure, which is why the
// tests also check sizes or exact keys.
QJsonObject section(const QString& locale, const char* name) {
    static const MessageCatalogue catalogue;
    return catalogue.catalogue(locale).value(QLatin1String(name)).toObject();
}

// The two codes differ in form, one with a hyphen and one with an underscore, and have to be
// written exactly so.
const QString kCzech = QStringLiteral("cs-CZ");
const QString kEnglish = QStringLiteral("en_US");

// Returns the names without braces: "Fn{n}" gives n. Being a set, it ignores order and repeats, so
// a translation may place its placeholders where its grammar needs them.
QSet<QString> placeholderNames(const QString& text) {
    static const QRegularExpression placeholder(QStringLiteral(R"(\{(\w+)\})"));
    QSet<QString> names;
    for (auto it = placeholder.globalMatch(text); it.hasNext();)
        names.insert(it.next().captured(1));
    return names;
}

TEST(Catalogues, HoldExactlyTheSameKeys) {
    for (const char* name : {"messages", "common"}) {
        SCOPED_TRACE(name);
        // QJsonObject returns its keys sorted, so the order of the texts in the catalogue does not
        // matter here.
        EXPECT_EQ(section(kCzech, name).keys(), section(kEnglish, name).keys());
    }
    // The keys were just compared, so one count serves both languages. It also fails if both
    // sections are empty, which the comparison alone would let pass.
    EXPECT_EQ(section(kCzech, "messages").size(), kMessageCount);
    EXPECT_EQ(section(kEnglish, "common").keys(),
              (QStringList{QStringLiteral("cancel"), QStringLiteral("confirm")}));
}

TEST(Catalogues, EveryTextIsFilledIn) {
    for (const QString& locale : {kCzech, kEnglish}) {
        for (const char* name : {"messages", "common"}) {
            const QJsonObject texts = section(locale, name);
            for (auto it = texts.begin(); it != texts.end(); ++it) {
                // A number or nested object would turn into an empty string below; asserting the
                // type first reports it as what it is.
                ASSERT_TRUE(it.value().isString()) << it.key().toStdString();
                EXPECT_FALSE(it.value().toString().isEmpty())
                    << locale.toStdString() << " " << it.key().toStdString();
            }
        }
    }
}

TEST(Catalogues, ConnectTipsSpeakOfTheDesktopProgramNotABrowser) {
    for (const QString& locale : {kCzech, kEnglish})
        for (const char* key : {"connectTip1", "connectTip2", "connectTip3"}) {
            // A missing key would read as an empty text and pass here; UseTheFixedWordingsExactly
            // is where these three tips have to exist.
            const QString text = section(locale, "messages").value(QLatin1String(key)).toString();
            for (const char* browser : {"Chrome", "Edge"})
                EXPECT_FALSE(text.contains(QLatin1String(browser)))
                    << locale.toStdString() << " " << key;
        }
}

TEST(Catalogues, BothLanguagesUseTheSamePlaceholders) {
    const QJsonObject czech = section(kCzech, "messages");
    const QJsonObject english = section(kEnglish, "messages");
    int withPlaceholders = 0;
    for (auto it = english.begin(); it != english.end(); ++it) {
        const QSet<QString> names = placeholderNames(it.value().toString());
        // Counting the texts with placeholders guards the comparison itself: if the pattern
        // matched nothing, all sets would be empty and equal.
        withPlaceholders += names.isEmpty() ? 0 : 1;
        EXPECT_EQ(placeholderNames(czech.value(it.key()).toString()), names)
            << it.key().toStdString();
    }
    EXPECT_EQ(withPlaceholders, 24);
}

TEST(Catalogues, HaveATooltipForEveryKeyCodeThatNeedsOne) {
    const QJsonObject czech = section(kCzech, "messages");
    const QJsonObject english = section(kEnglish, "messages");
    int needed = 0;
    // Goes from the table to the catalogues: each entry with an English tooltip needs a message in
    // both. Only the English wording is compared with the table; for Czech the key has to exist.
    for (const keys::KeyCodeEntry& entry : keys::keyCodeTable()) {
        if (entry.tooltipEn.empty())
            continue;
        ++needed;
        const QString key = keys::tooltipMessageKey(entry.code);
        EXPECT_TRUE(czech.contains(key)) << key.toStdString();
        // The text is passed with its length, so the conversion does not look for a terminating
        // zero.
        EXPECT_EQ(english.value(key).toString(),
                  QString::fromUtf8(entry.tooltipEn.data(), qsizetype(entry.tooltipEn.size())))
            << key.toStdString();
    }
    EXPECT_EQ(needed, kKeyTooltipCount);
    // The opposite direction: a tooltip left in the catalogue after its key code has gone from the
    // table raises this count above the expected one.
    int inCatalogue = 0;
    for (const QString& key : english.keys())
        inCatalogue += key.startsWith(QLatin1String("keyTip_")) ? 1 : 0;
    EXPECT_EQ(inCatalogue, kKeyTooltipCount);
}

// Keys are full paths as translate() takes them, with the section in front; "lang" stands at the
// top level and has none.
struct QuotedText {
    const char* key;
    const char* english;
    const char* czech; // nullptr when only the English wording is fixed
};

TEST(Catalogues, UseTheFixedWordingsExactly) {
    const QuotedText rows[] = {
        {"lang", "English", "Czech"},
        {"common.confirm", "Confirm", "Potvrdit"},
        {"common.cancel", "Cancel", "Zrušit"},
        {"messages.connectWelcome", "VANTREL", nullptr},
        {"messages.connectDesc", "One-click connection, start your keyboard experience", nullptr},
        {"messages.connectBtn", "Connect Now", "Připojit se nyní"},
        // A native program: the tips say what holds for it, not for a browser.
        {"messages.connectTip1", "A native program, no browser needed",
         "Nativní program, bez prohlížeče"},
        {"messages.connectTip2", "Wired or through its 2.4 GHz receiver",
         "Kabelem i přes přijímač 2,4 GHz"},
        {"messages.connectTip3", "No keyboard? Try vantrel --demo",
         "Bez klávesnice? Zkuste vantrel --demo"},
        {"messages.menuTitle", "Keyboard Menu", "Menu klávesnice"},
        {"messages.performance", "Performance", nullptr},
        {"messages.lighting", "Lighting", nullptr},
        {"messages.customKey", "Custom Key", nullptr},
        {"messages.highLevelKey", "Advanced Key", nullptr},
        {"messages.macro", "Macro", nullptr},
        {"messages.config", "My Config", nullptr},
        {"messages.handle", "Handle", nullptr},
        {"messages.screen", "My Screen", nullptr},
        {"messages.voice", "My Voice", nullptr},
        {"messages.update", "Update/Restore", nullptr},
        {"messages.deviceConnected", "Connected", nullptr},
        {"messages.deviceDisconnected", "Disconnected", nullptr},
        {"messages.switchDevice", "Switch Device", nullptr},
        {"messages.addDevice", "Add Device", nullptr},
        {"messages.loadingData", "Loading...", "Načítám..."},
        {"messages.configDefault", "Profil", nullptr},
        {"messages.configSwitch", "Switch Config", nullptr},
        {"messages.configSwitchSuccess", "Switched to: ", "Přepnuto na: "},
        {"messages.calibrationDialogTitle", "Notice", "Upozornění"},
        {"messages.calibrationDialogBody",
         "For a better experience, please recalibrate your keyboard.", nullptr},
        {"messages.wiredWirelessConflict", "Wired and 2.4G modes detected simultaneously", nullptr},
        {"messages.wiredWirelessConflictDesc",
         "For better experience, we will use wired mode first. Click confirm to connect to the "
         "wired device",
         nullptr},
        {"messages.hidNoMatchedDevice",
         "No matched device found. Please ensure the device is connected", nullptr},
        {"messages.hidRequestPermissionSecurity",
         "User interaction is required to request device permission", nullptr},
        {"messages.updateSuccess", "Update successful", nullptr},
        {"messages.sleep_never", "Never Sleep", nullptr},
        {"messages.FnLayer", "Layer", nullptr},
        {"messages.keyboardFnLayer", "Fn{n}", nullptr},
        {"messages.keyTip_0", "Empty Key", nullptr},
        {"messages.keyTip_1", "Transparent Key", nullptr},
        {"messages.advancedKeyDialogObserveTrigger", "Observe {title} trigger scenario", nullptr},
        {"messages.voiceNumberAlreadyExists",
         "Voice number {number} already exists, upload will overwrite existing file", nullptr},
    };
    MessageCatalogue catalogue;
    for (const QuotedText& row : rows) {
        // Set anew for each row, because a row with a Czech wording leaves the catalogue in Czech
        // and the next English comparison would then fail.
        catalogue.changeLocale(kEnglish);
        // No values are passed, so placeholders have to come back untouched, as in "Fn{n}".
        EXPECT_EQ(catalogue.translate(QLatin1String(row.key)), QString::fromUtf8(row.english))
            << row.key;
        if (row.czech) {
            catalogue.changeLocale(kCzech);
            EXPECT_EQ(catalogue.translate(QLatin1String(row.key)), QString::fromUtf8(row.czech))
                << row.key;
        }
    }
}

} // namespace
} // namespace vantrel::i18n
