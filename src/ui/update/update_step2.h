#pragma once

// Step 2 of the update page: the start button (also "Try Again" after a flash that stopped).

#include "ui/update/update_step_card.h"

class QPushButton;

namespace vantrel::firmware {
class FirmwareUpdate;
}

namespace vantrel::ui {

struct UiContext;

class UpdateStep2 : public UpdateStepCard {
    Q_OBJECT
public:
    UpdateStep2(UiContext& context, firmware::FirmwareUpdate& flow, QWidget* parent = nullptr);

    void refresh();
    QPushButton* startButton() const { return m_start; }

signals:
    void startRequested();

private:
    UiContext& m_context;
    firmware::FirmwareUpdate& m_flow;
    QPushButton* m_start;
};

} // namespace vantrel::ui
