#pragma once

// The program's one window: the connect page, the device page and the not-found view, the shared
// notices, and the reactions that span pages (conflict dialog, unplugging, scaling).

#include "device/flow_owner.h"
#include "ui/device_page.h"
#include "ui/dialogs.h"
#include "ui/window_context.h"

#include <QMainWindow>
#include <QPointer>

class QStackedWidget;

namespace vantrel {
class TextScaling;
}

namespace vantrel::ui {

class ConnectPage;

class MainWindow : public QMainWindow {
    Q_OBJECT
public:
    static constexpr qint64 kCloseWaitLimitMs = 10000;
    static constexpr qint64 kCloseWaitStepMs = 50;

    static constexpr int kStartWidth = 800;
    static constexpr int kStartHeight = 600;

    MainWindow(UiContext context, TextScaling& scaling, QWidget* parent = nullptr);
    ~MainWindow() override;

    UiContext& context() { return m_context; }
    ConnectPage* connectPage() const { return m_connectPage; }
    // Null until the device page was first opened.
    DevicePage* devicePage() const { return m_devicePage; }
    QWidget* currentPage() const;
    // The wired/receiver conflict dialog while it is open, else null.
    MessageDialog* conflictDialog() const { return m_conflictDialog; }

protected:
    void resizeEvent(QResizeEvent* event) override;
    // While a write, an import, an upload or a flash runs, closing asks first and says what
    // would be left half done. Once confirmed, imports and uploads stop as their Cancel stops
    // them and the window closes when the keyboard is idle (at the latest after
    // kCloseWaitLimitMs; then what still runs is cancelled).
    void closeEvent(QCloseEvent* event) override;

private:
    void showRoute(const QString& path, const QString& name);
    void showConflictDialog();
    void returnToConnect();
    // Stops reading a keyboard (its load was cancelled) and goes back to connect.
    // The loading veil's line of how far the load has come (0 expected: not known yet).
    void showLoadProgress(int done, int expected);
    void abandonKeyboard();
    QWidget* makeNotFoundPage();
    void askBeforeClosing(bool flashing);
    void closeWhenStopped();
    void closeOnceIdle();

    UiContext m_context;
    TextScaling& m_scaling;
    QStackedWidget* m_stack;
    ConnectPage* m_connectPage;
    QPointer<DevicePage> m_devicePage;
    QWidget* m_notFoundPage;
    QPointer<MessageDialog> m_conflictDialog;
    QPointer<MessageDialog> m_closeDialog;
    // The close waits for the keyboard to switch calibration off.
    bool m_closeAfterCalibration = false;
    bool m_closeConfirmed = false;
    std::optional<SubscriptionId> m_disconnectSub;
    qint64 m_closeDeadlineMs = 0;
    // Last member: the wait for a confirmed close ends first.
    FlowOwner m_closeWait;
};

} // namespace vantrel::ui
