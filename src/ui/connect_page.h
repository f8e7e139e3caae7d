#pragma once

// The first page: a welcome, the compatibility tips and the one button that connects a keyboard.

#include "device/flow_owner.h"

#include "device/clock.h"

#include <QCoro/QCoroTask>
#include <QWidget>

class QLabel;
class QPushButton;

namespace vantrel::ui {

struct UiContext;

// The fixed text shown when the keyboard does not answer the protocol read.
inline constexpr auto kPairingWaitText = "正在等待键盘配对中，请稍后再试";

class ConnectPage : public QWidget {
    Q_OBJECT
public:
    // A press takes effect this long after the last press.
    static constexpr qint64 kConnectDebounceMs = 300;

    ConnectPage(UiContext& context, QWidget* parent = nullptr);
    ~ConnectPage() override;

    QPushButton* connectButton() const { return m_button; }
    // Whether a connect attempt is running now.
    bool isConnecting() const { return m_connecting; }

signals:
    // The attempt finished (whether or not it connected).
    void connectFinished(bool connected);

private:
    void retranslate();
    void pressConnect();
    QCoro::Task<void> runConnect();

    UiContext& m_context;
    QLabel* m_heading;
    QLabel* m_desc;
    QLabel* m_tips[3];
    QPushButton* m_button;
    TimerId m_debounce = 0;
    bool m_connecting = false;
    // Last member: cancelled first, while the rest of the widget stands.
    FlowOwner m_flows;
};

} // namespace vantrel::ui
