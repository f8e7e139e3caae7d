/*
 * Offers the button that starts the flash and passes its click on as startRequested, without
 * starting anything itself. refresh() derives the label, the enabled state and the tick from the
 * shared update flow, so it has to run after the flow changes. Until the first refresh() the
 * button has no label.
 */
#include "ui/update/update_step2.h"

#include "features/firmware/firmware_update.h"
#include "ui/window_context.h"

#include <QPushButton>
#include <QVBoxLayout>

namespace vantrel::ui {

UpdateStep2::UpdateStep2(UiContext& context, firmware::FirmwareUpdate& flow, QWidget* parent)
    : UpdateStepCard(2, parent), m_context(context), m_flow(flow) {
    m_start = new QPushButton(this);
    m_start->setObjectName(QStringLiteral("primaryButton"));
    m_start->setMinimumHeight(36);
    body()->addStretch(1);
    body()->addWidget(m_start);
    connect(m_start, &QPushButton::clicked, this, &UpdateStep2::startRequested);
}

void UpdateStep2::refresh() {
    setTexts(m_context.tr(QStringLiteral("messages.updateStep2")),
             m_context.tr(QStringLiteral("messages.updateStep2Tip1")),
             m_context.tr(QStringLiteral("messages.updateStep2Tip2")));
    QString key = QStringLiteral("messages.updateStart");
    // Failure is tested first, so a flow that reports both failed and updating offers a retry;
    // setDone() below drops the tick in that case too.
    if (m_flow.failed())
        key = QStringLiteral("messages.updateRetry");
    else if (m_flow.updating())
        key = QStringLiteral("messages.updateUpdating");
    // The spinner of a busy start: an ellipsis that the loading toast accompanies.
    m_start->setText(m_context.tr(key) + (m_flow.loading() ? QStringLiteral(" …") : QString()));
    m_start->setEnabled(m_flow.canStart());
    setDone(m_flow.updating() && !m_flow.failed());
}

} // namespace vantrel::ui
