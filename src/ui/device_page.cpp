/*
 * Joins the side pane (device panel, profiles, menu) with a stack of feature pages and keeps the
 * page shown in step with the config store's active entry. open() loads the keyboard's data and
 * only then reveals the stack; until that point m_loaded is false and config changes are ignored.
 * Afterwards a page is shown either by a published menu click or by a change of the active entry,
 * and both go through showPage(), which builds pages on first use. leave() cancels what the page
 * waits for, and open() may follow it again.
 */
#include "ui/device_page.h"

#include "ui/advanced_keys/advanced_key_page.h"
#include "ui/config/config_page.h"
#include "ui/config_transfer/share_config.h"
#include "ui/custom_key/device_config_custom_key.h"
#include "ui/custom_key/palette_key.h"
#include "ui/device_menu.h"
#include "ui/device_panel.h"
#include "ui/device_top_bar.h"
#include "ui/dialogs.h"
#include "ui/gamepad/gamepad_page.h"
#include "ui/keyboard/performance_caps.h"
#include "ui/lighting/device_config_lighting.h"
#include "ui/macros/device_macro.h"
#include "ui/performance/device_performance.h"
#include "ui/profile_switcher.h"
#include "ui/screen/device_screen.h"
#include "ui/update/device_update.h"
#include "ui/voice/voice_page.h"
#include "ui/window_context.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QScrollArea>
#include <QScrollBar>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace vantrel::ui {

namespace {
// The side pane is 340 design pixels wide, never narrower than its contents need.
constexpr int kSideDesignWidth = 340;
constexpr int kSideMinWidth = 260;
// Room around the product picture: pane and panel margins and the scroll bar.
constexpr int kPictureInset = 2 * 12 + 2 * 14 + 12;
} // namespace

// The page stack stays hidden until open() has data to show. The scale is set last because it
// needs the side pane, the panel and the stack.
DevicePage::DevicePage(UiContext& context, QWidget* parent) : QWidget(parent), m_context(context) {
    setObjectName(QStringLiteral("devicePage"));
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    auto* side = new QScrollArea(this);
    m_side = side;
    side->setObjectName(QStringLiteral("leftColumn"));
    side->setWidgetResizable(true);
    side->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto* sideBody = new QWidget;
    auto* sideLayout = new QVBoxLayout(sideBody);
    sideLayout->setContentsMargins(12, 14, 12, 14);
    sideLayout->setSpacing(12);
    m_panel = new DevicePanel(context, sideBody);
    m_profiles = new ProfileSwitcher(context, sideBody);
    m_menu = new DeviceMenu(context, sideBody);
    sideLayout->addWidget(m_panel);
    sideLayout->addWidget(m_profiles);
    sideLayout->addSpacing(4);
    sideLayout->addWidget(m_menu);
    sideLayout->addStretch(1);
    side->setWidget(sideBody);
    layout->addWidget(side);

    auto* right = new QWidget(this);
    auto* rightLayout = new QVBoxLayout(right);
    rightLayout->setContentsMargins(0, 0, 0, 0);
    rightLayout->setSpacing(0);
    m_topBar = new DeviceTopBar(context, right);
    rightLayout->addWidget(m_topBar);
    m_scroll = new QScrollArea(right);
    m_scroll->setWidgetResizable(true);
    m_pages = new QStackedWidget;
    m_pages->setVisible(false);
    m_scroll->setWidget(m_pages);
    rightLayout->addWidget(m_scroll, 1);
    layout->addWidget(right, 1);

    connect(&context.session.config(), &ConfigStore::changed, this, &DevicePage::onConfigChanged);
    connect(&context.catalogue, &i18n::MessageCatalogue::localeChanged, this,
            &DevicePage::retranslate);
    // Another keyboard (device switcher) may offer other entries: the menu follows each load.
    connect(&context.session, &DeviceSession::loadingFinished, this, [this] {
        if (m_loaded)
            refilterMenu();
    });
    connect(&context.session, &DeviceSession::loadFailed, this, &DevicePage::offerReload);
    // A click returns the lighting area to the keyboard before its page is shown. This is no Qt
    // connection that ends with the page, so the destructor has to unsubscribe.
    m_menuClickSub = context.appEvents.menuClick.subscribe([this](const QString& key) {
        m_context.session.lighting().setArea(enums::LightingArea::Keyboard, 0);
        showPage(key);
    });
    setScale(1.0);
}

// At factor 1.0 the pane is 340 wide and the picture 340 - 64 = 276; at 0.5 the pane would be 170,
// so the minimum of 260 holds and the picture gets 196. The palette scale is set for the class as
// a whole, then applied to the keys in pages already built.
void DevicePage::setScale(double factor) {
    const int width = std::max(kSideMinWidth, int(kSideDesignWidth * factor));
    m_side->setFixedWidth(width);
    m_panel->setPictureWidth(width - kPictureInset);
    PaletteKey::setScale(factor);
    PaletteKey::rescaleAll(*m_pages);
}

DevicePage::~DevicePage() {
    m_flows.cancel();
    if (m_menuClickSub)
        m_context.appEvents.menuClick.unsubscribe(*m_menuClickSub);
    if (m_calibrationDialog)
        m_calibrationDialog->deleteLater();
}

// The flows are reopened first because leave() and backToConnect() cancel them, and the load below
// runs through them.
QCoro::Task<void> DevicePage::open() {
    UiContext& context = m_context;
    m_flows.reopen();
    m_loaded = false;
    m_pages->setVisible(false);
    context.session.attachPage();
    const auto load = co_await m_flows.attempt(context.session.loadDeviceData({}));
    // leave() and the destructor both cancel the flows, so a cancelled load must not touch the
    // page any more.
    if (load.cancelled())
        co_return;
    // A load that gave no value and one that returned no names are treated alike from here on.
    const std::optional<QStringList> names = load.value.value_or(std::nullopt);
    // The failure dialog has taken over: the page stays hidden and unloaded until the user reloads
    // or goes back. Without that dialog, a load without names still opens the page and is reported
    // by opened(false).
    if (!names && m_loadFailedDialog)
        co_return;
    m_loaded = true;
    m_menu->rebuild();
    // In the boot loader the update entry becomes the active one before it is announced and shown
    // below.
    if (context.session.device().isBootLoader())
        context.session.config().setActiveMenuAndDisableOthers(kUpdateMenuKey);
    m_pages->setVisible(true);
    m_panel->refresh();
    m_profiles->refresh();
    m_topBar->startRefresh();
    m_menu->announceActive();
    // Needed besides the announcement, which is published only the first time this menu is opened.
    showPage(context.session.config().activeMenu());
    // Catches up on what was ignored while m_loaded was false, such as a calibration reminder
    // requested during the load.
    onConfigChanged();
    emit opened(names.has_value());
}

// Runs on the session's failure signal and hides the page at once. While one dialog stands, a
// further failure adds no second one.
void DevicePage::offerReload(const QString& failure) {
    m_loaded = false;
    m_pages->setVisible(false);
    if (m_loadFailedDialog)
        return;
    auto* dialog = new MessageDialog(MessageDialog::Kind::Warning, this);
    m_loadFailedDialog = dialog;
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setObjectName(QStringLiteral("loadFailed"));
    dialog->setTexts(m_context.tr(QStringLiteral("messages.loadFailedTitle")),
                     m_context.tr(QStringLiteral("messages.loadFailedBody"))
                         .replace(QStringLiteral("{failure}"), failure),
                     m_context.tr(QStringLiteral("messages.loadFailedReload")),
                     m_context.tr(QStringLiteral("messages.loadFailedBack")));
    // Reloading goes through open() from the start, so the page is attached and the menu rebuilt
    // as on a first visit.
    connect(dialog, &QDialog::accepted, this, [this] { open(); });
    connect(dialog, &QDialog::rejected, this, &DevicePage::backToConnect);
    dialog->open();
}

void DevicePage::backToConnect() {
    // Cancelled before the device is closed, so a load still awaited cannot go on to reveal the
    // page.
    m_flows.cancel();
    m_context.sdk.deviceBase().closeDevice();
    // Leaving takes this page down: after the dialog's signal has returned.
    m_context.session.leaveKeyboardSoon();
}

void DevicePage::leave() {
    // The page stops waiting for what it started; the stores finish or cancel their own work.
    // Detaching sets the active entry back to "performance" without a menu click.
    m_flows.cancel();
    m_context.session.detachPage();
    // Cleared only after detaching: if the store announces the reset entry, onConfigChanged() can
    // still follow it.
    m_loaded = false;
}

// If the active entry is no longer offered, for example "voice" after switching to a keyboard
// without it, the performance entry takes its place. The change of the store then brings the page
// along.
void DevicePage::refilterMenu() {
    m_menu->rebuild();
    auto& config = m_context.session.config();
    if (!m_menu->shownKeys().contains(config.activeMenu()))
        config.setActiveMenu(kPerformanceMenuKey);
}

// Returns the page of a menu key, building it on first use and keeping it for later visits. A key
// that matches no branch still gets a page, with only the frame and title.
QWidget* DevicePage::pageFor(const QString& key) {
    if (auto* page = m_pageByKey.value(key))
        return page;
    // Every entry: its frame and title above the feature's own page.
    auto* page = new QWidget;
    page->setObjectName(QStringLiteral("framePage"));
    auto* layout = new QVBoxLayout(page);
    layout->setContentsMargins(28, 22, 28, 22);
    layout->setSpacing(12);
    auto* title = new QLabel(page);
    title->setObjectName(QStringLiteral("pageTitle"));
    layout->addWidget(title);
    // Key remapping: the keyboard drawing above the palette of key codes.
    if (key == QLatin1String("customKey")) {
        layout->addWidget(new DeviceConfigCustomKey(m_context, page), 1);
    } else if (key == QLatin1String("macro")) {
        layout->addWidget(new DeviceMacro(m_context, page), 1);
    } else if (key == QLatin1String("highLevelKey")) {
        // The page scrolls inside itself: it takes the whole height.
        layout->addWidget(new AdvancedKeyPage(m_context, page), 1);
    } else if (key == kPerformanceMenuKey) {
        layout->addWidget(new DevicePerformance(m_context, page), 1);
    } else if (key == QLatin1String("config")) {
        auto* profiles = new ConfigPage(m_context, page);
        profiles->setShareConfig(new ShareConfig(m_context));
        layout->addWidget(profiles);
    } else if (key == QLatin1String("handle")) {
        layout->addWidget(new GamepadPage(m_context, page), 1);
    } else if (key == QLatin1String("voice")) {
        layout->addWidget(new VoicePage(m_context, page), 1);
    } else if (key == QLatin1String("screen")) {
        layout->addWidget(new DeviceScreen(m_context, page), 1);
    } else if (key == QLatin1String("lighting")) {
        layout->addWidget(new DeviceConfigLighting(m_context, page));
    } else if (key == kUpdateMenuKey) {
        layout->addWidget(new DeviceUpdate(m_context, page));
    }
    // The stretch takes up spare height, so pages added without a stretch factor stay at the top.
    // The three keys excluded here fill the frame instead.
    if (key != QLatin1String("highLevelKey") && key != QLatin1String("voice") &&
        key != QLatin1String("screen"))
        layout->addStretch(1);
    m_pages->addWidget(page);
    m_pageByKey.insert(key, page);
    m_titleByKey.insert(key, title);
    // The title was registered just above, so this gives it its first text.
    retranslate();
    return page;
}

// Safe to call again for the page already shown: the scroll position is then kept. The key is
// stored before the page is built, so a config change during building does not start showing the
// same page again. Pages with an ignored size policy count as empty in the stack's size hint,
// which leaves the current page to set the height.
void DevicePage::showPage(const QString& key) {
    const bool another = key != m_shownKey;
    m_shownKey = key;
    QWidget* page = pageFor(key);
    // The stack is as tall as the page shown, not as the tallest page built so far.
    for (int i = 0; i < m_pages->count(); ++i)
        m_pages->widget(i)->setSizePolicy(m_pages->widget(i) == page ? QSizePolicy::Preferred
                                                                     : QSizePolicy::Ignored,
                                          m_pages->widget(i) == page ? QSizePolicy::Preferred
                                                                     : QSizePolicy::Ignored);
    m_pages->setCurrentWidget(page);
    m_pages->adjustSize();
    // Another page opens at its top, wherever the last one was left.
    if (another) {
        m_scroll->verticalScrollBar()->setValue(0);
        m_scroll->horizontalScrollBar()->setValue(0);
    }
}

// Follows changes of the active entry that did not come from a menu click, such as the fallback in
// refilterMenu(), and raises the calibration reminder when the store asks for it, one dialog at a
// time.
void DevicePage::onConfigChanged() {
    auto& config = m_context.session.config();
    if (config.activeMenu() != m_shownKey && m_loaded)
        showPage(config.activeMenu());
    if (!m_loaded || !config.isCalibrationDialog() || m_calibrationDialog)
        return;
    // The reminder would only lead where the user already is.
    if (m_shownKey == kPerformanceMenuKey &&
        m_context.session.performance().performanceTab() ==
            QLatin1String(performancetab::kCalibration)) {
        config.setCalibrationDialog(false);
        return;
    }
    auto* dialog = new MessageDialog(MessageDialog::Kind::Warning, this);
    m_calibrationDialog = dialog;
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setTexts(m_context.tr(QStringLiteral("messages.calibrationDialogTitle")),
                     m_context.tr(QStringLiteral("messages.calibrationDialogBody")),
                     m_context.tr(QStringLiteral("common.confirm")),
                     m_context.tr(QStringLiteral("common.cancel")));
    // The request is cleared first, so the changes that follow do not ask again. The tab is set
    // before the menu entry, so it is already chosen when the performance page is shown.
    connect(dialog, &QDialog::accepted, this, [this] {
        auto& cfg = m_context.session.config();
        cfg.setCalibrationDialog(false);
        m_context.session.performance().setPerformanceTab(QStringLiteral("calibrationSetting"));
        cfg.setActiveMenu(kPerformanceMenuKey);
    });
    // Declining must clear the request too, or the next config change would bring the reminder
    // back.
    connect(dialog, &QDialog::rejected, this,
            [this] { m_context.session.config().setCalibrationDialog(false); });
    dialog->open();
}

// Pages not built yet have no title and are skipped; pageFor() calls this again once one exists.
void DevicePage::retranslate() {
    for (const auto& item : ConfigStore::appMenu())
        if (auto* title = m_titleByKey.value(item.key))
            title->setText(m_context.tr(item.labelKey));
}

} // namespace vantrel::ui
