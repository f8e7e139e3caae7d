// The window against the virtual keyboard in virtual time: connecting from the connect page,
// the menu's gates and boot-loader mode.

#include "window_fixture.h"

#include "ui/connect_page.h"
#include "ui/device_chooser.h"
#include "ui/device_menu.h"
#include "ui/device_page.h"
#include "ui/language_switcher.h"
#include "ui/toast.h"

#include <QCoreApplication>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>

#include <gtest/gtest.h>

namespace vantrel::ui {
namespace {

// Follows the window from the connect page to the device page and checks what the user sees
// against the session, router and catalogue behind it. The connection tests plug models in with
// start, press the connect button and let virtual time run until a page, toast or dialog appears,
// as a press does nothing before its quiet time has passed. The language tests stay on the connect
// page with no keyboard at all. The menu tests alter one model and compare the entries the device
// page shows or enables.
TEST_F(WindowFlow, ConnectButtonOpensTheVirtualKeyboardOnTheDevicePage) {
    start({sim::modelByName("vantrel75")});
    EXPECT_EQ(window().currentPage(), window().connectPage());
    EXPECT_EQ(window().windowTitle(), QStringLiteral("Vantrel"));

    // Presses within 300 ms count once: nothing happens before the quiet time ends.
    window().connectPage()->connectButton()->click();
    // The second press comes at 200 ms and starts the quiet time again, so it ends at 500 ms.
    // Advancing by 299 stops at 499, one short of it, while a quiet time counted from the first
    // press would have ended at 300.
    clock.advance(200);
    window().connectPage()->connectButton()->click();
    clock.advance(299);
    QCoreApplication::processEvents();
    EXPECT_FALSE(program->session().device().connectDeviceStatus());

    ASSERT_TRUE(runUntil([this] {
        auto* page = window().devicePage();
        return page && window().currentPage() == page && page->isLoaded();
    }));
    EXPECT_TRUE(program->session().device().connectDeviceStatus());
    EXPECT_EQ(program->startup().router().currentPath(), QStringLiteral("/device"));
    EXPECT_EQ(window().devicePage()->shownPage(), QStringLiteral("performance"));
}

TEST_F(WindowFlow, LanguageSwitcherChangesTheTextsAtOnce) {
    start({});
    // The same button is read before and after the switch, so its text has to change in place.
    QPushButton* button = window().connectPage()->connectButton();
    const QString english = button->text();
    auto* switcher = window().connectPage()->findChild<LanguageSwitcher*>();
    ASSERT_NE(switcher, nullptr);
    // The entry is looked up by the locale stored as its data, not by the text shown.
    switcher->setCurrentIndex(switcher->findData(QString::fromLatin1(i18n::kCzechLocale)));
    EXPECT_EQ(program->catalogue().locale(), QString::fromLatin1(i18n::kCzechLocale));
    EXPECT_EQ(button->text(),
              program->catalogue().translate(QStringLiteral("messages.connectBtn")));
    // Guards the check above, which would also pass if the catalogue still gave the English text.
    EXPECT_NE(button->text(), english);
}

TEST_F(WindowFlow, ALanguageGivenForTheRunIsNotRemembered) {
    start({}, QStringLiteral("en"));
    EXPECT_EQ(program->catalogue().locale(), QString::fromLatin1(i18n::kEnglishLocale));
    EXPECT_EQ(preferences.readText(QString::fromLatin1(i18n::kLocaleStorageKey)), std::nullopt);
}

TEST_F(WindowFlow, PickingCzechAgainRemembersItWhenTheStoredLocaleHasNoCatalogue) {
    const QString key = QString::fromLatin1(i18n::kLocaleStorageKey);
    preferences.writeText(key, QStringLiteral("ja_JP"));
    // An empty locale makes the program use the remembered one. As ja_JP has no catalogue, the
    // switcher is expected to stand on Czech already.
    start({}, QString());
    auto* switcher = window().connectPage()->findChild<LanguageSwitcher*>();
    ASSERT_NE(switcher, nullptr);
    const int czech = switcher->findData(QString::fromLatin1(i18n::kCzechLocale));
    ASSERT_EQ(switcher->currentIndex(), czech);
    // Czech is already current, so setCurrentIndex would change nothing and signal nothing. A
    // combo box emits activated when the user picks an entry, even the current one, so the signal
    // is sent directly.
    emit switcher->activated(czech);
    EXPECT_EQ(program->catalogue().locale(), QString::fromLatin1(i18n::kCzechLocale));
    EXPECT_EQ(preferences.readText(key), QString::fromLatin1(i18n::kCzechLocale));
}

TEST_F(WindowFlow, UnpluggingTheKeyboardReturnsToTheConnectPage) {
    start({sim::modelByName("vantrel75")});
    ASSERT_TRUE(connectAndOpen());
    backend.keyboards().front()->unplug();
    ASSERT_TRUE(runUntil([this] { return window().currentPage() == window().connectPage(); }));
    EXPECT_EQ(program->startup().router().currentPath(), QStringLiteral("/connect"));
    EXPECT_FALSE(program->session().device().connectDeviceStatus());
    // The device page is gone after the unplug, so a pointer to it taken earlier must not be used
    // any more.
    EXPECT_EQ(window().devicePage(), nullptr);
}

TEST_F(WindowFlow, WithoutAKeyboardTheConnectButtonShowsThePairingToast) {
    start({});
    window().connectPage()->connectButton()->click();
    // Nothing is accessible, so the chooser asks; the user closes it.
    DeviceChooserDialog* chooser = nullptr;
    ASSERT_TRUE(runUntil([&] {
        // The chooser may exist before it is shown, so both are waited for.
        chooser = window().findChild<DeviceChooserDialog*>();
        return chooser && chooser->isVisible();
    }));
    chooser->reject();
    ASSERT_TRUE(runUntil([this] { return !window().context().toasts->visibleToasts().isEmpty(); }));
    EXPECT_EQ(window().context().toasts->visibleToasts().front()->text(),
              QString::fromUtf8(kPairingWaitText));
    EXPECT_EQ(window().currentPage(), window().connectPage());
}

TEST_F(WindowFlow, WiredAndReceiverOfOneKeyboardAskToUseTheWiredOne) {
    const sim::Model wired = sim::modelByName("vantrel75");
    const sim::Model receiver = modelWith([](sim::Model& m) {
        // This usage page is what makes the model count as the receiver; the wired one keeps its
        // own, 0xFFB0.
        m.descriptor.collections = {{0xFF80, 1}};
    });
    // The receiver is plugged in first, so a program that just took the first keyboard would end
    // on 0xFF80 and fail the last check.
    start({receiver, wired});
    window().connectPage()->connectButton()->click();
    ASSERT_TRUE(runUntil([this] { return window().conflictDialog() != nullptr; }));
    // The button itself does not navigate; nothing is open yet, so the pairing notice shows too.
    ASSERT_TRUE(runUntil([this] { return !window().context().toasts->visibleToasts().isEmpty(); }));
    EXPECT_EQ(window().currentPage(), window().connectPage());
    EXPECT_EQ(window().conflictDialog()->titleText(),
              program->catalogue().translate(QStringLiteral("messages.wiredWirelessConflict")));

    window().conflictDialog()->confirmButton()->click();
    ASSERT_TRUE(runUntil([this] {
        auto* page = window().devicePage();
        return page && window().currentPage() == page && page->isLoaded();
    }));
    ASSERT_TRUE(program->session().device().device().has_value());
    EXPECT_EQ(program->session().device().device()->usagePage, 0xFFB0);
}

// One row of the menu test. The name becomes part of the test's name, so it must be unique and
// made of letters and digits. The change is a plain function pointer, so its lambda cannot capture
// anything. The expected keys are compared in order as well as by content.
struct GateRow {
    const char* name;
    void (*change)(sim::Model&);
    QStringList expected;
};

class MenuGates : public WindowFlow, public ::testing::WithParamInterface<GateRow> {};

TEST_P(MenuGates, MenuShowsTheEntriesTheKeyboardOffers) {
    start({modelWith(GetParam().change)});
    ASSERT_TRUE(connectAndOpen());
    EXPECT_EQ(window().devicePage()->menu()->shownKeys(), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Rows, MenuGates,
    ::testing::Values(GateRow{"everyFeatureAt1150",
                              [](sim::Model&) {},
                              {"performance", "lighting", "customKey", "highLevelKey", "macro",
                               "config", "handle", "screen", "voice", "update"}},
                      GateRow{"voiceHiddenAt1119",
                              [](sim::Model& m) {
                                  // At this protocol version both "handle" and "voice" are
                                  // missing, while "screen" stays: eight entries of ten.
                                  m.protocolVersion = {1, 1, 1, 9};
                              },
                              {"performance", "lighting", "customKey", "highLevelKey", "macro",
                               "config", "screen", "update"}},
                      GateRow{"noScreenSpeakersOrGamepad",
                              [](sim::Model& m) {
                                  // The protocol version is left alone here. Emptying these three
                                  // parts alone removes "screen", "voice" and "handle", so ten
                                  // entries become seven.
                                  m.screen = {};
                                  m.voice = {};
                                  m.gamepad = {};
                              },
                              {"performance", "lighting", "customKey", "highLevelKey", "macro",
                               "config", "update"}}),
    [](const ::testing::TestParamInfo<GateRow>& info) { return std::string(info.param.name); });

TEST_F(WindowFlow, BootLoaderModeEnablesOnlyUpdate) {
    start({modelWith([](sim::Model& m) { m.identity.runMode = 255; })});
    ASSERT_TRUE(connectAndOpen());
    DeviceMenu* menu = window().devicePage()->menu();
    // The other entries are still shown in boot-loader mode, only disabled.
    for (const QString& key : menu->shownKeys())
        EXPECT_EQ(menu->entry(key)->isEnabled(), key == QStringLiteral("update"))
            << key.toStdString();
    EXPECT_EQ(window().devicePage()->shownPage(), QStringLiteral("update"));
    // Clicking a disabled entry must not lead away from the update page.
    menu->entry(QStringLiteral("performance"))->click();
    EXPECT_EQ(window().devicePage()->shownPage(), QStringLiteral("update"));
}

// At the default size a page scrolled down does not pass its position to the next page: every
// page opens at its top, and the scroll range is that of the page shown.
TEST_F(WindowFlow, EveryPageOpensAtItsTop) {
    start({sim::modelByName("vantrel75")});
    window().resize(800, 600);
    window().connectPage()->connectButton()->click();
    ASSERT_TRUE(runUntil([this] {
        auto* page = window().devicePage();
        return page && page->isLoaded();
    }));
    DevicePage* page = window().devicePage();
    // All pages share this one scroll bar, which is why a position could carry over from one to
    // the next.
    QScrollBar* bar = page->pageScroll()->verticalScrollBar();
    program->session().config().setActiveMenu(QStringLiteral("macro"));
    runUntil([&] { return page->shownPage() == "macro"; });
    // Without a range to scroll, the bar would stay at 0 and the checks below would prove nothing.
    ASSERT_GT(bar->maximum(), 0) << "the macro page is taller than the window";
    bar->setValue(bar->maximum());
    // The list ends with the page it started from, so coming back to a page that was left at its
    // bottom is covered too.
    for (const char* key : {"performance", "lighting", "customKey", "macro"}) {
        program->session().config().setActiveMenu(QString::fromLatin1(key));
        runUntil([&] { return page->shownPage() == QLatin1String(key); });
        EXPECT_EQ(bar->value(), 0) << key;
        // Scrolls down again so that the next switch starts away from the top.
        bar->setValue(bar->maximum());
    }
}

} // namespace
} // namespace vantrel::ui
