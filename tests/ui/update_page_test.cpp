// The firmware update page in the window: its states (normal, boot loader, 2.4 GHz receiver), a
// local flash with the window's close guarded, and the authorisation dialog after a keyboard
// missing from its boot loader.

#include "sim/boot_loader_part.h"
#include "ui/device_chooser.h"
#include "ui/dialogs.h"
#include "ui/config/maintenance_settings.h"
#include "ui/update/device_update.h"
#include "ui/update/update_dialogs.h"
#include "ui/update/update_header.h"
#include "ui/update/update_step1.h"
#include "ui/update/update_step2.h"
#include "ui/update/update_step3.h"
#include "window_fixture.h"

#include <QFile>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>

namespace vantrel::ui {
namespace {

// Takes the whole window to the firmware update page and checks what it offers and how a flash
// ends. Each test plugs its keyboard in with start and opens the device page with connectAndOpen;
// the page is then reached through the session's active menu, except for a boot loader, which
// lands on it unasked. The flashing tests choose local mode, pass a file from the temporary
// directory to chooseFile, press start and run virtual time until the session leaves update mode
// or the flow fails. Success is judged by the version the keyboard reports afterwards.
class UpdatePage : public WindowFlow {
protected:
    // Sets the active menu in the session's config instead of clicking an entry, then waits for
    // the device page to follow. A keyboard must be connected first, because devicePage() is null
    // until then.
    DeviceUpdate* openUpdatePage() {
        auto& config = program->session().config();
        config.setActiveMenu(QStringLiteral("update"));
        runUntil([this] { return window().devicePage()->shownPage() == "update"; });
        return window().devicePage()->page(QStringLiteral("update"))->findChild<DeviceUpdate*>();
    }
    QString writeImage() {
        Bytes payload(400, 0x5A);
        return writeFile("update.bin", sim::makeFirmwareImage({1, 0, 4, 0}, payload));
    }
    // The QFile is destroyed on return, which flushes and closes it, so the page later reads the
    // complete file.
    QString writeFile(const QString& name, const Bytes& image) {
        const QString path = files.filePath(name);
        QFile file(path);
        if (file.open(QIODevice::WriteOnly))
            file.write(reinterpret_cast<const char*>(image.data()), qint64(image.size()));
        return path;
    }
    // Each test has its own directory, deleted with the fixture after TearDown has dropped the
    // program.
    QTemporaryDir files;
};

TEST_F(UpdatePage, NormalStateOffersTheLocalFileWithItsSize) {
    start({sim::modelByName("vantrel75")});
    ASSERT_TRUE(connectAndOpen());
    DeviceUpdate* page = openUpdatePage();
    ASSERT_NE(page, nullptr);
    // The colon is the full-width character, not the ASCII one. startsWith leaves open whatever
    // follows the version.
    EXPECT_TRUE(page->header()->versionText().startsWith("Current Version：v1.0.3.2"));
    EXPECT_FALSE(page->receiverNotice()->isVisible());
    EXPECT_FALSE(page->bootNotice()->isVisible());
    // isVisibleTo looks only at hiding between the card and the page, so the state of the window
    // above them does not matter.
    EXPECT_TRUE(page->settings()->parentWidget()->isVisibleTo(page)) << "the settings card";

    page->step1()->localButton()->click();
    EXPECT_FALSE(page->step2()->startButton()->isEnabled()) << "nothing chosen yet";
    page->chooseFile(writeImage());
    EXPECT_EQ(page->step1()->fileText(), "update.bin");
    EXPECT_TRUE(page->step2()->startButton()->isEnabled());
    EXPECT_EQ(page->step2()->startButton()->text(), "Start Update");
}

TEST_F(UpdatePage, ALocalFlashGuardsTheWindowAndEndsReset) {
    start({sim::modelByName("vantrel75")});
    ASSERT_TRUE(connectAndOpen());
    DeviceUpdate* page = openUpdatePage();
    page->step1()->localButton()->click();
    page->chooseFile(writeImage());
    // Mid-flash: closing asks first and says what is at stake.
    bool closed = true;
    // The attempt to close is made inside the status signal, because runUntil may run through the
    // whole write at once.
    QObject::connect(&page->flow(), &firmware::FirmwareUpdate::statusReported, page,
                     [&](const QString& status) {
                         // The first refused close sets closed to false, which keeps later
                         // isWriting reports from asking again. If the window did close, closed
                         // would stay true and the wait below would fail.
                         if (status == "isWriting" && closed)
                             closed = window().close();
                     });
    page->step2()->startButton()->click();
    ASSERT_TRUE(runUntil([&] { return !closed; }));
    auto* ask = window().findChild<MessageDialog*>(QStringLiteral("closeWhileWriting"));
    ASSERT_NE(ask, nullptr);
    EXPECT_TRUE(ask->bodyText().contains("firmware")) << ask->bodyText().toStdString();
    // Declining the question must leave the flash running; the waits below depend on it finishing.
    ask->reject();
    EXPECT_TRUE(program->session().config().isDisabled("performance"));

    // The session's update mode and the flow's own updating flag are separate, so both are waited
    // for before the final state is read.
    ASSERT_TRUE(runUntil([&] { return !program->session().device().isUpdate(); }, 60000));
    ASSERT_TRUE(runUntil([&] { return !page->flow().updating(); }));
    EXPECT_EQ(program->session().device().info()->appVersion, "1.0.4.0");
    EXPECT_EQ(page->step3()->progressBar()->value(), 0);
    EXPECT_TRUE(toastTexts().contains("Update successful"));
}

// A made-up file the boot loader refuses: the page shows the refusal only, and the file can be
// chosen again, so that a good image brings the keyboard back.
TEST_F(UpdatePage, ARefusedFileShowsNoSuccessAndAnotherFileCanBeChosen) {
    start({sim::modelByName("vantrel75")});
    ASSERT_TRUE(connectAndOpen());
    DeviceUpdate* page = openUpdatePage();
    page->step1()->localButton()->click();
    // These 200 bytes skip makeFirmwareImage, so they are no image the boot loader accepts.
    page->chooseFile(writeFile("made-up.bin", Bytes(200, 0x33)));
    page->step2()->startButton()->click();
    ASSERT_TRUE(runUntil([&] { return page->flow().failed(); }, 60000));
    EXPECT_FALSE(page->step3()->messageLabel()->isVisible()) << "no word of success";
    EXPECT_TRUE(page->step3()->stopLabel()->text().contains("refused"));
    EXPECT_FALSE(toastTexts().contains("Vali Failed"));
    EXPECT_TRUE(page->step1()->browseButton()->isEnabled());
    EXPECT_TRUE(page->step1()->localButton()->isEnabled());

    // Local mode is not clicked again: the choice made before the refusal has to hold for the
    // second file.
    page->chooseFile(writeImage());
    EXPECT_EQ(page->step1()->fileText(), "update.bin");
    page->step2()->startButton()->click();
    ASSERT_TRUE(runUntil([&] { return !program->session().device().isUpdate(); }, 60000));
    EXPECT_EQ(program->session().device().info()->appVersion, "1.0.4.0");
}

// A keyboard older than the report rate and sleep settings gets no empty settings card.
TEST_F(UpdatePage, AKeyboardOlderThanEverySettingHasNoSettingsCard) {
    start({modelWith([](sim::Model& m) { m.protocolVersion = {1, 0, 3, 0}; })});
    ASSERT_TRUE(connectAndOpen());
    DeviceUpdate* page = openUpdatePage();
    ASSERT_NE(page, nullptr);
    // Both the settings and the card around them are checked, since a visible card with nothing in
    // it would be an empty frame.
    EXPECT_TRUE(page->settings()->isEmpty());
    EXPECT_FALSE(page->settings()->parentWidget()->isVisibleTo(page));
}

TEST_F(UpdatePage, ThroughTheReceiverOnlyANoticeShows) {
    sim::Model model = sim::modelByName("vantrel75");
    // Only the usage page is changed, on every collection; the rest of the model stays that of the
    // wired keyboard.
    for (auto& collection : model.descriptor.collections)
        collection.usagePage = kReceiverUsagePage;
    start({model});
    ASSERT_TRUE(connectAndOpen());
    DeviceUpdate* page = openUpdatePage();
    EXPECT_TRUE(page->receiverNotice()->isVisible());
    EXPECT_FALSE(page->step2()->isVisibleTo(page));
}

TEST_F(UpdatePage, ABootLoaderAtStartGetsThePageAtOnce) {
    start({modelWith([](sim::Model& m) { m.identity.runMode = sim::kRunModeBootLoader; })});
    ASSERT_TRUE(connectAndOpen());
    // openUpdatePage is not used here, because it would switch to the page itself and hide a
    // failure to open it.
    EXPECT_EQ(window().devicePage()->shownPage(), "update");
    auto* page = window().devicePage()->page(QStringLiteral("update"))->findChild<DeviceUpdate*>();
    ASSERT_NE(page, nullptr);
    EXPECT_TRUE(page->bootNotice()->isVisible());
    EXPECT_EQ(page->header()->versionText(), "Boot Mode");
}

TEST_F(UpdatePage, AKeyboardMissingFromItsBootLoaderOpensTheAuthorisationDialog) {
    start({sim::modelByName("vantrel75")});
    ASSERT_TRUE(connectAndOpen());
    DeviceUpdate* page = openUpdatePage();
    page->step1()->localButton()->click();
    page->chooseFile(writeImage());
    auto keyboard = backend.keyboards().front();
    // The lambda holds its own copy of the keyboard pointer. Unplugging at this status leaves the
    // flow nothing to find when it lists the keyboards in boot mode.
    QObject::connect(&page->flow(), &firmware::FirmwareUpdate::statusReported, page,
                     [keyboard](const QString& status) {
                         if (status == "afterToBootDelay")
                             keyboard->unplug();
                     });
    page->step2()->startButton()->click();
    // Listing the keyboards in boot mode asks for one; the user finds none to pick.
    DeviceChooserDialog* chooser = nullptr;
    ASSERT_TRUE(runUntil([&] {
        // A chooser that exists but is hidden does not count, so every one in the window is looked
        // at.
        for (auto* dialog : window().findChildren<DeviceChooserDialog*>())
            if (dialog->isVisible())
                chooser = dialog;
        return chooser != nullptr;
    }));
    chooser->reject();
    ASSERT_TRUE(runUntil([&] { return page->authorisationDialog() != nullptr; }));
    AuthorisationDialog* dialog = page->authorisationDialog();
    EXPECT_EQ(dialog->bodyText(), "Device not authorized, please authorize and update");
    EXPECT_FALSE(dialog->cancelButton()->isVisible());
    // Escape in a dialog ends in reject() too, so this also stands for the user pressing it.
    dialog->reject();
    EXPECT_TRUE(dialog->isVisible()) << "only a found keyboard closes it";

    // The hook goes before the retry, or reaching the same status again would unplug the keyboard
    // once more. The null slot drops every connection from this signal to page.
    QObject::disconnect(&page->flow(), &firmware::FirmwareUpdate::statusReported, page, nullptr);
    keyboard->replug(0);
    // The condition never holds, so this simply lets 200 ms of virtual time pass after the replug;
    // the false result is expected.
    runUntil([] { return false; }, 200);
    dialog->confirmButton()->click();
    ASSERT_TRUE(runUntil([&] { return page->authorisationDialog() == nullptr; }));
    ASSERT_TRUE(runUntil([&] { return !program->session().device().isUpdate(); }, 60000));
    EXPECT_EQ(program->session().device().info()->appVersion, "1.0.4.0");
}

} // namespace
} // namespace vantrel::ui
