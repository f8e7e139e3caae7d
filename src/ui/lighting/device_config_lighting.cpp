/*
 * Runs the lighting editor around one value, the lighting store's areaIndex: it decides which
 * picture is shown, what is read back and where a stroke is written. Showing the page subscribes
 * to base reports, reads the working copy and then starts the read-back loop; hiding it undoes
 * this and returns to area 0. Area changes, base reports and keyboard switches each stop the loop
 * before the change and start it again afterwards. Awaited work runs through m_flows, so hiding
 * the page can cancel it midway.
 */
#include "ui/lighting/device_config_lighting.h"

#include "device/delay.h"
#include "ui/lighting/device_config_lighting_form.h"
#include "ui/lighting/device_keyboard_decorative_lighting.h"
#include "ui/lighting/device_keyboard_lighting.h"
#include "ui/theme.h"
#include "ui/window_context.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include <cstdlib>

namespace vantrel::ui {

namespace {

const QString kFollowReportsGate = QStringLiteral("1.0.9.0");
constexpr qint64 kAreaSettleMs = 10;
constexpr qint64 kRestartAfterSwitchMs = 100;
constexpr int kTipIconPixels = 18;

// The colour correction sliders are offered only when asked for (VANTREL_LIGHTING_RGB=true).
bool saturationAsked() {
    return qEnvironmentVariable("VANTREL_LIGHTING_RGB") == QLatin1String("true");
}

// Buttons from 1 on carry the enum's own number; a number the enum does not have falls back to
// Decorate1.
enums::LightingArea areaOfButton(int index) {
    if (index == 0)
        return enums::LightingArea::Keyboard;
    return fromValue<enums::LightingArea>(index).value_or(enums::LightingArea::Decorate1);
}

} // namespace

// The pacer takes m_flows, which works because m_flows is declared before it in the class. The
// loop gets readBack as the step it repeats.
DeviceConfigLighting::DeviceConfigLighting(UiContext& context, QWidget* parent)
    : QWidget(parent), m_context(context), m_pacer(context.clock, m_flows),
      m_loop(context.clock, [this] { return readBack(); }) {
    setObjectName(QStringLiteral("lightingPage"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(10);

    // Only the picture of the area being edited is shown, and it takes only the room it needs.
    m_keyboard = new DeviceKeyboardLighting(this);
    m_decorativePage = new QWidget(this);
    auto* decorativeLayout = new QVBoxLayout(m_decorativePage);
    decorativeLayout->setContentsMargins(0, 0, 0, 0);
    m_decorative = new DeviceKeyboardDecorativeLighting(m_decorativePage);
    m_loadingText = new QLabel(m_decorativePage);
    m_loadingText->setObjectName(QStringLiteral("pageHint"));
    m_loadingText->setAlignment(Qt::AlignCenter);
    decorativeLayout->addWidget(m_decorative);
    decorativeLayout->addWidget(m_loadingText);
    layout->addWidget(m_keyboard);
    layout->addWidget(m_decorativePage);
    m_decorativePage->hide();

    auto* tipRow = new QHBoxLayout;
    tipRow->setSpacing(6);
    auto* mouse = new QLabel(this);
    mouse->setPixmap(renderSvg(QStringLiteral(":/icons/hints/mouse.svg"),
                               QSize(kTipIconPixels, kTipIconPixels), devicePixelRatioF()));
    m_tip = new QLabel(this);
    m_tip->setObjectName(QStringLiteral("keyboardHintText"));
    m_tip->setWordWrap(true);
    tipRow->addStretch(1);
    tipRow->addWidget(mouse);
    tipRow->addWidget(m_tip);
    tipRow->addStretch(1);
    layout->addLayout(tipRow);

    m_form = new DeviceConfigLightingForm(context, saturationAsked(), this);
    layout->addWidget(m_form);
    layout->addStretch(1);

    connect(m_keyboard, &LightingPicture::paintRequested, this, &DeviceConfigLighting::paint);
    connect(m_decorative, &LightingPicture::paintRequested, this, &DeviceConfigLighting::paint);
    connect(m_form, &DeviceConfigLightingForm::areaChosen, this,
            [this](int index) { changeArea(index); });
    // Read colours reach the picture at most every 100 ms.
    const auto paced = [this] { m_pacer.request([this] { showColours(); }); };
    connect(&context.session.keyboard(), &KeyboardStore::changed, this, paced);
    connect(&context.session.lighting(), &LightingStore::changed, this, paced);
    // The picture always shows the area every write names (a menu click sets the main area).
    connect(&context.session.lighting(), &LightingStore::changed, this, [this] {
        // The store also signals changes that leave the area alone; comparing with m_shownArea
        // avoids rebuilding the picture for those. A hidden page can wait, as showEvent calls
        // showArea.
        if (isVisible() && m_context.session.lighting().state().areaIndex != m_shownArea)
            showArea();
    });
    connect(&context.session.device(), &DeviceStore::changed, this,
            &DeviceConfigLighting::onDeviceChanged);
    connect(&context.catalogue, &i18n::MessageCatalogue::localeChanged, this,
            &DeviceConfigLighting::retranslate);
    retranslate();
}

DeviceConfigLighting::~DeviceConfigLighting() {
    m_flows.cancel();
    m_loop.stop();
    // This subscription is not a Qt connection and would not end with the widget. After a hide it
    // is already gone and the optional is empty.
    if (m_baseReports)
        m_context.sdk.deviceBase().events().lightingBase.unsubscribe(*m_baseReports);
}

void DeviceConfigLighting::retranslate() {
    m_tip->setText(m_context.tr(QStringLiteral("messages.lightingDecorTip")));
    m_loadingText->setText(m_context.tr(QStringLiteral("messages.loadingData")));
}

void DeviceConfigLighting::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // The check keeps a single subscription if a show event comes without a hide in between.
    if (!m_baseReports)
        m_baseReports = m_context.sdk.deviceBase().events().lightingBase.subscribe(
            [this](const LightingBase& record) { onBaseReport(record); });
    // hideEvent cancelled the flows, so they are reopened before open uses them for its read.
    m_flows.reopen();
    showArea();
    open();
}

void DeviceConfigLighting::hideEvent(QHideEvent* event) {
    QWidget::hideEvent(event);
    // Leaving the page (another menu entry, another route, the keyboard gone) ends the loop and
    // forgets the colours waiting for the picture; the editor starts on the main area next time.
    m_loop.stop();
    m_pacer.forget();
    m_flows.cancel();
    // A cancelled changeArea returns without clearing this flag. Left set, it would make every
    // later area change return at once.
    m_changingArea = false;
    m_restart.reset();
    if (m_baseReports)
        m_context.sdk.deviceBase().events().lightingBase.unsubscribe(*m_baseReports);
    m_baseReports.reset();
    m_context.session.lighting().setArea(enums::LightingArea::Keyboard, 0);
}

QCoro::Task<void> DeviceConfigLighting::open() {
    const auto read = co_await m_flows.attempt(readWorkingCopy());
    if (read.cancelled())
        co_return;
    // The loop starts only after the working copy was read, so the two do not compete for the
    // keyboard when the page opens.
    m_loop.start(true);
}

// The reads run one after another, and an exception in one skips those after it.
QCoro::Task<void> DeviceConfigLighting::readWorkingCopy() {
    DeviceSession& session = m_context.session;
    LightingStore& lighting = session.lighting();
    const LampKind lamp = session.global().state().isDoubleLighting ? LampKind::DoubleLighting
                                                                    : LampKind::SingleLighting;
    co_await lighting.getLightingBase(lamp);
    co_await lighting.getLightingPalette();
    co_await lighting.getLightingColorCorrection();
}

// Reads the area that is current when the pass starts. An index beyond the known areas reads
// nothing, so the pass simply ends.
QCoro::Task<void> DeviceConfigLighting::readBack() {
    DeviceSession& session = m_context.session;
    const int index = session.lighting().state().areaIndex;
    if (index == 0) {
        co_await session.keyboard().getKeyCustomLighting();
        co_return;
    }
    const auto& areas = session.global().state().lightingArea;
    if (std::size_t(index) >= areas.size())
        co_return;
    // A copy, so no reference into the session's state is held across the await.
    const LightingAreaInfo info = areas[std::size_t(index)];
    co_await session.lighting().getDecorateColor(info.rows, info.cols, info.index);
}

// Changes the area in a fixed order: stop the loop, set the index, show the picture, let it
// settle, read the grid once, restart the loop, then read the settings. A call that arrives before
// the last step is dropped, not queued.
QCoro::Task<void> DeviceConfigLighting::changeArea(int index) {
    if (m_changingArea)
        co_return;
    m_changingArea = true;
    DeviceSession& session = m_context.session;
    m_loop.stop();
    session.lighting().setArea(areaOfButton(index), index);
    // Must follow setArea, because showArea takes the index from the store.
    showArea();
    const auto settled = co_await m_flows.attempt(delay(m_context.clock, kAreaSettleMs));
    if (settled.cancelled())
        co_return;
    const auto& areas = session.global().state().lightingArea;
    // The main area has no grid to read. With three entries in lightingArea, indexes 1 and 2 are
    // read and 3 is skipped.
    if (index >= 1 && std::size_t(index) < areas.size()) {
        const LightingAreaInfo info = areas[std::size_t(index)];
        const auto grid = co_await m_flows.attempt(
            session.lighting().getDecorateColor(info.rows, info.cols, info.index));
        if (grid.cancelled())
            co_return;
    }
    m_loop.start();
    const auto read = co_await m_flows.attempt(readWorkingCopy());
    if (read.cancelled())
        co_return;
    m_changingArea = false;
}

void DeviceConfigLighting::paint(PaintAction action) {
    DeviceSession& session = m_context.session;
    // A stroke on a picture of another area than the one the writes name paints nothing.
    if (session.lighting().state().areaIndex != m_shownArea)
        return;
    const Rgb painting = session.lighting().state().colorPickerPanel;
    const bool main = session.lighting().state().areaIndex == 0;
    const LedColor colour = PaintStroke::colourOf(action, painting, main);
    // The picture changes at once; the grid write follows through the command queue.
    if (main)
        fire(session.keyboard().setKeyColor(action.row, action.col, colour));
    else
        fire(session.lighting().setDecorateColor(action.row, action.col, colour));
    // Called directly and not through m_pacer, so a stroke does not wait for the next paced
    // update.
    showColours();
}

// Dropping the returned task does not stop it. The write is moved into awaitQuietly's coroutine
// frame, which keeps it alive until it finishes.
void DeviceConfigLighting::fire(QCoro::Task<void> write) {
    awaitQuietly(std::move(write));
}

QCoro::Task<void> DeviceConfigLighting::awaitQuietly(QCoro::Task<void> write) {
    // Painting failures are not reported: the next read-back shows what the keyboard has.
    co_await m_flows.attempt(std::move(write));
}

void DeviceConfigLighting::showColours() {
    const DeviceSession& session = m_context.session;
    if (session.lighting().state().areaIndex == 0)
        m_keyboard->setKeyboardLayout(session.keyboard().keyboardLayout());
    else
        m_decorative->setColours(session.lighting().state().lightingDecorate);
}

void DeviceConfigLighting::onBaseReport(const LightingBase& record) {
    DeviceSession& session = m_context.session;
    const int before = session.lighting().state().areaIndex;
    session.lighting().applyBaseReport(record, session.device().isCheckVersion(kFollowReportsGate),
                                       session.global().state().isDoubleLighting);
    // The store decides whether the report moves the editor, so the area is compared before and
    // after instead of being read from the record.
    if (session.lighting().state().areaIndex != before)
        showArea();
    m_loop.stop();
    // Each report pushes the restart back by another 10 ms, so a quick series of them leads to one
    // restart after the last.
    restartLoopSoon(kAreaSettleMs);
}

// The value has three states, and only a change between them acts, since the store's signal also
// fires for other reasons. An empty value is remembered but starts and stops nothing.
void DeviceConfigLighting::onDeviceChanged() {
    const std::optional<bool> over = m_context.session.device().changeDeviceOver();
    if (over == m_deviceOver)
        return;
    m_deviceOver = over;
    if (over == false) {
        // Another keyboard is being opened: nothing is read until it is ready.
        m_loop.stop();
        if (m_restart)
            m_context.clock.cancel(*m_restart);
        m_restart.reset();
    } else if (over == true && isVisible()) {
        // The new keyboard may have another layout or other areas, so the picture is rebuilt
        // before the loop resumes.
        showArea();
        restartLoopSoon(kRestartAfterSwitchMs);
    }
}

// Keeps at most one restart pending. Visibility is tested when the timer fires, because the page
// may have been hidden since.
void DeviceConfigLighting::restartLoopSoon(qint64 ms) {
    if (m_restart)
        m_context.clock.cancel(*m_restart);
    m_restart = m_flows.schedule(m_context.clock, ms, [this] {
        // Forgets the id first, so that a later call does not try to cancel a timer that has
        // already fired.
        m_restart.reset();
        if (isVisible())
            m_loop.start(true);
    });
}

void DeviceConfigLighting::showKeyField() {
    KeyboardStore& keyboard = m_context.session.keyboard();
    const int leds = m_context.session.global().state().specialLighting;
    m_keyboard->setLayoutStyle(keyboard.keyLayoutStyle(), leds);
    // Read after setLayoutStyle, as the field belongs to the style just set. The space bar's place
    // goes to the store together with the LED count before the colours are drawn.
    if (const auto& space = m_keyboard->field().spaceBar)
        keyboard.setSpaceBarLighting({leds, space->first, space->second});
    m_keyboard->setKeyboardLayout(keyboard.keyboardLayout());
}

void DeviceConfigLighting::showArea() {
    const DeviceSession& session = m_context.session;
    const int index = session.lighting().state().areaIndex;
    // Set before the picture is built: paint and the store's changed handler both compare the
    // current area with it.
    m_shownArea = index;
    if (index == 0) {
        showKeyField();
        m_decorativePage->hide();
        m_keyboard->show();
        return;
    }
    const auto& areas = session.global().state().lightingArea;
    // The cast turns a negative index into a huge one, so it counts as unknown too. An unknown
    // area shows the loading text in place of the grid.
    const bool known = std::size_t(index) < areas.size();
    const LightingAreaInfo info = known ? areas[std::size_t(index)] : LightingAreaInfo{};
    // The key field's preferred width is used even while it is hidden, so both kinds of picture
    // are sized from the same measure.
    m_decorative->setShape(info.rows, info.cols, m_keyboard->sizeHint().width());
    m_decorative->setColours(session.lighting().state().lightingDecorate);
    m_decorative->setVisible(known);
    m_loadingText->setVisible(!known);
    m_keyboard->hide();
    m_decorativePage->show();
}

} // namespace vantrel::ui
