/*
 * Device signals drive only visibility and the lock, while being shown or a finished load makes
 * reload() read from the keyboard. reload() fills m_options and the drop-down list together, and a
 * pick comes back as an index into m_options. A write that fails leads to another reload(), so the
 * list does not keep showing a refused rate.
 */
#include "ui/config/report_rate_select.h"

#include "protocol/enums.h"
#include "ui/config/labeled_select.h"
#include "ui/config/maintenance_rules.h"
#include "ui/toast.h"
#include "ui/window_context.h"

#include <QHBoxLayout>

namespace vantrel::ui {

ReportRateSelect::ReportRateSelect(UiContext& context, QWidget* parent)
    : QWidget(parent), m_context(context) {
    setObjectName(QStringLiteral("reportRateSelect"));
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    m_select = new LabeledSelect(this);
    layout->addWidget(m_select);
    connect(m_select, &LabeledSelect::chosen, this, [this](int position) { choose(position); });
    DeviceSession& session = context.session;
    connect(&session.device(), &DeviceStore::changed, this, &ReportRateSelect::refreshGates);
    connect(&session.device(), &DeviceStore::versionChanged, this, &ReportRateSelect::refreshGates);
    // Another keyboard may offer other rates.
    connect(&session, &DeviceSession::loadingFinished, this, [this] {
        // A hidden select skips the read; showEvent() makes it when the select appears.
        if (isVisible())
            reload();
    });
    connect(&context.catalogue, &i18n::MessageCatalogue::localeChanged, this,
            &ReportRateSelect::retranslate);
    retranslate();
    // The signals report only later changes, so the first state is set here.
    refreshGates();
}

ReportRateSelect::~ReportRateSelect() {
    // The flows use members after each co_await, so they are ended before destruction goes
    // further.
    m_flows.cancel();
}

void ReportRateSelect::refreshGates() {
    const DeviceStore& device = m_context.session.device();
    // When the version passes the gate while the page is open, becoming visible runs showEvent()
    // and with it the first read.
    setVisible(device.isCheckVersion(QString::fromLatin1(kReportRateVersion)));
    m_select->setEnabled(!isMaintenanceLocked(device));
}

void ReportRateSelect::retranslate() {
    m_select->setTexts(m_context.tr(QStringLiteral("messages.updateReportRate")) +
                           QStringLiteral("："),
                       m_context.tr(QStringLiteral("messages.updateReportRatePlaceholder")));
}

void ReportRateSelect::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    reload();
}

QCoro::Task<void> ReportRateSelect::reload() {
    GlobalStore& global = m_context.session.global();
    const auto options = co_await m_flows.attempt(global.getRateOfReturnList());
    if (!options.ok()) {
        showReadFailure(options.error);
        co_return;
    }
    const auto current = co_await m_flows.attempt(global.getRateOfReturn());
    if (current.cancelled())
        co_return;
    // Losing this second read does not lose the options: the toast appears and the list is filled
    // with nothing selected. Without an error the call does nothing.
    showReadFailure(current.error);
    // Replaced only after both reads, with no wait before setItems(), so choose() never indexes a
    // newer list than the one on display.
    m_options = *options.value;
    std::vector<std::pair<QString, int>> items;
    std::optional<int> shown;
    for (const ReportRateOption& option : m_options) {
        // The item carries option.value, which choose() takes as the position in m_options, so the
        // two must agree. The rate in force is matched by option.code instead.
        items.emplace_back(QString::fromStdString(option.label), option.value);
        if (current.value && option.code == *current.value)
            shown = option.value;
    }
    m_select->setItems(items);
    // setItems() keeps the earlier selection when it can; this replaces it with what was just
    // read, or clears it when no option matches.
    m_select->showValue(shown);
}

void ReportRateSelect::showReadFailure(const std::exception_ptr& failure) {
    if (failure && m_context.toasts)
        m_context.toasts->showFailure(failure);
}

QCoro::Task<void> ReportRateSelect::choose(int position) {
    // With four options, positions 0 to 3 pass and 4 is dropped without a write.
    if (position < 0 || position >= int(m_options.size()))
        co_return;
    // The global store reports a rate the keyboard did not take; the rate in force is shown
    // again.
    const auto written = co_await m_flows.attempt(
        m_context.session.global().setRateOfReturn(m_options[std::size_t(position)]));
    // After a successful write the list already shows the pick, so nothing is read again.
    if (!written.ok() && !written.cancelled())
        co_await reload();
}

} // namespace vantrel::ui
