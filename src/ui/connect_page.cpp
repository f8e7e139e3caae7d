/*
 * Builds the page once and fills in its texts separately, so a change of language only sets the
 * labels again. A press of the button goes through a debounce timer to runConnect, which opens the
 * device, reads its protocol version and either navigates to the device page or stays here. The
 * timer belongs to the context's clock and the awaits to m_flows, so the destructor has to stop
 * both.
 */
#include "ui/connect_page.h"

#include "ui/language_switcher.h"
#include "ui/theme.h"
#include "ui/toast.h"
#include "ui/top_bar.h"
#include "ui/window_context.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

namespace vantrel::ui {

namespace {
constexpr int kTipIconSize = 18;
}

ConnectPage::ConnectPage(UiContext& context, QWidget* parent)
    : QWidget(parent), m_context(context) {
    setObjectName(QStringLiteral("connectPage"));
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);

    auto* topBar = new QWidget(this);
    topBar->setObjectName(QStringLiteral("topBar"));
    topBar->setAttribute(Qt::WA_StyledBackground);
    auto* topLayout = new QHBoxLayout(topBar);
    topLayout->setContentsMargins(20, 10, 20, 10);
    topLayout->addWidget(makeLogo(topBar));
    topLayout->addStretch(1);
    topLayout->addWidget(new LanguageSwitcher(context, topBar));
    outer->addWidget(topBar);

    auto* scroll = new QScrollArea(this);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    // Created without a parent because setWidget below hands it to the scroll area.
    auto* body = new QWidget;
    auto* layout = new QVBoxLayout(body);
    layout->setContentsMargins(24, 24, 24, 24);
    layout->setSpacing(18);
    // The stretches above and below are 2 and 3, so the content sits a little above the middle: of
    // 100 spare pixels, 40 go above and 60 below.
    layout->addStretch(2);

    m_heading = new QLabel(body);
    m_heading->setObjectName(QStringLiteral("connectHeading"));
    m_heading->setAlignment(Qt::AlignCenter);
    layout->addWidget(m_heading);
    m_desc = new QLabel(body);
    m_desc->setObjectName(QStringLiteral("connectDesc"));
    m_desc->setAlignment(Qt::AlignCenter);
    m_desc->setWordWrap(true);
    layout->addWidget(m_desc);
    layout->addSpacing(8);

    auto* tipRow = new QWidget(body);
    tipRow->setObjectName(QStringLiteral("tipRow"));
    tipRow->setAttribute(Qt::WA_StyledBackground);
    auto* tipLayout = new QHBoxLayout(tipRow);
    tipLayout->setContentsMargins(16, 10, 16, 10);
    tipLayout->setSpacing(14);
    auto* desktop = new QLabel(tipRow);
    desktop->setPixmap(themeIcon(QStringLiteral("desktop")).pixmap(kTipIconSize, kTipIconSize));
    tipLayout->addWidget(desktop);
    for (int i = 0; i < 3; ++i) {
        // A dot goes before the second and third tip only, giving tip · tip · tip.
        if (i > 0) {
            auto* dot = new QLabel(QStringLiteral("·"), tipRow);
            dot->setObjectName(QStringLiteral("tipText"));
            tipLayout->addWidget(dot);
        }
        m_tips[i] = new QLabel(tipRow);
        m_tips[i]->setObjectName(QStringLiteral("tipText"));
        tipLayout->addWidget(m_tips[i]);
    }
    layout->addWidget(tipRow, 0, Qt::AlignHCenter);
    layout->addSpacing(16);

    m_button = new QPushButton(body);
    m_button->setObjectName(QStringLiteral("connectButton"));
    m_button->setIcon(themeIcon(QStringLiteral("connect")));
    m_button->setIconSize(QSize(20, 20));
    m_button->setCursor(Qt::PointingHandCursor);
    layout->addWidget(m_button, 0, Qt::AlignHCenter);
    layout->addStretch(3);
    scroll->setWidget(body);
    outer->addWidget(scroll, 1);

    connect(m_button, &QPushButton::clicked, this, &ConnectPage::pressConnect);
    connect(&context.catalogue, &i18n::MessageCatalogue::localeChanged, this,
            &ConnectPage::retranslate);
    // The labels and the button have no text until this call.
    retranslate();
}

ConnectPage::~ConnectPage() {
    m_flows.cancel();
    m_context.clock.cancel(m_debounce);
}

// The loop counts from 0 but the message keys from 1, so m_tips[0] shows connectTip1 and m_tips[2]
// shows connectTip3.
void ConnectPage::retranslate() {
    m_heading->setText(m_context.tr(QStringLiteral("messages.connectWelcome")));
    m_desc->setText(m_context.tr(QStringLiteral("messages.connectDesc")));
    for (int i = 0; i < 3; ++i)
        m_tips[i]->setText(m_context.tr(QStringLiteral("messages.connectTip%1").arg(i + 1)));
    m_button->setText(m_context.tr(QStringLiteral("messages.connectBtn")));
}

// Each press cancels the waiting timer and starts a new one. Presses at 0 and 200 ms lead to a
// single attempt at 500 ms.
void ConnectPage::pressConnect() {
    m_context.clock.cancel(m_debounce);
    m_debounce = m_flows.schedule(m_context.clock, kConnectDebounceMs, [this] {
        // The timer has fired, so its id is forgotten before a later press or the destructor could
        // cancel it.
        m_debounce = 0;
        runConnect();
    });
}

QCoro::Task<void> ConnectPage::runConnect() {
    UiContext& context = m_context;
    m_connecting = true;
    const auto opened = co_await m_flows.attempt(
        context.session.device().connectDevice(true, context.router.currentPath()));
    if (opened.cancelled())
        co_return;
    const bool connected = opened.value.value_or(false);
    // The version is read whatever connectDevice answered, because the toast below depends on this
    // read and not on the connect result.
    const auto read = co_await m_flows.attempt(context.session.device().getProtocolVersion());
    if (read.cancelled())
        co_return;
    // Flattens two levels of optional: a read that failed and a read that returned no version both
    // end up as nullopt.
    const auto version = read.value.value_or(std::nullopt);
    // Cleared before connectFinished is emitted, so a listener already sees isConnecting() as
    // false.
    m_connecting = false;
    if (!version) {
        if (context.toasts)
            context.toasts->show(ToastKind::Error, QString::fromUtf8(kPairingWaitText));
        emit connectFinished(false);
        co_return;
    }
    // With a version but no connection the page stays where it is and shows no toast. Listeners
    // learn of it through the signal's false.
    if (connected)
        context.router.navigate(QString::fromLatin1(routes::kDevicePath));
    emit connectFinished(connected);
}

} // namespace vantrel::ui
