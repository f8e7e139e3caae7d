// The profile page, the gamepad page and the maintenance page's settings over a virtual keyboard
// in virtual time: what each writes, and what it leaves alone.

#include "window_fixture.h"

#include "features/config_transfer/backup_store.h"
#include "features/config_transfer/config_transfer.h"

#include "features/device/gamepad_mode_change.h"
#include "features/keys/key_catalogue.h"
#include "support/bytes.h"
#include "support/virtual_time.h"
#include "ui/config/config_page.h"
#include "ui/config/labeled_select.h"
#include "ui/config/profile_card.h"
#include "ui/config/report_rate_select.h"
#include "ui/config/restore_factory_button.h"
#include "ui/config_transfer/share_config.h"
#include "ui/custom_key/palette_key.h"
#include "ui/custom_key/palette_keyboard.h"
#include "ui/dialogs.h"
#include "ui/loading_indicator.h"
#include "ui/gamepad/gamepad_page.h"
#include "ui/performance/device_performance.h"
#include "ui/profile_switcher.h"
#include "ui/toggle_switch.h"
#include "ui/window_context.h"

#include <QComboBox>
#include <QDateTime>
#include <QListWidget>
#include <QPushButton>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

#include <algorithm>
#include <set>

namespace vantrel::ui {

namespace {

using test::bytesOf;

// Drives the real window against a simulated keyboard. The usual course of a test is openOn(),
// clearTraffic(), one user action, a wait with runUntil(), then a count of the requests that
// action caused.
class ConfigPagesTest : public WindowFlow {
protected:
    // Must come first in a test, since the window and the keyboard come from it. A failed ASSERT
    // in here returns from this helper only and marks the test as failed; the test body still runs
    // on.
    void openOn(const sim::Model& model) {
        start({model});
        ASSERT_TRUE(connectAndOpen());
    }

    sim::VirtualKeyboard& keyboard() { return *backend.keyboards().front(); }

    // How many requests the keyboard received that start with `hex`.
    long requestsStartingWith(std::string_view hex) {
        // A longer prefix narrows the count: "02 05 02" matches a request with whatever value
        // follows, "02 05 02 04" only those carrying 04. An empty string gives an empty prefix,
        // which matches each request sent to the keyboard.
        const Bytes prefix = bytesOf(hex);
        return std::count_if(
            keyboard().traffic().begin(), keyboard().traffic().end(),
            [&](const sim::TrafficRecord& record) {
                // Answers from the keyboard are in the same traffic list and are left out by
                // direction. The size has to be compared before std::equal, which would otherwise
                // read past the end of a record shorter than the prefix.
                return record.direction == sim::TrafficRecord::Direction::ToKeyboard &&
                       record.data.size() >= prefix.size() &&
                       std::equal(prefix.begin(), prefix.end(), record.data.begin());
            });
    }

    // Opens a menu the way the program does, through the active menu in the config store, and
    // returns the first Page found below that menu's page, or null if there is none. The condition
    // of the wait never holds, so 100 ms of virtual time pass and the page can do its first
    // loading before the test goes on.
    template <class Page> Page* showMenu(const QString& key) {
        window().context().session.config().setActiveMenu(key);
        auto* page = window().devicePage()->page(key)->findChild<Page*>();
        runUntil([] { return false; }, 100);
        return page;
    }

    // Lets the full time pass, as the condition never becomes true. Tests use it before checking
    // that something did not happen: a count of zero straight after a click would prove nothing,
    // because the request might still be on its way.
    void idle(qint64 ms = 1000) {
        runUntil([] { return false; }, ms);
    }
};

QStringList itemTexts(const QComboBox* combo) {
    QStringList texts;
    for (int i = 0; i < combo->count(); ++i)
        texts << combo->itemText(i);
    return texts;
}

// The value written is the keyboard's number for the rate, not the row in the list: row 1,
// "500Hz", goes out as 04.
TEST_F(ConfigPagesTest, ReportRateOfferedByTheKeyboardIsWrittenByItsNumber) {
    openOn(sim::modelByName("vantrel75")); // lists R1KHz, R500Hz, R250Hz, R125Hz
    // The device page becomes the parent and deletes the widget, so the test does not.
    auto* select = new ReportRateSelect(window().context(), window().devicePage());
    select->show();
    QComboBox* combo = select->select()->combo();
    ASSERT_TRUE(runUntil([&] { return combo->count() == 4; }));
    EXPECT_EQ(itemTexts(combo), (QStringList{"1KHz", "500Hz", "250Hz", "125Hz"}));
    EXPECT_EQ(combo->currentText(), "1KHz");

    keyboard().clearTraffic();
    combo->setCurrentIndex(1);
    // QComboBox emits activated only for a choice made by the user, not for setCurrentIndex(), so
    // the test has to emit it itself.
    emit combo->activated(1);
    ASSERT_TRUE(runUntil([&] { return requestsStartingWith("02 05 02") > 0; }));
    // The wait above ends at the first write with any value; this checks that the value was 04 and
    // that it was sent once.
    EXPECT_EQ(requestsStartingWith("02 05 02 04"), 1);

    // Clears the shown text first. Without this "500Hz" would still be there from the choice above
    // and the wait would succeed without reload() having read anything.
    combo->setCurrentIndex(-1);
    select->reload();
    EXPECT_TRUE(runUntil([&] { return combo->currentText() == "500Hz"; }));
}

// The unknown byte 0x0F is shown as hex and keeps row 0. If it were dropped from the list, the
// rows behind it would move up and no longer line up with the keyboard's own list; here row 2 must
// still write 06.
TEST_F(ConfigPagesTest, AReportRateByteTheProgramDoesNotKnowKeepsItsPlace) {
    sim::Model model = sim::modelByName("vantrel75");
    model.keys.reportRates = {0x0F, 4, 6};
    openOn(model);
    auto* select = new ReportRateSelect(window().context(), window().devicePage());
    select->show();
    QComboBox* combo = select->select()->combo();
    ASSERT_TRUE(runUntil([&] { return combo->count() == 3; }));
    EXPECT_EQ(itemTexts(combo), (QStringList{"0x0F", "500Hz", "125Hz"}));

    keyboard().clearTraffic();
    combo->setCurrentIndex(2);
    emit combo->activated(2);
    ASSERT_TRUE(runUntil([&] { return requestsStartingWith("02 05 02") > 0; }));
    EXPECT_EQ(requestsStartingWith("02 05 02 06"), 1);
}

TEST_F(ConfigPagesTest, TheCurrentProfileCardWritesNothingAnotherSwitches) {
    openOn(sim::modelByName("vantrel75"));
    auto* page = showMenu<ConfigPage>(QStringLiteral("config"));
    ASSERT_NE(page, nullptr);
    ASSERT_EQ(page->cards().size(), 4u);
    EXPECT_TRUE(page->cards()[0]->isCurrent());

    keyboard().clearTraffic();
    page->cards()[0]->click();
    idle();
    // Clicking the card already in force sends no switch request, even after a second of waiting.
    EXPECT_EQ(requestsStartingWith("02 03 02"), 0);

    page->cards()[2]->click();
    ASSERT_TRUE(runUntil([&] { return toastTexts().contains("Switched to: Profil3"); }));
    // Cards and slots count from 0 while the names count from 1: card 2 writes slot 02 and is
    // announced as Profil3.
    EXPECT_EQ(requestsStartingWith("02 03 02 02"), 1);
    // The profile page reads the key map of layer 0 again, not everything.
    EXPECT_GT(requestsStartingWith("03 01 00"), 0);
    EXPECT_EQ(requestsStartingWith("02 0E"), 0);
    EXPECT_TRUE(page->cards()[2]->isCurrent());
    EXPECT_FALSE(page->cards()[0]->isCurrent());
}

// A profile the keyboard did not take is reported as a failure only, and the switcher and the
// cards show the profile in force.
TEST_F(ConfigPagesTest, ARefusedProfileSwitchIsNotAnnouncedAsDone) {
    openOn(sim::modelByName("vantrel75"));
    auto* switcher = window().devicePage()->findChild<ProfileSwitcher*>();
    ASSERT_NE(switcher, nullptr);
    // The keyboard now answers the switch request with this reply in place of its own, which the
    // program has to treat as a refusal.
    keyboard().answerInstead(bytesOf("02 03 02"), bytesOf("02 03 02 00"));
    switcher->choose(1);
    ASSERT_TRUE(runUntil([&] { return !toastTexts().isEmpty(); }));
    // The first toast may not be the last, so a late success message gets time to appear before
    // the texts are checked.
    idle();
    for (const QString& text : toastTexts())
        EXPECT_FALSE(text.contains("Switched to")) << text.toStdString();
    // The session must still name the old profile; the cards checked below are opened after the
    // refusal and have to agree with it.
    EXPECT_EQ(window().context().session.global().state().currentConfig, "Config1");
    auto* page = showMenu<ConfigPage>(QStringLiteral("config"));
    ASSERT_NE(page, nullptr);
    EXPECT_TRUE(page->cards()[0]->isCurrent());
    EXPECT_FALSE(page->cards()[1]->isCurrent());
}

// With one slot there is nothing to switch to. The switcher still exists as a child of the page,
// merely hidden, so code that looks it up finds it.
TEST_F(ConfigPagesTest, ASingleProfileSlotHidesTheSwitcherButKeepsItsCard) {
    openOn(modelWith([](sim::Model& m) { m.keys.profileSlots = 1; }));
    auto* switcher = window().devicePage()->findChild<ProfileSwitcher*>();
    ASSERT_NE(switcher, nullptr);
    EXPECT_FALSE(switcher->isVisible());
    auto* page = showMenu<ConfigPage>(QStringLiteral("config"));
    ASSERT_NE(page, nullptr);
    ASSERT_EQ(page->cards().size(), 1u);
    EXPECT_TRUE(page->cards()[0]->isCurrent());
}

TEST_F(ConfigPagesTest, FactoryResetAsksOnceThenPromptsForACalibration) {
    openOn(sim::modelByName("vantrel75"));
    auto* button = new RestoreFactoryButton(window().context(), window().devicePage());
    const int profileBefore = keyboard().state().profileSlot;
    keyboard().clearTraffic();
    button->click();
    MessageDialog* dialog = button->dialog();
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->bodyText(),
              "Restoring factory settings will erase all data. Proceed with caution.");
    EXPECT_FALSE(dialog->cancelButton()->isVisible());
    // Opening the dialog sends no reset; that waits for the confirm button.
    EXPECT_EQ(requestsStartingWith("02 01"), 0);
    // Backups of this test go to a folder of its own.
    QTemporaryDir data;
    // The default BackupStore finds its folder through XDG_DATA_HOME, so the variable points to
    // the temporary folder from before the confirmation until the backups have been listed.
    const QByteArray dataHome = qgetenv("XDG_DATA_HOME");
    qputenv("XDG_DATA_HOME", data.path().toLocal8Bit());
    dialog->confirmButton()->click();
    // The calibration prompt comes at the end of the whole run of backups and reset, which makes
    // it the sign that both are over.
    ASSERT_TRUE(runUntil([&] { return window().devicePage()->calibrationDialog() != nullptr; }));
    EXPECT_EQ(requestsStartingWith("02 01 00"), 1);
    // Every profile the reset wiped was backed up first, each named with its slot, and the
    // keyboard was put back on the profile it was on.
    const auto backups = config::BackupStore().list();
    qputenv("XDG_DATA_HOME", dataHome);
    ASSERT_EQ(backups.size(), 4u);
    std::set<int> slotsBackedUp;
    for (const config::BackupEntry& backup : backups) {
        EXPECT_EQ(backup.reason, QStringLiteral("factory-reset"));
        // A backup without a slot becomes -1 and so fails the comparison below. The set also shows
        // that the four backups belong to four different slots, which their number alone would
        // not.
        slotsBackedUp.insert(backup.profileSlot.value_or(-1));
    }
    EXPECT_EQ(slotsBackedUp, (std::set<int>{0, 1, 2, 3}));
    EXPECT_EQ(keyboard().state().profileSlot, profileBefore);

    // The backup list puts a profile's backup back into that profile.
    showMenu<ConfigPage>(QStringLiteral("config"));
    auto* share = window().findChild<ShareConfig*>();
    ASSERT_NE(share, nullptr);
    // The environment variable has its old value again, so the store is given the full path below
    // the temporary folder.
    share->useBackupStore(config::BackupStore(data.path() + QStringLiteral("/vantrel/backups")));
    // A row's text ends with the profile name, so this finds the backup of slot 1, and there must
    // be exactly one.
    const auto rows = share->backupList()->findItems(QStringLiteral("Profil2"), Qt::MatchEndsWith);
    ASSERT_EQ(rows.size(), 1);
    share->backupList()->setCurrentItem(rows.front());
    share->restoreButton()->click();
    // Both conditions are needed: the keyboard is already on slot 1 while the import is still
    // writing. The limit is 120000 ms.
    ASSERT_TRUE(runUntil([&] { return keyboard().state().profileSlot == 1 && !share->isImporting(); },
                         120000));
    const QStringList toasts = toastTexts();
    EXPECT_TRUE(std::any_of(toasts.begin(), toasts.end(), [](const QString& text) {
        return text.startsWith("The configuration was imported: ");
    }));
}

// The backup cannot be written (where its folder belongs lies a file): nothing is reset until
// the user, told why, chooses to go on without it; the keyboard keeps its system type.
TEST_F(ConfigPagesTest, AFailedBackupAsksBeforeTheResetGoesOnWithoutIt) {
    openOn(sim::modelByName("vantrel75"));
    auto* button = new RestoreFactoryButton(window().context(), window().devicePage());
    const int systemBefore = keyboard().state().systemType;
    QTemporaryDir data;
    // An ordinary file named "vantrel" takes the place of the directory the store would need, so
    // creating the backup folder fails.
    QFile blocker(data.filePath("vantrel"));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    const QByteArray dataHome = qgetenv("XDG_DATA_HOME");
    qputenv("XDG_DATA_HOME", data.path().toLocal8Bit());
    keyboard().clearTraffic();
    button->click();
    button->dialog()->confirmButton()->click();
    MessageDialog* ask = nullptr;
    // The result is kept rather than asserted at once, so that XDG_DATA_HOME is put back even when
    // the question never appears; a failed ASSERT would leave the test before that.
    const bool asked = runUntil([&] {
        ask = window().findChild<MessageDialog*>(QStringLiteral("backupFailed"));
        return ask != nullptr;
    });
    qputenv("XDG_DATA_HOME", dataHome);
    ASSERT_TRUE(asked);
    EXPECT_TRUE(ask->bodyText().contains("could not be backed up")) << ask->bodyText().toStdString();
    EXPECT_EQ(requestsStartingWith("02 01 00"), 0) << "nothing reset yet";
    EXPECT_EQ(keyboard().state().systemType, systemBefore);
    // The loading indicator has to be gone and the button usable again while the question is open,
    // as the run has stopped and waits for the user.
    EXPECT_FALSE(window().context().loading->isActive());
    EXPECT_TRUE(button->isEnabled());

    // Confirming goes on without a backup: one reset is sent and the usual calibration prompt
    // follows.
    ask->confirmButton()->click();
    ASSERT_TRUE(runUntil([&] { return window().devicePage()->calibrationDialog() != nullptr; }));
    EXPECT_EQ(requestsStartingWith("02 01 00"), 1);
}

// A plain file (vantrelctl export --plain) is imported by the window too, and the finished
// import says what was written.
TEST_F(ConfigPagesTest, APlainFileIsImportedAndTheImportSaysSo) {
    openOn(sim::modelByName("vantrel75"));
    showMenu<ConfigPage>(QStringLiteral("config"));
    auto* share = window().findChild<ShareConfig*>();
    ASSERT_NE(share, nullptr);
    DeviceSession& session = window().context().session;
    // The export talks to the keyboard and finishes only as time passes, so finish() moves the
    // virtual clock until the result is there, for up to 60000 ms.
    const QByteArray plain = test::finish(
        clock,
        config::exportConfiguration(session, configPassphrase(window().context()),
                                    config::Encryption::Plain),
        60000);
    // Being readable as JSON with a "keyboards" entry shows that the file really is plain, so that
    // the import below takes the path this test is about.
    ASSERT_TRUE(QJsonDocument::fromJson(plain).object().contains("keyboards"));
    QTemporaryDir folder;
    // Stored as a backup, the file gets a row in the list and can be imported with the restore
    // button, without a file dialog.
    config::BackupStore(folder.path()).store(plain, QStringLiteral("import"),
                                             QDateTime::currentDateTime());
    share->useBackupStore(config::BackupStore(folder.path()));
    share->backupList()->setCurrentRow(0);
    share->restoreButton()->click();
    ASSERT_TRUE(runUntil([&] { return !share->isImporting(); }, 120000));
    const QStringList toasts = toastTexts();
    EXPECT_TRUE(std::any_of(toasts.begin(), toasts.end(),
                            [](const QString& text) {
                                return text.startsWith("The configuration was imported: ");
                            }))
        << toasts.join('|').toStdString();
}

// Closing while a backup is restored stops the restore the way its Cancel does: the keys written
// so far stay, lighting and macros are not written, and the window closes without waiting long.
TEST_F(ConfigPagesTest, ClosingDuringAnImportStopsItAsCancelDoes) {
    openOn(sim::modelByName("vantrel75"));
    showMenu<ConfigPage>(QStringLiteral("config"));
    auto* share = window().findChild<ShareConfig*>();
    ASSERT_NE(share, nullptr);
    QTemporaryDir folder;
    DeviceSession& session = window().context().session;
    const QByteArray file = test::finish(
        clock, config::exportConfiguration(session, configPassphrase(window().context())), 60000);
    config::BackupStore(folder.path()).store(file, QStringLiteral("import"),
                                             QDateTime::currentDateTime());
    share->useBackupStore(config::BackupStore(folder.path()));
    ASSERT_EQ(share->backupList()->count(), 1);
    share->backupList()->setCurrentRow(0);

    // The export above has already caused traffic, so the counts are taken here and later compared
    // as differences. The empty prefix counts all requests sent to the keyboard.
    const long requestsBefore = requestsStartingWith("");
    const auto macroWrites = [this] {
        return requestsStartingWith("07 02") + requestsStartingWith("07 04");
    };
    const long macroWritesBefore = macroWrites();
    share->restoreButton()->click();
    // More than 40 further requests mean the restore is well under way. The next line makes sure
    // it has not finished already, since closing would then have nothing to stop.
    ASSERT_TRUE(stepUntil([&] { return requestsStartingWith("") > requestsBefore + 40; }));
    ASSERT_TRUE(share->isImporting());
    // Closes the window, confirms the question, which has to mention the import, and returns the
    // time taken; a negative value counts as failure.
    const qint64 took = closeConfirmingThatItNames(QStringLiteral("imported"));
    ASSERT_GE(took, 0);
    EXPECT_LT(took, 1000) << "stopped after the key being written";
    EXPECT_FALSE(session.isWriting());
    EXPECT_EQ(macroWrites(), macroWritesBefore) << "no macro written after the stop";
}

// The calibration reminder asks only when the user is not on the calibration tab already.
TEST_F(ConfigPagesTest, CalibrationReminderOnlyWhereTheUserIsNot) {
    openOn(sim::modelByName("vantrel75"));
    ConfigStore& config = window().context().session.config();
    auto* performance = showMenu<DevicePerformance>(QStringLiteral("performance"));
    ASSERT_NE(performance, nullptr);
    // The tab is chosen before the reminder is raised, because the reminder looks at where the
    // user is at that moment.
    performance->setCurrentTab(QStringLiteral("calibrationSetting"));
    config.setCalibrationDialog(true);
    idle(100);
    EXPECT_EQ(window().devicePage()->calibrationDialog(), nullptr);
    // The request is used up even though no dialog was shown; otherwise it would come back as soon
    // as the user left the tab.
    EXPECT_FALSE(config.isCalibrationDialog());

    // The same request from another page does open the dialog.
    showMenu<ConfigPage>(QStringLiteral("config"));
    config.setCalibrationDialog(true);
    ASSERT_TRUE(runUntil([&] { return window().devicePage()->calibrationDialog() != nullptr; }));
}

TEST_F(ConfigPagesTest, GamepadModeOnThenClassicStyleThenCloseCancelled) {
    openOn(sim::modelByName("vantrel75"));
    auto* page = showMenu<GamepadPage>(QStringLiteral("handle"));
    ASSERT_NE(page, nullptr);
    QComboBox* style = page->styleSelect();
    ASSERT_TRUE(runUntil([&] { return style->count() == 2; }));
    EXPECT_FALSE(page->modeSwitch()->isChecked());
    EXPECT_FALSE(style->isEnabled());
    // The palette holds one key for each entry of the catalogue's list for the current style, so
    // the counts tell which list is shown.
    EXPECT_EQ(page->palette()->findChildren<PaletteKey*>().size(),
              keys::kindList("xboxHandle").size());

    page->modeSwitch()->click();
    ASSERT_TRUE(
        runUntil([&] { return toastTexts().contains("Handle mode enabled successfully"); }));
    EXPECT_TRUE(page->modeSwitch()->isChecked());
    ASSERT_TRUE(style->isEnabled());

    // Drops the traffic of switching the mode on, so that the count below covers the change of
    // style alone.
    keyboard().clearTraffic();
    const int classic = style->findData(kHandleStyleClassic);
    style->setCurrentIndex(classic);
    emit style->activated(classic);
    // The new style can be in the state while the change is still running, so the wait asks for
    // both before writes and palette are counted.
    ASSERT_TRUE(runUntil([&] {
        return window().context().session.handle().state().mode == kHandleStyleClassic &&
               !page->modeChange().isRunning();
    }));
    EXPECT_EQ(requestsStartingWith("10 02 02"), 1);
    EXPECT_EQ(page->palette()->findChildren<PaletteKey*>().size(),
              keys::kindList("classHandle").size());
    // Allows six seconds for anything the change set off later; the device must not be left marked
    // as updating.
    idle(6000);
    EXPECT_FALSE(window().context().session.device().isUpdate());

    keyboard().clearTraffic();
    // Switching off asks first. After Cancel no request to turn the mode off may go out, and the
    // switch, which the click has touched, must show on again.
    page->modeSwitch()->click();
    MessageDialog* dialog = page->dialog();
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->bodyText(), "Are you sure you want to close handle mode?");
    dialog->cancelButton()->click();
    idle();
    EXPECT_EQ(requestsStartingWith("10 02 00"), 0);
    EXPECT_TRUE(page->modeSwitch()->isChecked());
}

} // namespace

} // namespace vantrel::ui
