#pragma once

// The profile switcher of the device page's side pane: the current profile and, on a click, the
// list of the keyboard's profiles to its right.

#include <QCoro/QCoroTask>
#include <QWidget>

class QLabel;
class QPushButton;

namespace vantrel::ui {

struct UiContext;

class ProfileSwitcher : public QWidget {
    Q_OBJECT
public:
    ProfileSwitcher(UiContext& context, QWidget* parent = nullptr);
    void refresh();

private:
    void openList();
    QCoro::Task<void> choose(int slotIndex);

    UiContext& m_context;
    QLabel* m_title;
    QPushButton* m_current;
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);

public:
    ~ProfileSwitcher() override { *m_alive = false; }
};

} // namespace vantrel::ui
