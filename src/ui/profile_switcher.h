#pragma once

// The profile switcher of the device page's side pane: the current profile and, on a click, the
// list of the keyboard's profiles to its right.

#include "device/flow_owner.h"

#include <QCoro/QCoroTask>
#include <QStringList>
#include <QWidget>

class QLabel;
class QPushButton;

namespace vantrel::ui {

struct UiContext;

// The toast after a profile switch: "Switched to: " and the display name of slot `slotIndex`
// among `names`.
void showProfileSwitched(const UiContext& context, const QStringList& names, int slotIndex);

class ProfileSwitcher : public QWidget {
    Q_OBJECT
public:
    ProfileSwitcher(UiContext& context, QWidget* parent = nullptr);
    void refresh();
    // Switches to the profile in `slotIndex` and loads it, as its entry in the list does.
    QCoro::Task<void> choose(int slotIndex);

private:
    void openList();

    UiContext& m_context;
    QLabel* m_title;
    QPushButton* m_current;
    // Last member: cancelled first, while the rest of the widget stands.
    FlowOwner m_flows;

public:
    ~ProfileSwitcher() override { m_flows.cancel(); }
};

} // namespace vantrel::ui
