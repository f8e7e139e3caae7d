/*
 * Shows connection mode and battery, and keeps the battery reading fresh. Store and locale changes
 * call refresh(), which draws from the stores and asks the keyboard nothing. startRefresh() begins
 * a separate cycle: scheduleRefresh() sets one timer, the timer runs readBattery(), and that sets
 * the next timer when it is done. The cycle ends when m_flows is cancelled.
 */
#include "ui/device_top_bar.h"

#include "ui/connection_badge.h"
#include "ui/language_switcher.h"
#include "ui/theme.h"
#include "ui/window_context.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QToolButton>

namespace vantrel::ui {

namespace {
constexpr int kBarIconSize = 18;

} // namespace

DeviceTopBar::DeviceTopBar(UiContext& context, QWidget* parent)
    : QWidget(parent), m_context(context) {
    setObjectName(QStringLiteral("topBar"));
    setAttribute(Qt::WA_StyledBackground);
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(20, 8, 20, 8);
    layout->setSpacing(12);
    // The stretch comes first and takes the free width, which pushes the badge and buttons to the
    // right edge.
    layout->addStretch(1);

    m_threeMode = new QWidget(this);
    m_threeMode->setObjectName(QStringLiteral("modeBadge"));
    m_threeMode->setAttribute(Qt::WA_StyledBackground);
    auto* badge = new QHBoxLayout(m_threeMode);
    badge->setContentsMargins(10, 3, 10, 3);
    badge->setSpacing(6);
    m_modeIcon = new QLabel(m_threeMode);
    m_mode = new QLabel(m_threeMode);
    m_batteryIcon = new QLabel(m_threeMode);
    m_battery = new QLabel(m_threeMode);
    badge->addWidget(m_modeIcon);
    badge->addWidget(m_mode);
    badge->addSpacing(6);
    badge->addWidget(m_batteryIcon);
    badge->addWidget(m_battery);
    layout->addWidget(m_threeMode);

    m_fullScreen = new QToolButton(this);
    m_fullScreen->setObjectName(QStringLiteral("iconButton"));
    m_fullScreen->setIcon(themeIcon(QStringLiteral("fullscreen")));
    m_fullScreen->setIconSize(QSize(kBarIconSize, kBarIconSize));
    m_fullScreen->setCursor(Qt::PointingHandCursor);
    layout->addWidget(m_fullScreen);
    layout->addWidget(new LanguageSwitcher(context, this));

    connect(m_fullScreen, &QToolButton::clicked, this, &DeviceTopBar::toggleFullScreen);
    connect(&context.session.threeMode(), &ThreeModeStore::changed, this, &DeviceTopBar::refresh);
    connect(&context.session.device(), &DeviceStore::changed, this, &DeviceTopBar::refresh);
    connect(&context.catalogue, &i18n::MessageCatalogue::localeChanged, this,
            &DeviceTopBar::refresh);
    refresh();
}

// The flows go first: a readBattery() still waiting then ends without setting a new timer, and the
// pending timer can be cancelled for good.
DeviceTopBar::~DeviceTopBar() {
    m_flows.cancel();
    m_context.clock.cancel(m_timer);
}

QString DeviceTopBar::modeText() const {
    return m_mode->text();
}

void DeviceTopBar::refresh() {
    const auto& info = m_context.session.threeMode().threeModeInfo();
    // Both conditions are needed: the lines below read through `info`, which is empty until a
    // reading exists.
    const bool shown = m_context.session.device().isthreeDevice() && info.has_value();
    m_threeMode->setVisible(shown);
    if (!shown)
        return;
    const ModeBadge badge = modeBadge(info->mode);
    m_modeIcon->setPixmap(tintedIcon(badge.icon, badge.colour, kBarIconSize));
    m_mode->setText(badge.text);
    m_batteryIcon->setPixmap(
        batteryPixmap(batteryLevelOf(info->battery), info->charge, kBarIconSize));
    m_battery->setText(batteryText(info->battery, info->charge));
}

void DeviceTopBar::toggleFullScreen() {
    QWidget* top = window();
    if (top->isFullScreen())
        top->showNormal();
    else
        top->showFullScreen();
    // The icon is chosen from the window's state after the change, so it shows what the next click
    // will do.
    m_fullScreen->setIcon(themeIcon(top->isFullScreen() ? QStringLiteral("fullscreen-exit")
                                                        : QStringLiteral("fullscreen")));
}

void DeviceTopBar::startRefresh() {
    refresh();
    scheduleRefresh();
}

void DeviceTopBar::scheduleRefresh() {
    // Dropping the pending timer first keeps the cycle single when startRefresh() is called again;
    // the wait then starts anew.
    m_context.clock.cancel(m_timer);
    m_timer = m_flows.schedule(m_context.clock, kBatteryRefreshMs, [this] { readBattery(); });
}

QCoro::Task<void> DeviceTopBar::readBattery() {
    UiContext& context = m_context;
    // When this does not hold, the reading is skipped but the timer is still set, so a three-mode
    // keyboard connected later is picked up by a following round.
    if (context.session.device().isthreeDevice() && !context.session.isLoading()) {
        // A missed reading keeps the last one shown.
        const auto read =
            co_await m_flows.attempt(context.session.threeMode().getThreeModeBasicInfo());
        if (read.cancelled())
            co_return;
    }
    // The wait counts from the end of a reading: one that takes 2 s puts the next start 62 s after
    // its own. A failed reading also gets here; only a cancelled one stops the cycle.
    scheduleRefresh();
}

} // namespace vantrel::ui
