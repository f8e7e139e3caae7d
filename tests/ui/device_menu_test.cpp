// The device page's menu: a click starts every page on the main layer, the entries follow the
// keyboard after a device switch, and leaving the page announces nothing.

#include "window_fixture.h"

#include "ui/custom_key/device_config_custom_key.h"
#include "ui/device_menu.h"
#include "ui/device_panel.h"

#include <QComboBox>
#include <QLabel>

namespace vantrel::ui {
namespace {

class DeviceMenuFlow : public WindowFlow {
protected:
    DeviceMenu* menu() { return window().devicePage()->menu(); }
    void click(const QString& key) {
        menu()->entry(key)->click();
        // The condition never holds, so this call only lets pending work run after the click; it
        // waits for no particular result.
        runUntil([] { return false; }, 0);
    }
    KeyboardStore& keys() { return program->session().keyboard(); }
};

TEST_F(DeviceMenuFlow, AMenuClickReturnsTheKeyMapToTheMainLayer) {
    start({sim::modelByName("vantrel75")});
    ASSERT_TRUE(connectAndOpen());
    click(QStringLiteral("customKey"));
    auto* page = window().devicePage()->findChild<DeviceConfigCustomKey*>();
    ASSERT_NE(page, nullptr);
    page->layerButton(2)->click();
    // Both parts matter: the layer number alone could already read 2 while a write is still going
    // on.
    ASSERT_TRUE(runUntil([this] { return keys().fnLayer() == 2 && !keys().isWriting(); }));
    runUntil([] { return false; }, 2000);
    // Taken from the key's per-layer data while layer 2 is shown, because keyValue follows the
    // shown layer. At the end keyValue must equal this code again, which proves that the map
    // itself went back and not just the layer number.
    const int mainLayerCode = keys().keyboardLayout()[0][0].customKeys[0][0].bindKeyValue;

    click(QStringLiteral("performance"));
    // The layer is back at 0 as soon as another page is clicked, before the key map is opened
    // again.
    EXPECT_EQ(keys().fnLayer(), 0);
    click(QStringLiteral("customKey"));
    runUntil([] { return false; }, 2000);
    EXPECT_EQ(keys().fnLayer(), 0);
    EXPECT_TRUE(page->layerButton(0)->isChecked());
    EXPECT_EQ(keys().keyboardLayout()[0][0].keyValue, mainLayerCode);
}

TEST_F(DeviceMenuFlow, ASwitchToAnotherKeyboardFiltersTheMenuAgain) {
    // A keyboard without screen, voice and gamepad, with a serial of its own to tell it from the
    // first one.
    const sim::Model plain = modelWith([](sim::Model& m) {
        m.screen = {};
        m.voice = {};
        m.gamepad = {};
        m.descriptor.serial = "plain";
    });
    start({sim::modelByName("vantrel75"), plain});
    ASSERT_TRUE(connectAndOpen());
    click(QStringLiteral("screen"));
    ASSERT_TRUE(menu()->shownKeys().contains(QStringLiteral("screen")));

    QComboBox* switcher = window().devicePage()->findChild<DevicePanel*>()->switcher();
    // QComboBox sends activated only for a choice by the user, so the test emits it by hand;
    // setting the current index would not do. Index 1 is the second keyboard passed to start.
    emit switcher->activated(1);
    ASSERT_TRUE(runUntil([this] {
        return !menu()->shownKeys().contains(QStringLiteral("screen")) &&
               !program->session().isLoading();
    }));
    // The list comparison also fixes the order of the entries.
    EXPECT_EQ(menu()->shownKeys(), (QStringList{"performance", "lighting", "customKey",
                                                "highLevelKey", "macro", "config", "update"}));
    // The page of an entry no longer offered is left.
    EXPECT_EQ(window().devicePage()->shownPage(), QStringLiteral("performance"));
}

TEST_F(DeviceMenuFlow, EveryMenuEntryOpensItsOwnPage) {
    start({sim::modelByName("vantrel75")});
    ASSERT_TRUE(connectAndOpen());
    for (const MenuEntry& entry : ConfigStore::appMenu()) {
        // Below the title stands the feature's own page, whatever the keyboard offers.
        QWidget* page = window().devicePage()->page(entry.key);
        // Only direct children count. A page with nothing but its title would have one, so two is
        // the least that shows real content.
        const auto parts = page->findChildren<QWidget*>(Qt::FindDirectChildrenOnly);
        EXPECT_GE(parts.size(), 2) << entry.key.toStdString();
    }
}

TEST_F(DeviceMenuFlow, LeavingTheDevicePageAnnouncesNoMenuClick) {
    start({sim::modelByName("vantrel75")});
    ASSERT_TRUE(connectAndOpen());
    click(QStringLiteral("lighting"));
    QStringList clicks;
    // Subscribed after the click on lighting, so that click is not recorded and any entry in the
    // list comes from the unplugging.
    program->startup().appEvents().menuClick.subscribe(
        [&clicks](const QString& key) { clicks << key; });
    backend.keyboards().front()->unplug();
    ASSERT_TRUE(runUntil([this] { return window().currentPage() == window().connectPage(); }));
    EXPECT_TRUE(clicks.isEmpty()) << clicks.join(QLatin1Char(' ')).toStdString();
    // The active entry does go back to performance; it just happens without a menu click being
    // announced.
    EXPECT_EQ(program->session().config().activeMenu(), QStringLiteral("performance"));
}

} // namespace
} // namespace vantrel::ui
