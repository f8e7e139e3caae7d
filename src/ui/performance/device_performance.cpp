/*
 * Ties the keyboard drawing, the tab bar and the stack of four editors together. The selection
 * flows from the keyboard store through showSelectedKey into the editors; an edit comes back as a
 * signal, is written to the selected keys in a coroutine, and ends in showSelectedKey again. The
 * current tab is mirrored in the performance store, which the cap callbacks read, so changing tabs
 * also changes what the caps draw. Tab index, kTabs entry and editor index are the same number
 * throughout. While calibration is active, onCalibrationLock disables the other tabs and menus.
 */
#include "ui/performance/device_performance.h"

#include "features/performance/travel_bounds.h"
#include "ui/keyboard/device_keyboard.h"
#include "ui/keyboard/key_selection.h"
#include "ui/keyboard/key_selection_buttons.h"
#include "ui/keyboard/keyboard_hint.h"
#include "ui/keyboard/performance_caps.h"
#include "ui/keyboard/store_keyboard.h"
#include "ui/performance/device_calibration_mode.h"
#include "ui/performance/device_performance_form.h"
#include "ui/performance/performance_dead_zone.h"
#include "ui/performance/performance_trigger.h"
#include "ui/toast.h"
#include "ui/window_context.h"

#include <QHBoxLayout>
#include <QHideEvent>
#include <QStackedWidget>
#include <QTabBar>
#include <QVBoxLayout>

#include <array>

namespace vantrel::ui {

namespace {

// The name identifies the tab in the performance store and in setCurrentTab; the label key is
// looked up again at each retranslation.
struct TabEntry {
    const char* name;
    const char* labelKey;
};
// In the order the tabs appear; the editors' stack follows the same order.
constexpr std::array<TabEntry, 4> kTabs = {{
    {performancetab::kTrigger, "messages.triggerSetting"},
    {performancetab::kDeadZone, "messages.deadZoneSetting"},
    {performancetab::kAxis, "messages.axisSettingTab"},
    {performancetab::kCalibration, "messages.calibrationSetting"},
}};
// Must stay equal to calibration's place in kTabs and in the editor stack: trigger 0, dead zone 1,
// axis 2, calibration 3.
constexpr int kCalibrationIndex = 3;
constexpr int kSmallestDrawingHeight = 200;
constexpr double kDrawingShare = 0.42;

} // namespace

DevicePerformance::DevicePerformance(UiContext& context, QWidget* parent)
    : QWidget(parent), m_context(context) {
    setObjectName(QStringLiteral("DevicePerformance"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(12);

    m_tabBar = new QTabBar(this);
    m_tabBar->setObjectName(QStringLiteral("performanceTabs"));
    m_tabBar->setExpanding(false);
    m_tabBar->setDrawBase(false);
    // The first tab added becomes current and emits currentChanged. The signal is connected
    // further down, once the editors and the hint exist, because onTabChanged uses them all. The
    // texts stay empty until retranslate fills them.
    for (std::size_t i = 0; i < kTabs.size(); ++i)
        m_tabBar->addTab(QString());
    layout->addWidget(m_tabBar);

    auto* drawing = new QHBoxLayout;
    drawing->setSpacing(12);
    m_keyboard =
        createStoreKeyboard(context, QString::fromLatin1(keyboardpage::kPerformance), this);
    m_selectionButtons = new KeySelectionButtons(*m_keyboard, context.catalogue, this);
    drawing->addWidget(m_keyboard, 1);
    drawing->addWidget(m_selectionButtons);
    layout->addLayout(drawing);

    m_hint = new KeyboardHint(this);
    layout->addWidget(m_hint);

    m_editors = new QStackedWidget(this);
    m_editors->setObjectName(QStringLiteral("performanceEditors"));
    m_trigger = new PerformanceTrigger(context, m_editors);
    m_deadZone = new PerformanceDeadZone(context, m_editors);
    m_form = new DevicePerformanceForm(context, m_editors);
    m_calibration = new DeviceCalibrationMode(context, m_editors);
    // Added in kTabs order, since onTabChanged hands the tab's index straight to the stack.
    for (QWidget* editor : {static_cast<QWidget*>(m_trigger), static_cast<QWidget*>(m_deadZone),
                            static_cast<QWidget*>(m_form), static_cast<QWidget*>(m_calibration)})
        m_editors->addWidget(editor);
    layout->addWidget(m_editors, 1);

    connect(m_trigger, &PerformanceTrigger::changeRequested, this,
            [this](const TravelChange& change) { write(change); });
    connect(m_deadZone, &PerformanceDeadZone::changeRequested, this,
            [this](const TravelChange& change) { write(change); });
    connect(m_form, &DevicePerformanceForm::attachRequested, this,
            [this](const OfferedSwitch& offered) { attach(offered); });
    connect(m_tabBar, &QTabBar::currentChanged, this, &DevicePerformance::onTabChanged);

    DeviceSession& session = context.session;
    PerformanceStore& performance = session.performance();
    KeyboardStore& keyboard = session.keyboard();
    // The callback looks everything up when it is called, so a plain repaint is enough to show new
    // data. A position without a key record keeps the default travel values. The session is held
    // by reference and must outlive the keyboard's use of the callback.
    m_keyboard->setCapDecorator([&session](int row, int col) {
        PerformanceStore& store = session.performance();
        PerformanceCapInput input;
        input.tab = store.performanceTab();
        if (const KeyRecord* key = keyAt(session.keyboard().keyboardLayout(), row, col))
            input.travel = key->performance;
        input.calibrating = store.isCalibrating();
        if (const auto live = store.live(row, col))
            input.live = LiveKeyValues{live->adc, live->travelUm, live->status};
        if (const OfferedSwitch* offered = store.switches().switchOf(input.travel))
            input.keySwitch = CapSwitch{offered->name, offered->color, offered->fullTravelUm()};
        return performanceCapDecoration(input);
    });
    i18n::MessageCatalogue& catalogue = context.catalogue;
    m_keyboard->setCapTooltipSource(
        [&session, &catalogue](int row, int col) -> std::optional<QString> {
            // Other tabs give no summary. On the trigger tab, a position without a key record
            // still reaches travelSummary, as an empty optional.
            if (session.performance().performanceTab() != QLatin1String(performancetab::kTrigger))
                return std::nullopt;
            const KeyRecord* key = keyAt(session.keyboard().keyboardLayout(), row, col);
            return travelSummary(key ? std::optional(key->performance) : std::nullopt,
                                 [&catalogue](const QString& k) { return catalogue.find(k); });
        });

    connect(&keyboard, &KeyboardStore::changed, this, &DevicePerformance::showSelectedKey);
    connect(&session.global(), &GlobalStore::changed, this, &DevicePerformance::showSelectedKey);
    // Another switch list changes what the switch chooser shows for the same key.
    connect(&performance, &PerformanceStore::switchesChanged, this, [this] {
        // Keys, travels and bounds may all be equal to what is shown; dropping the remembered
        // state makes the comparison in showSelectedKey fail, so the editors are filled again.
        m_shown.reset();
        showSelectedKey();
    });
    connect(&performance, &PerformanceStore::liveChanged, this, &DevicePerformance::refreshCaps);
    // The calibration reminder opens the page on its calibration tab.
    connect(&performance, &PerformanceStore::performanceTabChanged, this,
            &DevicePerformance::setCurrentTab);
    connect(&performance, &PerformanceStore::changed, this, &DevicePerformance::refreshCaps);
    connect(&session.calibration(), &CalibrationSession::activeChanged, this,
            &DevicePerformance::onCalibrationLock);
    // The hint's wording depends on whether calibration is active, so it is chosen again at every
    // such change.
    connect(&session.calibration(), &CalibrationSession::activeChanged, this,
            &DevicePerformance::retranslate);
    connect(&context.catalogue, &i18n::MessageCatalogue::localeChanged, this,
            &DevicePerformance::retranslate);
    retranslate();
    setCurrentTab(performance.performanceTab());
    // setCurrentTab emits nothing when the stored tab is already the current one, as with the
    // trigger tab at index 0. The direct call makes sure that the stack, the selection display and
    // the hint are set up in that case too.
    onTabChanged(m_tabBar->currentIndex());
    showSelectedKey();
}

DevicePerformance::~DevicePerformance() {
    m_flows.cancel();
}

// Falls back to the trigger tab's name when the tab bar has no current index.
QString DevicePerformance::currentTab() const {
    const int index = m_tabBar->currentIndex();
    return index >= 0 ? QString::fromLatin1(kTabs[std::size_t(index)].name)
                      : QString::fromLatin1(performancetab::kTrigger);
}

// An unknown name leaves the current tab as it is. The store's tab signal leads here while
// onTabChanged writes to the store; the round ends because selecting the index that is already
// current emits no further change.
void DevicePerformance::setCurrentTab(const QString& tab) {
    for (std::size_t i = 0; i < kTabs.size(); ++i)
        if (tab == QLatin1String(kTabs[i].name))
            m_tabBar->setCurrentIndex(int(i));
}

void DevicePerformance::onTabChanged(int index) {
    if (index < 0)
        return;
    const bool calibrationTab = index == kCalibrationIndex;
    // Calibration runs only while its view is shown.
    if (!calibrationTab)
        m_calibration->stopCalibration();
    m_context.session.performance().setPerformanceTab(currentTab());
    m_editors->setCurrentIndex(index);
    m_keyboard->setShowSelection(!calibrationTab);
    m_selectionButtons->setVisible(!calibrationTab);
    m_hint->setHand(calibrationTab ? KeyboardHint::Hand::None : KeyboardHint::Hand::Up);
    m_hint->setSymbol(calibrationTab ? QStringLiteral("hand-click") : QString());
    retranslate();
    refreshCaps();
}

// The calibration tab stays enabled in both states. On release all tabs are enabled again and the
// menu is restored through the config store.
void DevicePerformance::onCalibrationLock(bool active) {
    ConfigStore& config = m_context.session.config();
    // While calibrating, the other tabs, the other pages and the profile switch
    // are locked.
    for (int i = 0; i < m_tabBar->count(); ++i)
        m_tabBar->setTabEnabled(i, !active || i == kCalibrationIndex);
    if (active)
        config.setActiveMenuAndDisableOthers(kPerformanceMenuKey);
    else
        config.setAllEnabledMenu();
    refreshCaps();
}

void DevicePerformance::hideEvent(QHideEvent* event) {
    QWidget::hideEvent(event);
    // A minimised window keeps its page; another page or another screen leaves
    // it.
    if (event->spontaneous())
        return;
    // The run is stopped before the tab moves, and the page is left on the trigger tab for its
    // next showing.
    m_calibration->stopCalibration();
    setCurrentTab(QString::fromLatin1(performancetab::kTrigger));
}

void DevicePerformance::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // On a tall window the drawing would take the whole width and push the editors out of
    // sight: it keeps to about half of the window's height.
    const int limit = std::max(kSmallestDrawingHeight, int(window()->height() * kDrawingShare));
    // Setting the maximum only when it differs avoids asking for a new layout on every resize
    // event.
    if (m_keyboard->maximumHeight() != limit)
        m_keyboard->setMaximumHeight(limit);
}

// Active key strings that do not parse as a position are left out; the others keep their order.
std::vector<std::pair<int, int>> DevicePerformance::selectedKeys() const {
    std::vector<std::pair<int, int>> keys;
    for (const QString& key : m_context.session.keyboard().activeKeys())
        if (const auto position = keyPositionFrom(key))
            keys.push_back(*position);
    return keys;
}

// The lower bound comes from the global precision setting, the upper one from the switch library
// and the selected keys' records. Positions without a record add nothing.
TriggerBounds DevicePerformance::triggerBounds() const {
    const DeviceSession& session = m_context.session;
    std::vector<TravelRecord> selected;
    const KeyboardLayout& layout = session.keyboard().keyboardLayout();
    for (const auto& [row, col] : selectedKeys())
        if (const KeyRecord* key = keyAt(layout, row, col))
            selected.push_back(key->performance);
    return {.lowest = travelLowerBound(session.global().state().rtPrecision),
            .upper = travelUpperBound(session.performance().switches(), selected)};
}

void DevicePerformance::showSelectedKey() {
    const auto keys = selectedKeys();
    std::vector<TravelRecord> travels;
    const KeyboardLayout& layout = m_context.session.keyboard().keyboardLayout();
    // Positions without a record stay in keys but not in travels, so the two lists can differ in
    // length and must not be paired by index.
    for (const auto& [row, col] : keys)
        if (const KeyRecord* key = keyAt(layout, row, col))
            travels.push_back(key->performance);
    ShownKey shown{keys, travels, triggerBounds()};
    // An empty m_shown differs from any value, so a reset always leads to a refill. Otherwise the
    // editors are touched only when the keys, their travels or the bounds changed.
    if (m_shown != shown) {
        m_trigger->showKeys(travels, shown.bounds);
        m_deadZone->showKeys(travels);
        // The form gets the last selected key that has a record, or null for none. The pointer
        // leads into a local vector, so it is valid only during the call; showKey keeps a copy.
        m_form->showKey(travels.empty() ? nullptr : &travels.back());
        m_shown = std::move(shown);
    }
    // Caps are repainted even when the editors stay as they are, because they also draw keys
    // outside the selection.
    refreshCaps();
}

void DevicePerformance::refreshCaps() {
    m_keyboard->update();
}

// The change is taken by value because the signal's reference may be gone once the coroutine
// suspends. The keys are read before the wait, so selecting others meanwhile does not redirect the
// write.
QCoro::Task<void> DevicePerformance::write(TravelChange change) {
    const auto keys = selectedKeys();
    if (keys.empty())
        co_return;
    const auto written =
        co_await m_flows.attempt(m_context.session.performance().writeTravels(keys, change));
    showWriteOutcome(written.error);
}

// Follows the same pattern as write: parameter by value, keys fixed before the wait, nothing done
// for an empty selection.
QCoro::Task<void> DevicePerformance::attach(OfferedSwitch offered) {
    const auto keys = selectedKeys();
    if (keys.empty())
        co_return;
    const auto attached =
        co_await m_flows.attempt(m_context.session.performance().attachSwitch(keys, offered));
    showWriteOutcome(attached.error);
}

void DevicePerformance::showWriteOutcome(const std::exception_ptr& failure) {
    // A cancelled flow ends here without touching the editors or showing a toast.
    if (isCancelled(failure))
        return;
    if (failure) {
        // The store read back what the keyboard holds: the editors show it again.
        if (m_context.toasts)
            m_context.toasts->showFailure(failure);
        // After a failure the store may hold just what was shown before the edit. Comparing would
        // then find no difference and leave the refused value in the editor, so the remembered
        // state is dropped first.
        m_shown.reset();
    }
    showSelectedKey();
}

void DevicePerformance::retranslate() {
    for (std::size_t i = 0; i < kTabs.size(); ++i)
        m_tabBar->setTabText(int(i), m_context.tr(QString::fromLatin1(kTabs[i].labelKey)));
    // The hint has three cases: any other tab gets the edit tip, the calibration tab gets one text
    // while the session is active and another while it is not.
    const bool calibrationTab = m_tabBar->currentIndex() == kCalibrationIndex;
    // Once calibration is on, the hint says what to do next instead of asking to turn it on.
    const bool calibrating = m_context.session.calibration().active();
    m_hint->setText(m_context.tr(!calibrationTab ? QStringLiteral("messages.keyboardEditTip")
                                 : calibrating   ? QStringLiteral("messages.keyboardCalibratingTip")
                                                 : QStringLiteral("messages.keyboardCalibrateTip")));
}

} // namespace vantrel::ui
