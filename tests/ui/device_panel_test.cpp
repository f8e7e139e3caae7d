// The device panel's "Add Device" and the chooser: adding never disturbs the open keyboard, and
// the chooser opens only when the user asks for a keyboard.

#include "window_fixture.h"

#include "ui/device_chooser.h"
#include "ui/device_panel.h"

#include <QComboBox>
#include <QLabel>
#include <QListWidget>

namespace vantrel::ui {
namespace {

class DevicePanelFlow : public WindowFlow {
protected:
    DeviceChooserDialog* visibleChooser() {
        for (auto* dialog : window().findChildren<DeviceChooserDialog*>())
            if (dialog->isVisible())
                return dialog;
        return nullptr;
    }

    // Chooses "Add Device" in the switcher and picks candidate `row` in the chooser.
    void addDevice(int row) {
        QComboBox* switcher = window().devicePage()->findChild<DevicePanel*>()->switcher();
        emit switcher->activated(switcher->count() - 1);
        ASSERT_TRUE(runUntil([this] { return visibleChooser() != nullptr; }));
        auto* list = visibleChooser()->findChild<QListWidget*>();
        list->setCurrentRow(row);
        visibleChooser()->accept();
        runUntil([] { return false; }, 1000);
    }

    static sim::Model secondKeyboard() {
        // The same model: both are listed and the first one is opened.
        return modelWith([](sim::Model& m) { m.descriptor.serial = "second"; });
    }
};

struct AddRow {
    const char* name;
    int chosenRow;        // 0 is the open keyboard
    const char* toastKey; // empty: the fixed "added" notice
};

class AddDevice : public DevicePanelFlow, public ::testing::WithParamInterface<AddRow> {};

TEST_P(AddDevice, LeavesTheOpenKeyboardWorking) {
    start({sim::modelByName("vantrel75"), secondKeyboard()});
    ASSERT_TRUE(connectAndOpen());
    DeviceSession& session = program->session();
    const QString id = session.device().selectedId();
    const std::string sn = session.device().info()->sn;
    const int columns = int(session.keyboard().keyLayoutStyle().front().size());

    addDevice(GetParam().chosenRow);
    const QString expected = *GetParam().toastKey
                                 ? program->catalogue().translate(GetParam().toastKey)
                                 : QString::fromUtf8(kDeviceAddedText);
    EXPECT_EQ(toastTexts(), QStringList{expected});
    EXPECT_EQ(session.device().devices().size(), 2u);

    // The session goes on with the open keyboard: a profile switch made on it is read back.
    backend.keyboards().front()->switchProfileOnKeyboard(2);
    ASSERT_TRUE(runUntil([&] { return session.global().state().currentConfig == "Config3"; }));
    runUntil([] { return false; }, 3000);
    EXPECT_EQ(session.device().selectedId(), id);
    EXPECT_EQ(session.device().info()->sn, sn);
    EXPECT_TRUE(session.device().connectDeviceStatus());
    EXPECT_EQ(int(session.keyboard().keyLayoutStyle().front().size()), columns);
    for (const QString& text : toastTexts())
        EXPECT_FALSE(text.contains(QStringLiteral("answer"))) << text.toStdString();
}

INSTANTIATE_TEST_SUITE_P(Choices, AddDevice,
                         ::testing::Values(AddRow{"theOpenKeyboard", 0,
                                                  "messages.deviceAlreadyConnected"},
                                           AddRow{"anotherKeyboard", 1, ""}),
                         [](const auto& info) { return std::string(info.param.name); });

// What the keyboard calls itself is shown with its direction overrides visible, and a long name
// is shortened (whole in the tooltip) instead of widening the side pane.
TEST_F(DevicePanelFlow, TheKeyboardsNameIsShownVisibleAndShortened) {
    start({modelWith([](sim::Model& m) {
        m.descriptor.productName = "\xE2\x80\xAE" "DRAOB " + std::string(60, 'x');
    })});
    ASSERT_TRUE(connectAndOpen());
    auto* panel = window().devicePage()->findChild<DevicePanel*>();
    auto* label = panel->findChild<QLabel*>(QStringLiteral("deviceName"));
    ASSERT_NE(label, nullptr);
    EXPECT_TRUE(label->text().startsWith(QStringLiteral("\\u{202e}DR")))
        << label->text().toStdString();
    EXPECT_LE(label->sizeHint().width(), 210);
    EXPECT_TRUE(label->toolTip().endsWith(QString(60, QLatin1Char('x'))));
    EXPECT_FALSE(panel->switcher()->itemText(0).contains(QChar(0x202e)));
}

TEST_F(DevicePanelFlow, PluggingNeverOpensTheChooserByItself) {
    start({});
    window().connectPage()->connectButton()->click();
    ASSERT_TRUE(runUntil([this] { return visibleChooser() != nullptr; }));
    // With nothing to choose it says what the user can do, and the confirm button is off.
    QStringList texts;
    for (const QLabel* label : visibleChooser()->findChildren<QLabel*>())
        texts << label->text();
    for (const char* key : {"messages.hidNoDeviceUdevHint", "messages.hidNoDeviceDemoHint"})
        EXPECT_TRUE(texts.contains(program->catalogue().translate(QLatin1String(key)))) << key;
    auto* confirm = visibleChooser()->findChild<QPushButton*>(QStringLiteral("primaryButton"));
    ASSERT_NE(confirm, nullptr);
    EXPECT_FALSE(confirm->isEnabled());
    visibleChooser()->reject();
    runUntil([] { return false; }, 1000);
    ASSERT_EQ(visibleChooser(), nullptr);

    // A mouse, say: a device without the keyboard's vendor interface comes and goes.
    auto mouse = backend.addKeyboard(modelWith([](sim::Model& m) {
        m.descriptor.collections = {{1, 2}};
    }));
    runUntil([] { return false; }, 1000);
    EXPECT_EQ(visibleChooser(), nullptr);
    mouse->unplug();
    runUntil([] { return false; }, 1000);
    EXPECT_EQ(visibleChooser(), nullptr);

    // A keyboard plugged in is listed silently.
    backend.addKeyboard(sim::modelByName("vantrel75"));
    runUntil([] { return false; }, 1000);
    EXPECT_EQ(visibleChooser(), nullptr);
    EXPECT_EQ(program->session().device().devices().size(), 1u);
}

} // namespace
} // namespace vantrel::ui
