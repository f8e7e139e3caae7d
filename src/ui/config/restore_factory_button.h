#pragma once

// The maintenance page header's "Restore Factory" button: a warning with only a confirm button,
// then the factory reset, a new read of the keyboard and the calibration prompt. Locked while a
// firmware update or the boot loader runs.

#include "device/flow_owner.h"

#include <QCoro/QCoroTask>
#include <QPointer>
#include <QPushButton>

namespace vantrel::ui {

struct UiContext;
class MessageDialog;

class RestoreFactoryButton : public QPushButton {
    Q_OBJECT
public:
    explicit RestoreFactoryButton(UiContext& context, QWidget* parent = nullptr);
    ~RestoreFactoryButton() override;

    // The warning while it is open, else null.
    MessageDialog* dialog() const { return m_dialog; }

private:
    void ask();
    void refreshGates();
    void retranslate();
    QCoro::Task<void> restore();
    // The reset after its backup (none when the user chose to go on without one).
    QCoro::Task<void> reset();
    // While the backup and the reset run the button is off and the veil says what runs.
    void setRunning(bool running);

    UiContext& m_context;
    QPointer<MessageDialog> m_dialog;
    bool m_running = false;
    // Last member: cancelled first, while the rest of the widget stands.
    FlowOwner m_flows;
};

} // namespace vantrel::ui
