#pragma once

// Step 3 of the update page: the progress of the flash, and after one that stopped early what
// happened and what to do.

#include "ui/update/update_step_card.h"

class QLabel;
class QProgressBar;

namespace vantrel::firmware {
class FirmwareUpdate;
}

namespace vantrel::ui {

struct UiContext;

class UpdateStep3 : public UpdateStepCard {
    Q_OBJECT
public:
    UpdateStep3(UiContext& context, firmware::FirmwareUpdate& flow, QWidget* parent = nullptr);

    void refresh();
    QProgressBar* progressBar() const { return m_bar; }
    QLabel* stopLabel() const { return m_stop; }
    QLabel* messageLabel() const { return m_message; }

private:
    UiContext& m_context;
    firmware::FirmwareUpdate& m_flow;
    QLabel* m_status;
    QLabel* m_percent;
    QProgressBar* m_bar;
    QLabel* m_message;
    QLabel* m_stop;
};

} // namespace vantrel::ui
