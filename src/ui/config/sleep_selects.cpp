/*
 * Both widgets follow one cycle. refresh() rebuilds visibility, lock, texts, items and selection
 * from the stores, and runs on each store, version or language signal. reload() only asks the
 * store to read and reports a failure; the values reach the lists through the store's changed
 * signal. choose() writes through the store and calls refresh() after a failure, so a refused pick
 * does not stay on display.
 */
#include "ui/config/sleep_selects.h"

#include "ui/config/labeled_select.h"
#include "ui/config/maintenance_rules.h"
#include "ui/toast.h"
#include "ui/window_context.h"

#include <QVBoxLayout>

namespace vantrel::ui {

namespace {

// The three-mode keyboard's title for the wired sleep time, as the firmware's tool words it.
const QString kWiredSleepTitle = QStringLiteral("有线键盘休眠时间");

// Translates the labels on each call, so a language change needs only another refresh(). A choice
// with the key "messages.sleep_5min" and 5 minutes becomes the translated text paired with 5.
std::vector<std::pair<QString, int>> sleepItems(const UiContext& context,
                                                const std::vector<SleepChoice>& choices) {
    std::vector<std::pair<QString, int>> items;
    for (const SleepChoice& choice : choices)
        items.emplace_back(context.tr(choice.labelKey), choice.minutes);
    return items;
}

void showToast(const UiContext& context, ToastKind kind, const char* key) {
    // The context may have no toasts; the message is then dropped.
    if (context.toasts)
        context.toasts->show(kind, context.tr(QString::fromLatin1(key)));
}

// Both settings follow the same version gate and lock.
void connectGates(UiContext& context, QWidget* widget, const std::function<void()>& refresh) {
    DeviceStore& device = context.session.device();
    // The widget is the context object of these connections, so they end with it and the callback
    // never runs on a destroyed widget.
    QObject::connect(&device, &DeviceStore::changed, widget, refresh);
    QObject::connect(&device, &DeviceStore::versionChanged, widget, refresh);
    QObject::connect(&context.catalogue, &i18n::MessageCatalogue::localeChanged, widget, refresh);
}

} // namespace

SleepDelaySetting::SleepDelaySetting(UiContext& context, QWidget* parent)
    : QWidget(parent), m_context(context) {
    setObjectName(QStringLiteral("sleepDelaySetting"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    m_select = new LabeledSelect(this);
    layout->addWidget(m_select);
    connect(m_select, &LabeledSelect::chosen, this, [this](int minutes) { choose(minutes); });
    connect(&context.session.global(), &GlobalStore::changed, this, &SleepDelaySetting::refresh);
    connectGates(context, this, [this] { refresh(); });
    refresh();
}

SleepDelaySetting::~SleepDelaySetting() {
    m_flows.cancel();
}

// Can run at any time without causing a write, as LabeledSelect emits nothing for changes made by
// code.
void SleepDelaySetting::refresh() {
    const DeviceStore& device = m_context.session.device();
    // Turning visible can run showEvent() and so reload(). The refresh() that follows a read finds
    // the widget already visible, so it does not start another read.
    setVisible(device.isCheckVersion(QString::fromLatin1(kSleepTimeVersion)));
    m_select->setEnabled(!isMaintenanceLocked(device));
    m_select->setTexts(device.isthreeDevice()
                           ? kWiredSleepTitle
                           : m_context.tr(QStringLiteral("messages.updateSleepTitle")),
                       m_context.tr(QStringLiteral("messages.updateSleepPlaceholder")));
    // Items go in before the value, because showValue() searches the current list.
    m_select->setItems(sleepItems(m_context, keyboardSleepChoices()));
    // A stored 0 finds the "never" item; a time outside the list shows the placeholder.
    m_select->showValue(m_context.session.global().state().lightingSleepTime);
}

void SleepDelaySetting::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    reload();
}

QCoro::Task<void> SleepDelaySetting::reload() {
    // The value read is not used here: only a failure needs handling, and a cancelled read stays
    // silent.
    const auto read = co_await m_flows.attempt(m_context.session.global().getLightingSleepTime());
    if (!read.ok() && !read.cancelled())
        showToast(m_context, ToastKind::Error, "messages.updateGetSleepFail");
}

QCoro::Task<void> SleepDelaySetting::choose(int minutes) {
    const auto written =
        co_await m_flows.attempt(m_context.session.global().setLightingSleepTime(minutes));
    // Cancelling happens in the destructor, so the flow leaves without touching the widget or
    // showing a toast.
    if (written.cancelled())
        co_return;
    if (written.ok()) {
        showToast(m_context, ToastKind::Success, "messages.updateSetSleepSuccess");
        co_return;
    }
    showToast(m_context, ToastKind::Error, "messages.updateSetSleepFail");
    // The list still shows the user's pick. With 10 in the store and a refused 30, this puts 10
    // back.
    refresh();
}

ThreeModeSleep::ThreeModeSleep(UiContext& context, QWidget* parent)
    : QWidget(parent), m_context(context) {
    setObjectName(QStringLiteral("threeModeSleep"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(10);
    m_shallow = new LabeledSelect(this);
    m_deep = new LabeledSelect(this);
    layout->addWidget(m_shallow);
    layout->addWidget(m_deep);
    // Both lists share choose(); the flag tells which timer was picked.
    connect(m_shallow, &LabeledSelect::chosen, this,
            [this](int minutes) { choose(true, minutes); });
    connect(m_deep, &LabeledSelect::chosen, this, [this](int minutes) { choose(false, minutes); });
    connect(&context.session.threeMode(), &ThreeModeStore::changed, this, &ThreeModeSleep::refresh);
    connectGates(context, this, [this] { refresh(); });
    refresh();
}

ThreeModeSleep::~ThreeModeSleep() {
    m_flows.cancel();
}

void ThreeModeSleep::refresh() {
    const DeviceStore& device = m_context.session.device();
    // Needs a three-mode keyboard as well as the version, so other keyboards never show these
    // timers.
    setVisible(device.isthreeDevice() &&
               device.isCheckVersion(QString::fromLatin1(kSleepTimeVersion)));
    const bool locked = isMaintenanceLocked(device);
    const QString placeholder = m_context.tr(QStringLiteral("messages.updateSleepPlaceholder"));
    const auto items = sleepItems(m_context, wirelessSleepChoices());
    const ThreeModeStore& wireless = m_context.session.threeMode();
    const ThreeModeSleepTime& times = wireless.sleepTime();
    // Each tuple holds a list, its title key and its minutes, so both timers go through the same
    // steps and cannot drift apart.
    for (auto [select, key, minutes] :
         {std::tuple{m_shallow, "messages.shallowSleep", times.shallowSleepTime},
          std::tuple{m_deep, "messages.deepSleep", times.deepSleepTime}}) {
        select->setEnabled(!locked);
        select->setTexts(m_context.tr(QString::fromLatin1(key)) + QStringLiteral(":"), placeholder);
        select->setItems(items);
        // The minutes mean nothing until they have been read, so hasSleepTime() decides between
        // them and the placeholder. Without it, an unread value could pass for a real setting.
        select->showValue(wireless.hasSleepTime() ? std::optional<int>(int(minutes))
                                                  : std::nullopt);
    }
}

void ThreeModeSleep::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    reload();
}

QCoro::Task<void> ThreeModeSleep::reload() {
    // One call reads both timers, so a failure gives one toast rather than two.
    const auto read =
        co_await m_flows.attempt(m_context.session.threeMode().getThreeModeSleepTime());
    if (!read.ok() && !read.cancelled())
        showToast(m_context, ToastKind::Error, "messages.updateGetSleepFail");
}

QCoro::Task<void> ThreeModeSleep::choose(bool shallow, int minutes) {
    ThreeModeStore& wireless = m_context.session.threeMode();
    // Only the picked timer's minutes are passed; the store supplies the other one.
    auto write = shallow ? wireless.chooseShallowSleep(minutes) : wireless.chooseDeepSleep(minutes);
    const auto written = co_await m_flows.attempt(std::move(write));
    if (written.cancelled())
        co_return;
    // Unlike the wired setting, this does not return after the outcome is known: success and
    // failure both reach the refresh() below.
    if (!written.ok())
        showToast(m_context, ToastKind::Error, "messages.updateSetSleepFail");
    // Success shows nothing; a choice not written shows the times in force again.
    refresh();
}

} // namespace vantrel::ui
