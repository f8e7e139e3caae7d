/*
 * Holds the pages in one stack and lets the router decide which is shown: routeChanged calls
 * showRoute, and that switches the stack. The constructor ties the signals of the session and its
 * stores to toasts, dialogs and the loading veil. The device page is made on the first visit and
 * thrown away by returnToConnect, so m_devicePage has to be tested before use. Closing may pass
 * through closeEvent several times: it first waits for calibration to end, then asks while work
 * runs, and after a confirmation closeOnceIdle polls until the window may go.
 */
#include "ui/main_window.h"

#include "app/text_scaling.h"
#include "ui/app_icon.h"
#include "ui/connect_page.h"
#include "ui/device_chooser.h"
#include "ui/device_page.h"
#include "ui/dialogs.h"
#include "ui/loading_indicator.h"
#include "ui/theme.h"
#include "ui/toast.h"
#include "ui/wheel_focus_guard.h"

#include <QCloseEvent>
#include <QLabel>
#include <QPushButton>
#include <QResizeEvent>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace vantrel::ui {

MainWindow::MainWindow(UiContext context, TextScaling& scaling, QWidget* parent)
    : QMainWindow(parent), m_context(context), m_scaling(scaling) {
    setWindowTitle(QStringLiteral("Vantrel"));
    setWindowIcon(QIcon(QString::fromLatin1(kAppIcon)));
    // Before any page is shown, so that every slider and spin box is polished under it.
    QCoreApplication::instance()->installEventFilter(new WheelFocusGuard(this));
    auto* root = new QWidget(this);
    root->setObjectName(QStringLiteral("appRoot"));
    root->setAttribute(Qt::WA_StyledBackground);
    auto* layout = new QVBoxLayout(root);
    layout->setContentsMargins(0, 0, 0, 0);
    m_stack = new QStackedWidget(root);
    layout->addWidget(m_stack);
    setCentralWidget(root);

    // Filled in before the pages are made, since these are handed m_context. Both are children of
    // root rather than of a page, so they outlast a page switch and the deletion of the device
    // page.
    m_context.toasts = new ToastHost(root);
    m_context.loading = new LoadingIndicator(root);
    m_connectPage = new ConnectPage(m_context, m_stack);
    m_stack->addWidget(m_connectPage);
    m_notFoundPage = makeNotFoundPage();
    m_stack->addWidget(m_notFoundPage);
    installDeviceChooser(m_context, this);

    auto& session = m_context.session;
    auto& device = session.device();
    connect(&m_context.router, &Router::routeChanged, this, &MainWindow::showRoute);
    connect(&device, &DeviceStore::wiredWirelessConflict, this, &MainWindow::showConflictDialog);
    // Only the connect page gives way to the device page; the signal leaves a user on another page
    // where they are.
    connect(&device, &DeviceStore::navigateToDevice, this, [this] {
        if (m_stack->currentWidget() == m_connectPage)
            m_context.router.navigate(QString::fromLatin1(routes::kDevicePath));
    });
    connect(&session, &DeviceSession::returnToConnect, this, &MainWindow::returnToConnect);
    connect(&session.config(), &ConfigStore::menuClick, this,
            [this](const QString& key) { m_context.appEvents.menuClick.publish(key); });
    connect(&session, &DeviceSession::loadingStarted, this, [this] {
        m_context.loading->start(m_context.tr(QStringLiteral("messages.loadingData")));
        // A keyboard too slow to wait for: the user goes back to connect.
        m_context.loading->offerCancel(m_context.tr(QStringLiteral("common.cancel")),
                                       [this] { abandonKeyboard(); });
    });
    connect(&session, &DeviceSession::loadingFinished, this, [this] { m_context.loading->stop(); });
    connect(&session.loadProgress(), &LoadProgress::progressed, this, &MainWindow::showLoadProgress);
    // A failed load is offered again by the device page.
    // Writes that fail show why; the stores report every failure but a cancelled one.
    auto showStoreFailure = [this](const QString& failure) {
        m_context.toasts->showFailure(ErrorKind::Failed, failure);
    };
    connect(&session.keyboard(), &KeyboardStore::writeFailed, this, showStoreFailure);
    // The switch list and the firmware check fail at each connect while the service is down: one
    // toast of a text at a time.
    connect(&session, &DeviceSession::serviceFailed, this, [this](const QString& text) {
        for (Toast* toast : m_context.toasts->visibleToasts())
            if (toast->text() == text)
                return;
        m_context.toasts->show(ToastKind::Error, text);
    });
    connect(&session.global(), &GlobalStore::failed, this, showStoreFailure);
    connect(
        &session, &DeviceSession::toastRequested, this,
        [this](const QString& kind, const QString& text) { m_context.toasts->show(kind, text); });
    connect(&session, &DeviceSession::calibrationChanged, this,
            [this](bool needed) { m_context.appEvents.isCalibration.publish(needed); });
    // The way back from resizeEvent, which passes the window width to the scaling. A device page
    // made later has missed these signals, so showRoute gives it the current scale when it creates
    // it.
    connect(&scaling, &TextScaling::rootFontSizeChanged, this, [this](double pixels) {
        applyTheme(*this, pixels);
        if (m_devicePage)
            m_devicePage->setScale(pixels / TextScaling::kBaseFontSize);
    });
    // The first theme is applied directly, for the start width, without waiting for a change of
    // font size.
    applyTheme(*this, TextScaling::rootFontSizeFor(kStartWidth));
    resize(kStartWidth, kStartHeight);
}

MainWindow::~MainWindow() = default;

QWidget* MainWindow::currentPage() const {
    return m_stack->currentWidget();
}

void MainWindow::closeEvent(QCloseEvent* event) {
    CalibrationSession& calibration = m_context.session.calibration();
    // Tested before m_closeConfirmed, so even a confirmed close waits for calibration to end.
    if (calibration.active()) {
        // Calibration is never left on: the window closes once the keyboard switched it off
        // (a keyboard that does not answer ends the stop after the usual answer time).
        event->ignore();
        if (!m_closeAfterCalibration) {
            m_closeAfterCalibration = true;
            // Connected before stop(), so that an end reported during that call is not lost.
            // Queued, so that close() runs from the event loop and not inside the signal;
            // single-shot, so that the end of a later calibration does not close the window.
            connect(&calibration, &CalibrationSession::ended, this, &MainWindow::close,
                    Qt::ConnectionType(Qt::QueuedConnection | Qt::SingleShotConnection));
            calibration.stop();
        }
        return;
    }
    // A firmware flash runs from the switch to the boot loader until the keyboard is back.
    const bool flashing = m_context.sdk.deviceBase().monitor().isUpgrading();
    // m_closeConfirmed lets the close() from closeOnceIdle through even if work is still reported
    // after the time limit.
    if (m_closeConfirmed || !(m_context.session.isWriting() || flashing)) {
        event->accept();
        return;
    }
    event->ignore();
    // Closing again while the question is open adds no second dialog.
    if (!m_closeDialog)
        askBeforeClosing(flashing);
}

void MainWindow::askBeforeClosing(bool flashing) {
    // What is at stake, most lasting first, and what confirming does about it.
    const DeviceSession& session = m_context.session;
    // The first true case wins: a flash during an import asks about the flash. The strings are
    // catalogue keys, translated in setTexts below.
    const auto [question, confirm] =
        flashing                ? std::pair{"messages.closeWhileFlashing", "messages.closeAnyway"}
        : session.isImporting() ? std::pair{"messages.closeWhileImporting", "messages.closeStop"}
        : session.isUploading() ? std::pair{"messages.closeWhileUploading", "messages.closeStop"}
                                : std::pair{"messages.closeWhileWriting", "messages.closeWhenDone"};
    auto* dialog = new MessageDialog(MessageDialog::Kind::Confirm, this);
    m_closeDialog = dialog;
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setObjectName(QStringLiteral("closeWhileWriting"));
    dialog->setTexts(m_context.tr(QStringLiteral("messages.keyboardDialogTitle")),
                     m_context.tr(QString::fromLatin1(question)),
                     m_context.tr(QString::fromLatin1(confirm)),
                     m_context.tr(QStringLiteral("common.cancel")));
    // Cancelling needs no code here: closeEvent has already refused the close, and deleting the
    // dialog clears m_closeDialog, so the next attempt asks again.
    connect(dialog, &QDialog::accepted, this, &MainWindow::closeWhenStopped);
    dialog->open();
}

void MainWindow::closeWhenStopped() {
    m_closeConfirmed = true;
    m_context.session.requestStop();
    // Shown only if a write is still running after the stop request; otherwise closeOnceIdle
    // closes the window right away.
    if (m_context.session.isWriting() && m_context.toasts)
        m_context.toasts->lasting(ToastKind::Info,
                                  m_context.tr(QStringLiteral("messages.closingWhenDone")));
    m_closeDeadlineMs = m_context.clock.nowMs() + kCloseWaitLimitMs;
    closeOnceIdle();
}

// Looks again every 50 ms while a write runs: one that ends after 120 ms is noticed at about 150
// ms. Confirmed at 5000 ms on the clock, the wait ends at 15000 ms at the latest. cancelFlows()
// then ends what is left before close() goes through closeEvent once more.
void MainWindow::closeOnceIdle() {
    if (m_context.session.isWriting() && m_context.clock.nowMs() < m_closeDeadlineMs) {
        m_closeWait.schedule(m_context.clock, kCloseWaitStepMs, [this] { closeOnceIdle(); });
        return;
    }
    m_context.session.cancelFlows();
    close();
}

void MainWindow::resizeEvent(QResizeEvent* event) {
    QMainWindow::resizeEvent(event);
    m_scaling.setWindowWidth(event->size().width());
}

void MainWindow::showRoute(const QString& path, const QString& name) {
    Q_UNUSED(path);
    const bool toDevice = name == QLatin1String(routes::kDeviceName);
    // leave() is called while the page is still the current one, and not at all if it was not
    // shown.
    if (!toDevice && m_devicePage && m_stack->currentWidget() == m_devicePage)
        m_devicePage->leave();
    if (toDevice) {
        if (!m_devicePage) {
            m_devicePage = new DevicePage(m_context, m_stack);
            m_devicePage->setScale(m_scaling.rootFontSize() / TextScaling::kBaseFontSize);
            m_stack->addWidget(m_devicePage);
        }
        // A route change to the device page while it is already shown does not call open() again.
        if (m_stack->currentWidget() != m_devicePage) {
            m_stack->setCurrentWidget(m_devicePage);
            m_devicePage->open();
        }
        return;
    }
    m_stack->setCurrentWidget(name == QLatin1String(routes::kConnectName) ? m_connectPage
                                                                          : m_notFoundPage);
}

void MainWindow::showConflictDialog() {
    // The QPointer turns null when the closed dialog is deleted, so a later conflict opens a new
    // one.
    if (m_conflictDialog)
        return;
    auto* dialog = new MessageDialog(MessageDialog::Kind::Confirm, this);
    m_conflictDialog = dialog;
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setTexts(m_context.tr(QStringLiteral("messages.wiredWirelessConflict")),
                     m_context.tr(QStringLiteral("messages.wiredWirelessConflictDesc")),
                     m_context.tr(QStringLiteral("common.confirm")),
                     m_context.tr(QStringLiteral("common.cancel")));
    connect(dialog, &QDialog::accepted, this,
            [this] { m_context.session.device().confirmWiredDevice(); });
    connect(dialog, &QDialog::rejected, this,
            [this] { m_context.session.device().dismissConflict(); });
    dialog->open();
}

void MainWindow::showLoadProgress(int done, int expected) {
    if (!m_context.loading->isActive())
        return;
    // With 3 done of 12 expected, {done} becomes 3 and {expected} becomes 12. With 0 expected the
    // other text is used, and replacing a placeholder that a text lacks changes nothing.
    const QString key = expected > 0 ? QStringLiteral("messages.loadProgressOf")
                                     : QStringLiteral("messages.loadProgressCount");
    m_context.loading->setDetail(m_context.tr(key)
                                     .replace(QStringLiteral("{done}"), QString::number(done))
                                     .replace(QStringLiteral("{expected}"),
                                              QString::number(expected)));
}

void MainWindow::abandonKeyboard() {
    m_context.sdk.deviceBase().closeDevice();
    returnToConnect();
}

void MainWindow::returnToConnect() {
    // A fresh start of the interface: the device page and everything it learnt go.
    if (m_devicePage) {
        // leave() runs while the page is still shown. deleteLater() keeps it alive until control
        // is back in the event loop, so a call that came from the page can finish. The pointer is
        // cleared by hand because the QPointer would stay set until then, and a showRoute caused
        // by replace() below would find the old page.
        m_devicePage->leave();
        m_stack->setCurrentWidget(m_connectPage);
        m_devicePage->deleteLater();
        m_devicePage = nullptr;
    }
    m_context.loading->stop();
    m_context.session.resetAll();
    m_context.router.replace(QString::fromLatin1(routes::kRootPath));
}

QWidget* MainWindow::makeNotFoundPage() {
    auto* page = new QWidget(m_stack);
    auto* layout = new QVBoxLayout(page);
    layout->addStretch(1);
    auto* title = new QLabel(QStringLiteral("404"), page);
    title->setObjectName(QStringLiteral("connectHeading"));
    title->setAlignment(Qt::AlignCenter);
    layout->addWidget(title);
    auto* back = new QPushButton(page);
    back->setObjectName(QStringLiteral("primaryButton"));
    layout->addWidget(back, 0, Qt::AlignHCenter);
    layout->addStretch(1);
    auto retranslate = [this, back] {
        back->setText(m_context.trOr(QStringLiteral("messages.backHome"), QStringLiteral("←")));
    };
    retranslate();
    // The page is the context object, so the connection ends with it; the direct call above sets
    // the first text.
    connect(&m_context.catalogue, &i18n::MessageCatalogue::localeChanged, page, retranslate);
    connect(back, &QPushButton::clicked, this, [this] { m_context.router.back(); });
    return page;
}

} // namespace vantrel::ui
