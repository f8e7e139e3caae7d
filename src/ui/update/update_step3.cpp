/*
 * Shows the progress of the flash and, after one that stopped, the reason. The widgets are
 * outputs: refresh() reads progress, running state and last stop from the shared update flow and
 * has to be called when these change. Whether the flash is running or has succeeded is worked out
 * here from the flow's values, and that decides which message is seen.
 */
#include "ui/update/update_step3.h"

#include "features/firmware/firmware_update.h"
#include "ui/window_context.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QVBoxLayout>

namespace vantrel::ui {

namespace {
constexpr int kDone = 100;
}

UpdateStep3::UpdateStep3(UiContext& context, firmware::FirmwareUpdate& flow, QWidget* parent)
    : UpdateStepCard(3, parent), m_context(context), m_flow(flow) {
    auto* row = new QHBoxLayout;
    m_status = new QLabel(this);
    m_percent = new QLabel(this);
    m_percent->setObjectName(QStringLiteral("updatePercent"));
    row->addWidget(m_status, 1);
    row->addWidget(m_percent);
    body()->addLayout(row);
    m_bar = new QProgressBar(this);
    m_bar->setObjectName(QStringLiteral("updateProgress"));
    m_bar->setRange(0, kDone);
    m_bar->setTextVisible(false);
    m_bar->setFixedHeight(10);
    body()->addWidget(m_bar);
    m_message = new QLabel(this);
    m_message->setObjectName(QStringLiteral("pageHint"));
    m_message->setWordWrap(true);
    body()->addWidget(m_message);
    m_stop = new QLabel(this);
    m_stop->setObjectName(QStringLiteral("updateStopText"));
    m_stop->setWordWrap(true);
    body()->addWidget(m_stop);
    body()->addStretch(1);
}

void UpdateStep3::refresh() {
    setTexts(m_context.tr(QStringLiteral("messages.updateStep3")),
             m_context.tr(QStringLiteral("messages.updateStep3Tip1")),
             m_context.tr(QStringLiteral("messages.updateStep3Tip2")));
    const int shown = m_flow.displayProgress();
    const bool running = m_flow.updating() && !m_flow.failed();
    m_status->setText(m_context.tr(running ? QStringLiteral("messages.updateProgressUpdating")
                                           : QStringLiteral("messages.updateProgressWait")));
    m_percent->setText(QString::number(shown) + QLatin1Char('%'));
    // QProgressBar ignores a value outside its range, so the bar and the label agree only for 0 to
    // 100.
    m_bar->setValue(shown);
    // A flash that failed after the last byte (a refused image) was not a success.
    const bool succeeded = shown >= kDone && !m_flow.failed();
    // At 40 while updating, the writing message shows; at 100 without a failure the success text
    // takes over, even if updating is still set. At 100 with a failure both flags are false and
    // the label is hidden.
    m_message->setVisible(running || succeeded);
    m_message->setText(m_context.tr(succeeded ? QStringLiteral("messages.updateSuccessReboot")
                                                   : QStringLiteral("messages.updateWriting")));
    const auto stop = m_flow.lastStop();
    m_stop->setVisible(stop.has_value());
    if (stop)
        m_stop->setText(m_context.tr(firmware::stopMessageKey(*stop)));
    // This step never gets a tick; success is told by the message instead.
    setDone(false);
}

} // namespace vantrel::ui
