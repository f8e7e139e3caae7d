/*
 * Ties the firmware flow to the page that shows it. The header and steps emit requests, the page
 * runs the flow's matching task through m_flows, and the flow answers with signals that refresh
 * the page, show toasts or open and close dialogs. refresh() reads the state from the flow afresh,
 * so any change signal can lead to it. The destructor stops running work while the widgets still
 * exist.
 */
#include "ui/update/device_update.h"

#include "ui/config_transfer/backup_failed_dialog.h"

#include "ui/config/maintenance_settings.h"
#include "ui/config_transfer/share_config.h"
#include "ui/toast.h"
#include "ui/update/update_dialogs.h"
#include "ui/update/update_header.h"
#include "ui/update/update_step1.h"
#include "ui/update/update_step2.h"
#include "ui/update/update_step3.h"
#include "ui/update/update_tips.h"
#include "ui/window_context.h"

#include <QBoxLayout>
#include <QFileDialog>
#include <QFrame>
#include <QLabel>
#include <QResizeEvent>

namespace vantrel::ui {

using firmware::Authorisation;
using firmware::UpdateNotice;

namespace {
ToastKind toastKindOf(UpdateNotice::Kind kind) {
    switch (kind) {
    case UpdateNotice::Kind::Success:
        return ToastKind::Success;
    case UpdateNotice::Kind::Warning:
        return ToastKind::Warning;
    case UpdateNotice::Kind::Error:
        break;
    }
    return ToastKind::Error;
}
} // namespace

DeviceUpdate::DeviceUpdate(UiContext& context, QWidget* parent)
    : QWidget(parent), m_context(context),
      m_flow(std::make_unique<firmware::FirmwareUpdate>(context.session, context.clock)) {
    setObjectName(QStringLiteral("deviceUpdate"));
    // A preference that was never stored is passed on as an empty name; without preferences the
    // flow is not told anything.
    if (context.preferences)
        m_flow->setLocalOnlyModel(context.preferences->store()
                                      .readText(QString::fromLatin1(kLocalOnlyModelKey))
                                      .value_or(QString()));
    // The profile is backed up before every flash.
    m_flow->setBeforeFlash([this] {
        // The hook reads the passphrase when it is called, not now. It uses m_backups, which is
        // destroyed before m_flow, so the flow's work has to be stopped before the members go.
        return config::takeBackup(m_context.session, m_backups, QStringLiteral("flash"),
                                  configPassphrase(m_context));
    });
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(14);
    // The header keeps a reference to the flow. Qt deletes child widgets after this class's
    // members, so the header's destructor must not use the flow.
    m_header = new UpdateHeader(context, *m_flow, this);
    layout->addWidget(m_header);
    m_bootNotice = new QLabel(this);
    m_bootNotice->setObjectName(QStringLiteral("updateBootNotice"));
    m_bootNotice->setWordWrap(true);
    layout->addWidget(m_bootNotice);
    m_receiverNotice = new QLabel(this);
    m_receiverNotice->setObjectName(QStringLiteral("updateReceiverNotice"));
    m_receiverNotice->setWordWrap(true);
    m_receiverNotice->setAlignment(Qt::AlignCenter);
    layout->addWidget(m_receiverNotice);

    m_body = new QWidget(this);
    auto* bodyLayout = new QVBoxLayout(m_body);
    bodyLayout->setContentsMargins(0, 0, 0, 0);
    bodyLayout->setSpacing(14);
    // The steps start stacked and resizeEvent() turns the same layout sideways. Their equal
    // stretch of 1 gives them even shares in both directions.
    m_steps = new QBoxLayout(QBoxLayout::TopToBottom);
    m_steps->setSpacing(14);
    m_step1 = new UpdateStep1(context, *m_flow, m_body);
    m_step2 = new UpdateStep2(context, *m_flow, m_body);
    m_step3 = new UpdateStep3(context, *m_flow, m_body);
    for (QWidget* step : {static_cast<QWidget*>(m_step1), static_cast<QWidget*>(m_step2),
                          static_cast<QWidget*>(m_step3)})
        m_steps->addWidget(step, 1);
    bodyLayout->addLayout(m_steps);
    m_tips = new UpdateTips(context, m_body);
    bodyLayout->addWidget(m_tips);
    layout->addWidget(m_body);
    // Report rate and sleep timers: they stay usable through the receiver, where the rest goes.
    auto* settingsCard = new QFrame(this);
    settingsCard->setObjectName(QStringLiteral("pageCard"));
    auto* settingsLayout = new QVBoxLayout(settingsCard);
    settingsLayout->setContentsMargins(18, 14, 18, 14);
    m_settings = new MaintenanceSettings(context, settingsCard);
    settingsLayout->addWidget(m_settings);
    layout->addWidget(settingsCard);
    // A keyboard older than every setting's version gets no empty card.
    settingsCard->setVisible(!m_settings->isEmpty());
    connect(m_settings, &MaintenanceSettings::emptinessChanged, settingsCard,
            [settingsCard](bool empty) { settingsCard->setVisible(!empty); });

    connect(m_flow.get(), &firmware::FirmwareUpdate::changed, this, &DeviceUpdate::refresh);
    connect(m_flow.get(), &firmware::FirmwareUpdate::notice, this, &DeviceUpdate::showNotice);
    connect(m_flow.get(), &firmware::FirmwareUpdate::loadingMessage, this,
            &DeviceUpdate::showLoading);
    connect(m_flow.get(), &firmware::FirmwareUpdate::authorisationNeeded, this,
            &DeviceUpdate::openAuthorisation);
    connect(m_flow.get(), &firmware::FirmwareUpdate::authorisationDone, this, [this] {
        // The dialog ignores reject(), so it is closed through done(). It then deletes itself,
        // which clears the guarded pointer and lets a later request open a new one.
        if (m_authorisation)
            m_authorisation->done(QDialog::Accepted);
    });
    connect(&context.session.device(), &DeviceStore::changed, this, &DeviceUpdate::refresh);
    connect(&context.session.threeMode(), &ThreeModeStore::changed, this, &DeviceUpdate::refresh);
    connect(&context.catalogue, &i18n::MessageCatalogue::localeChanged, this, [this] {
        // The tips are translated here because refresh() does not touch them; the page's own
        // notices get their texts again in refresh().
        m_tips->retranslate();
        refresh();
    });
    connect(m_header, &UpdateHeader::historyRequested, this, &DeviceUpdate::openHistory);
    connect(m_step1, &UpdateStep1::browseRequested, this, &DeviceUpdate::browse);
    connect(m_step1, &UpdateStep1::downloadRequested, this,
            [this] { run(m_flow->downloadOnline()); });
    connect(m_step2, &UpdateStep2::startRequested, this, [this] { run(m_flow->start()); });
    connect(m_flow.get(), &firmware::FirmwareUpdate::backupFailed, this,
            [this](const QString& failure) {
                // The flash without a backup is handed over as a callback, so nothing is started
                // here before the question is answered.
                askToGoOnWithoutBackup(m_context, this, QStringLiteral("messages.updateBackupFailed"),
                                       failure, [this] { run(m_flow->startWithoutBackup()); });
            });
    refresh();
}

DeviceUpdate::~DeviceUpdate() {
    // The page's tasks are cancelled first, then the flow's own. Signals sent meanwhile still
    // reach living widgets, which would not hold if this were left to the member destructors.
    m_flows.cancel();
    // The flow ends its own flash (Cancelled) before the widgets it reports to go.
    m_flow->cancelFlows();
    // A lasting toast has no timer and belongs to the host's area, not to this page, so it would
    // stay on screen after the page is gone.
    if (m_loadingToast)
        m_loadingToast->dismiss();
}

AuthorisationDialog* DeviceUpdate::authorisationDialog() const {
    return m_authorisation;
}

HistoryDialog* DeviceUpdate::historyDialog() const {
    return m_history;
}

// QCoro tasks begin at once and carry on when the returned object is dropped, which is why the
// signal handlers can ignore the result. The flow's task has therefore already begun when it is
// passed in here.
QCoro::Task<void> DeviceUpdate::run(QCoro::Task<void> task) {
    // Failures are reported by the flow as notices; a cancel ends here quietly.
    co_await m_flows.attempt(std::move(task));
}

void DeviceUpdate::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // Show events come again whenever the page is shown anew, so open() has to bear repeated
    // calls.
    m_flow->open();
    refresh();
}

void DeviceUpdate::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // A width of exactly 1000 already puts the steps side by side; 999 stacks them.
    m_steps->setDirection(event->size().width() >= kWideWidth ? QBoxLayout::LeftToRight
                                                              : QBoxLayout::TopToBottom);
}

void DeviceUpdate::refresh() {
    // Through the receiver, only its notice and the settings card remain; the header, the steps
    // and the boot notice are hidden together.
    const bool receiver = m_flow->onReceiver();
    m_receiverNotice->setVisible(receiver);
    m_receiverNotice->setText(m_context.tr(QStringLiteral("messages.updateOnReceiver")));
    m_header->setVisible(!receiver);
    m_body->setVisible(!receiver);
    // The boot notice is held back during an update, so it shows only for a keyboard in the boot
    // loader with no update running.
    m_bootNotice->setVisible(!receiver && m_flow->isBootLoader() && !m_flow->updating());
    m_bootNotice->setText(m_context.tr(QStringLiteral("messages.updateBootModeNotice")));
    m_header->refresh();
    m_step1->refresh();
    m_step2->refresh();
    m_step3->refresh();
    // While the flash starts the choice of image is dimmed.
    m_step1->setEnabled(!m_flow->loading());
}

void DeviceUpdate::showNotice(const UpdateNotice& notice) {
    if (!m_context.toasts)
        return;
    // A message key wins over the plain text, which is used only when the key is empty.
    const QString text = notice.key.isEmpty() ? notice.text : m_context.tr(notice.key);
    m_context.toasts->show(toastKindOf(notice.kind), text);
}

void DeviceUpdate::showLoading(const QString& key) {
    // Each message replaces the one before, so at most one loading toast is tracked. An empty key
    // only closes it.
    if (m_loadingToast)
        m_loadingToast->dismiss();
    if (key.isEmpty() || !m_context.toasts)
        return;
    m_loadingToast = m_context.toasts->lasting(ToastKind::Info, m_context.tr(key));
}

void DeviceUpdate::openAuthorisation(Authorisation which) {
    // While one dialog is open a further request is dropped, and the open dialog keeps the step it
    // was opened for.
    if (m_authorisation)
        return;
    auto* dialog = new AuthorisationDialog(m_context, this);
    m_authorisation = dialog;
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    // Confirming starts the task but leaves the dialog open; the flow's authorisationDone signal
    // closes it.
    connect(dialog, &AuthorisationDialog::confirmRequested, this,
            [this, which] { run(m_flow->confirmAuthorisation(which)); });
    dialog->open();
}

void DeviceUpdate::openHistory() {
    if (m_history || !m_flow->historyEnabled())
        return;
    auto* dialog = new HistoryDialog(m_context, m_flow->releases(), this);
    m_history = dialog;
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    // The accepted signal comes before the dialog's deferred deletion, so its choice can still be
    // read here. An empty list gives no release and starts nothing.
    connect(dialog, &QDialog::accepted, this, [this, dialog] {
        if (const auto release = dialog->chosen())
            run(m_flow->chooseRelease(*release));
    });
    dialog->open();
}

void DeviceUpdate::browse() {
    auto* dialog =
        new QFileDialog(this, m_context.tr(QStringLiteral("messages.updateSelectFirmware")));
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setFileMode(QFileDialog::ExistingFile);
    dialog->setNameFilter(QStringLiteral("*.bin *.BIN"));
    connect(dialog, &QFileDialog::fileSelected, this, &DeviceUpdate::chooseFile);
    // open() returns at once; a picked file arrives later through chooseFile(), and a cancelled
    // dialog sends nothing.
    dialog->open();
}

void DeviceUpdate::chooseFile(const QString& path) {
    m_flow->chooseLocalFile(path);
}

} // namespace vantrel::ui
