#pragma once

// The maintenance page's report rate: "Report Rate：" and the rates the keyboard offers, in its
// order. Shown from protocol version 1.0.7.0; locked while a firmware update or the boot loader
// runs. It reads the options and the rate in force when it is shown and after every load.

#include "device/flow_owner.h"
#include "protocol/global_setting_records.h"

#include <QCoro/QCoroTask>
#include <QWidget>

#include <exception>
#include <vector>

namespace vantrel::ui {

struct UiContext;
class LabeledSelect;

class ReportRateSelect : public QWidget {
    Q_OBJECT
public:
    explicit ReportRateSelect(UiContext& context, QWidget* parent = nullptr);
    ~ReportRateSelect() override;

    LabeledSelect* select() const { return m_select; }
    // Reads the options, then the rate in force, and shows it.
    QCoro::Task<void> reload();

protected:
    void showEvent(QShowEvent* event) override;

private:
    void refreshGates();
    void retranslate();
    QCoro::Task<void> choose(int position);
    // A failed read (not a cancelled one) as a toast.
    void showReadFailure(const std::exception_ptr& failure);

    UiContext& m_context;
    LabeledSelect* m_select;
    std::vector<ReportRateOption> m_options;
    // Last member: cancelled first, while the rest of the widget stands.
    FlowOwner m_flows;
};

} // namespace vantrel::ui
