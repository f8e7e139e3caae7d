/*
 * Lays out the keyboard drawing, the layer and system buttons and the tabbed palettes, and keeps
 * them in line with the session's stores. The picked code and the selected position live in the
 * KeyboardStore: a palette click or a drop updates them there, and writePicked has the store write
 * them. Store signals drive the refresh methods, which set checks, highlights and the offered tabs
 * from current state. Device work runs in coroutines that nobody awaits, so they catch their own
 * exceptions, and those that need the page afterwards test m_alive first.
 */
#include "ui/custom_key/custom_key_page.h"

#include "features/device/system_switch.h"
#include "features/keys/key_catalogue.h"
#include "protocol/version.h"
#include "ui/custom_key/combination_editor.h"
#include "ui/custom_key/palette_key.h"
#include "ui/custom_key/palette_keyboard.h"
#include "ui/dialogs.h"
#include "ui/keyboard/device_keyboard.h"
#include "ui/keyboard/keyboard_hint.h"
#include "ui/keyboard/store_keyboard.h"
#include "ui/keyboard/system_index.h"
#include "ui/loading_indicator.h"
#include "ui/theme.h"
#include "ui/toast.h"
#include "ui/window_context.h"

#include <QBoxLayout>
#include <QButtonGroup>
#include <QEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSpacerItem>
#include <QTabWidget>
#include <QVBoxLayout>

namespace vantrel::ui {

namespace {

// The ids index m_tabPages, m_tabFrames and the table of offered tabs, so they must stay 0 to 7
// without gaps. The visible order comes from kTabs.
enum TabId {
    kBasic = 0,
    kMedia = 1,
    kLight = 2,
    kSpecial = 3,
    kControl = 4,
    kMouse = 5,
    kTriMode = 6,
    kCombine = 7
};

struct TabEntry {
    int id;
    const char* labelKey;
};
// In the order the tabs appear.
constexpr std::array<TabEntry, 8> kTabs = {{{kBasic, "messages.customKeyTabBasic"},
                                            {kSpecial, "messages.customKeyTabSpecial"},
                                            {kMedia, "messages.customKeyTabMedia"},
                                            {kLight, "messages.customKeyTabLight"},
                                            {kControl, "messages.customKeyTabControl"},
                                            {kCombine, "messages.customKeyTabCombine"},
                                            {kMouse, "messages.customKeyTabMouse"},
                                            {kTriMode, "messages.customKeyTabTriMode"}}};

// Codes that switch the layer; writing one clears the layers above it.
constexpr int kFirstLayerSwitchCode = 61696;
// Both ends belong to the range, so it holds four codes.
constexpr int kLastLayerSwitchCode = 61699;
// The index of the last layer, so it must stay one below kLayerCount.
constexpr int kTopLayer = 3;
constexpr int kLayerCount = 4;
// Below this page width the side buttons move above the drawing.
constexpr int kNarrowWidth = 900;

// These strings are button labels and also the system names that switchTo compares with the global
// state, so they are not translated.
const QString kWin = QStringLiteral("WIN");
const QString kMac = QStringLiteral("MAC");

} // namespace

// The order of the steps matters. The drawing must exist before buildControls places it, and the
// tabs before refreshGates fills them. The texts come last because retranslate needs the hint, the
// restore button and the tabs.
DeviceConfigCustomKey::DeviceConfigCustomKey(UiContext& context, QWidget* parent)
    : QWidget(parent), m_context(context) {
    setObjectName(QStringLiteral("DeviceConfigCustomKey"));
    // The palette's keys are small and fixed in size; the picked key and the current layer and
    // system wear the accent.
    setStyleSheet(QStringLiteral("#paletteKey { padding: 0px; }"
                                 "#paletteKey:checked, #layerButton:checked, #systemButton:checked,"
                                 " #modifierToggle:checked { border: 1px solid %1;"
                                 " background: #2e2748; color: #ffffff; }"
                                 "#paletteSpacer { background: transparent; border: none; }")
                      .arg(QString::fromLatin1(kAccentColour)));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(12);

    m_keyboard = createStoreKeyboard(context, QString::fromLatin1(keyboardpage::kCustomKey), this);
    m_keyboard->installEventFilter(this);
    connect(m_keyboard, &DeviceKeyboard::keyCodeDropped, this,
            [this](int row, int col, int code) { dropCode(row, col, code); });
    layout->addWidget(buildControls());

    m_hint = new KeyboardHint(this);
    m_hint->setHand(KeyboardHint::Hand::Down);
    layout->addWidget(m_hint);

    m_tabs = new QTabWidget(this);
    m_tabs->setObjectName(QStringLiteral("customKeyTabs"));
    m_tabs->setDocumentMode(true);
    buildTabs();
    layout->addWidget(m_tabs, 1);

    KeyboardStore& store = context.session.keyboard();
    connect(&store, &KeyboardStore::changed, this, [this] {
        refreshPicked();
        refreshButtons();
    });
    connect(&context.session.global(), &GlobalStore::changed, this, [this] {
        refreshButtons();
        refreshGates();
    });
    connect(&context.session.device(), &DeviceStore::versionChanged, this,
            &DeviceConfigCustomKey::refreshGates);
    connect(&context.catalogue, &i18n::MessageCatalogue::localeChanged, this,
            &DeviceConfigCustomKey::retranslate);
    refreshGates();
    refreshButtons();
    retranslate();
}

// The coroutines switchTo and restore hold their own handle to this flag. When they resume after
// the page is gone they read false there and leave its members alone.
DeviceConfigCustomKey::~DeviceConfigCustomKey() {
    *m_alive = false;
}

// Creates the buttons and their layouts but leaves the placing of the drawing, the side buttons
// and the restore button to arrangeControls, called at the end with the wide form.
QWidget* DeviceConfigCustomKey::buildControls() {
    auto* controls = new QWidget(this);
    m_controlsLayout = new QBoxLayout(QBoxLayout::LeftToRight, controls);
    m_controlsLayout->setContentsMargins(0, 0, 0, 0);
    m_controlsLayout->setSpacing(12);

    m_side = new QWidget(controls);
    auto* sideLayout = new QVBoxLayout(m_side);
    sideLayout->setContentsMargins(0, 0, 0, 0);
    m_layerRow = new QBoxLayout(QBoxLayout::TopToBottom);
    m_systemRow = new QBoxLayout(QBoxLayout::TopToBottom);
    auto* layers = new QButtonGroup(controls);
    for (int layer = 0; layer < kLayerCount; ++layer) {
        auto* button = new QPushButton(m_side);
        button->setObjectName(QStringLiteral("layerButton"));
        button->setCheckable(true);
        layers->addButton(button, layer);
        m_layers[std::size_t(layer)] = button;
        m_layerRow->addWidget(button);
        connect(button, &QPushButton::clicked, this, [this, layer] {
            UiContext& context = m_context;
            // The lambda captures nothing and gets what it needs as parameters, because parameters
            // are kept in the coroutine's frame. Captures would sit in the temporary closure,
            // which is gone once the coroutine first suspends.
            [](UiContext& ctx, int target) -> QCoro::Task<void> {
                try {
                    co_await ctx.session.keyboard().changeLayer(target,
                                                                &ctx.session.highLevelKey());
                } catch (...) {
                }
            }(context, layer);
        });
    }
    m_separator = new QFrame(m_side);
    m_separator->setObjectName(QStringLiteral("sideSeparator"));
    m_separator->setFrameShape(QFrame::HLine);
    m_win = new QPushButton(kWin, m_side);
    m_mac = new QPushButton(kMac, m_side);
    for (auto* button : {m_win, m_mac}) {
        button->setObjectName(QStringLiteral("systemButton"));
        button->setCheckable(true);
        m_systemRow->addWidget(button);
        // Read once here and captured by value, so each button keeps its own system name.
        const QString type = button->text();
        connect(button, &QPushButton::clicked, this, [this, type] {
            // The click has already toggled the button. This puts the checks back to the system
            // really in use, which stays in force until the switch is confirmed and carried out.
            refreshButtons();
            askSystemSwitch(type);
        });
    }
    sideLayout->addLayout(m_layerRow);
    sideLayout->addWidget(m_separator);
    sideLayout->addLayout(m_systemRow);
    sideLayout->addStretch(1);
    m_restore = new QPushButton(controls);
    m_restore->setObjectName(QStringLiteral("restoreButton"));
    connect(m_restore, &QPushButton::clicked, this, [this] { restore(); });
    m_restoreColumn = new QWidget(controls);
    auto* right = new QVBoxLayout(m_restoreColumn);
    right->setContentsMargins(0, 0, 0, 0);
    right->addStretch(1);
    arrangeControls(false);
    return controls;
}

// Takes every movable widget out of its layout and puts it back for the wanted form. It does not
// need to know the earlier form, since removing a widget that is not in a layout does nothing;
// this also makes the first call work.
void DeviceConfigCustomKey::arrangeControls(bool narrow) {
    // Wide: the layer and system buttons at the left of the drawing and the restore button at
    // its right. Narrow: all of them in one row above the drawing, so the drawing gets the
    // whole width.
    m_narrow = narrow;
    m_controlsLayout->removeWidget(m_side);
    m_controlsLayout->removeWidget(m_keyboard);
    m_controlsLayout->removeWidget(m_restoreColumn);
    m_systemRow->removeWidget(m_restore);
    static_cast<QBoxLayout*>(m_restoreColumn->layout())->removeWidget(m_restore);
    // removeItem hands the spacer back without deleting it, so it is deleted here. Otherwise each
    // change to the narrow form would add one more.
    if (m_systemStretch) {
        m_systemRow->removeItem(m_systemStretch);
        delete m_systemStretch;
        m_systemStretch = nullptr;
    }
    m_controlsLayout->setDirection(narrow ? QBoxLayout::TopToBottom : QBoxLayout::LeftToRight);
    const auto rowDirection = narrow ? QBoxLayout::LeftToRight : QBoxLayout::TopToBottom;
    m_layerRow->setDirection(rowDirection);
    m_systemRow->setDirection(rowDirection);
    m_separator->setVisible(!narrow);
    if (narrow) {
        m_systemStretch = new QSpacerItem(0, 0, QSizePolicy::Expanding, QSizePolicy::Minimum);
        m_systemRow->addItem(m_systemStretch);
        m_systemRow->addWidget(m_restore);
        // The column is not added to the layout in this form but is still a child of the controls,
        // so it would stay visible at its old place.
        m_restoreColumn->hide();
    } else {
        // Position 0 is above the stretch added in buildControls, which keeps the button at the
        // top of its column.
        static_cast<QBoxLayout*>(m_restoreColumn->layout())->insertWidget(0, m_restore);
        m_restoreColumn->show();
    }
    m_controlsLayout->addWidget(m_side, 0);
    m_controlsLayout->addWidget(m_keyboard, 1);
    if (!narrow)
        m_controlsLayout->addWidget(m_restoreColumn, 0);
}

// Creates all eight pages and their scroll frames but adds none of them to the tab widget.
// refreshGates does that, as the device decides which ones are offered.
void DeviceConfigCustomKey::buildTabs() {
    i18n::MessageCatalogue& catalogue = m_context.catalogue;
    const keys::MessageLookup lookup = [&catalogue](const QString& key) {
        return catalogue.findMessage(key);
    };
    // Builds one palette from a named list of key codes. Only the lighting palette is kept in a
    // member of its own, because refreshGates changes its codes later.
    auto listTab = [this, &lookup](int id, std::string_view listName) {
        auto* palette = new CodeListPalette(lookup);
        palette->setCodes(keys::kindList(listName));
        connect(palette, &CodeListPalette::picked, this, &DeviceConfigCustomKey::pick);
        m_tabPages[std::size_t(id)] = palette;
        return palette;
    };
    auto* basic = new PaletteKeyboard(lookup, false);
    connect(basic, &PaletteKeyboard::picked, this, &DeviceConfigCustomKey::pick);
    m_tabPages[kBasic] = basic;
    listTab(kSpecial, "special");
    listTab(kMedia, "media");
    m_lighting = listTab(kLight, "light");
    listTab(kControl, "control");
    listTab(kMouse, "mouse");
    listTab(kTriMode, "triMode");
    m_combine = new DeviceConfigCustomKeyCombine(m_context);
    m_tabPages[kCombine] = m_combine;
    // Each tab scrolls on its own so that a wide palette never widens the page.
    for (std::size_t id = 0; id < m_tabPages.size(); ++id) {
        auto* frame = new QScrollArea(m_tabs);
        frame->setFrameShape(QFrame::NoFrame);
        frame->setWidgetResizable(true);
        // The palettes fit their width; the page scrolls when they are taller than the window.
        frame->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        frame->setWidget(m_tabPages[id]);
        // A resized viewport reaches eventFilter, which fits the palette inside it to the new
        // width.
        frame->viewport()->installEventFilter(this);
        m_tabFrames[id] = frame;
    }
}

// Gives null for a page whose tab is not offered at the moment. An id outside the array, including
// a negative one, makes at() throw.
QWidget* DeviceConfigCustomKey::tabPage(int id) const {
    const auto index = std::size_t(id);
    return m_tabs->indexOf(m_tabFrames.at(index)) >= 0 ? m_tabPages[index] : nullptr;
}

// Any type other than MAC gives the WIN button.
QPushButton* DeviceConfigCustomKey::systemButton(const QString& type) const {
    return type == kMac ? m_mac : m_win;
}

// Rebuilds the lighting palette and the whole tab row from the device's current abilities. It runs
// at construction and after changes of the version or the global state, so it must work any number
// of times.
void DeviceConfigCustomKey::refreshGates() {
    const DeviceStore& device = m_context.session.device();
    const GlobalState& global = m_context.session.global().state();
    // An unknown number of lighting areas counts as 0. The new codes have no highlight yet, so the
    // next line applies the picked code again.
    m_lighting->setCodes(keys::lightingPaletteCodes(global.lightingAreaTotal.value_or(0)));
    highlightPaletteKeys(m_lighting, m_context.session.keyboard().selectKey().keycode);

    // Remembered before clear(), which takes the pages out of the tab widget without deleting
    // them.
    QWidget* current = m_tabs->currentWidget();
    // Indexed by TabId and not by tab position: entry 5 is the mouse tab and entry 6 the tri-mode
    // tab, the two that depend on the device.
    const bool offered[8] = {
        true,
        true,
        true,
        true,
        true,
        device.isCheckVersion(QString::fromLatin1(kGateMouseKeysAndReportRate)),
        device.isthreeDevice(),
        true};
    m_tabs->clear();
    for (const TabEntry& entry : kTabs) {
        QWidget* page = m_tabFrames[std::size_t(entry.id)];
        if (offered[entry.id])
            m_tabs->addTab(page, m_context.tr(QString::fromLatin1(entry.labelKey)));
        else
            page->hide();
    }
    // Returns to the tab the user was on. If that tab is no longer offered, the tab widget keeps
    // its own choice.
    if (current && m_tabs->indexOf(current) >= 0)
        m_tabs->setCurrentWidget(current);
    m_restore->setVisible(device.isCheckVersion(QString::fromLatin1(kGateDefaultLayout)));
}

// Only looks at resize events and passes each one on to the base class, so the watched widgets
// still handle them.
bool DeviceConfigCustomKey::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() != QEvent::Resize)
        return QWidget::eventFilter(watched, event);
    // A row layout does not ask for height-for-width: keep the drawing's height with its width.
    if (watched == m_keyboard) {
        const int height = m_keyboard->heightForWidth(m_keyboard->width());
        // Setting the minimum only when it differs avoids starting another layout pass for
        // nothing.
        if (height > 0 && m_keyboard->minimumHeight() != height)
            m_keyboard->setMinimumHeight(height);
    }
    for (std::size_t id = 0; id < m_tabFrames.size(); ++id)
        if (watched == m_tabFrames[id]->viewport())
            fitPalette(int(id), m_tabFrames[id]->viewport()->width());
    return QWidget::eventFilter(watched, event);
}

// Fits the page to the given width first and reads its size hint afterwards, since the height
// depends on how the keys were arranged.
void DeviceConfigCustomKey::fitPalette(int id, int width) {
    QWidget* page = m_tabPages[std::size_t(id)];
    if (auto* keyboard = qobject_cast<PaletteKeyboard*>(page))
        keyboard->fitWidth(width);
    else if (auto* list = qobject_cast<CodeListPalette*>(page))
        list->fitWidth(width);
    else if (auto* editor = qobject_cast<DeviceConfigCustomKeyCombine*>(page))
        editor->fitWidth(width);
    QScrollArea* frame = m_tabFrames[std::size_t(id)];
    const QScrollBar* bar = frame->horizontalScrollBar();
    // The frame never shows a vertical scroll bar, so a visible horizontal one would cover the
    // last row. A page 200 high with a bar of 14 gets a minimum of 214.
    const int height = page->sizeHint().height() + (bar->isVisible() ? bar->height() : 0);
    if (frame->minimumHeight() != height)
        frame->setMinimumHeight(height);
}

void DeviceConfigCustomKey::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // A width of 899 is narrow and 900 is wide. The controls are rearranged only when this
    // changes, not on each resize.
    const bool narrow = width() < kNarrowWidth;
    if (narrow != m_narrow)
        arrangeControls(narrow);
}

void DeviceConfigCustomKey::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    refreshButtons();
}

// The picked code is kept in the store and not in the page, and refreshPicked reads it back from
// there.
void DeviceConfigCustomKey::pick(int code) {
    m_context.session.keyboard().updateSelectKeycode(code);
    refreshPicked();
}

// The combination tab holds an editor instead of a palette, so it is left out. With nothing
// picked, the palettes are given nullopt.
void DeviceConfigCustomKey::refreshPicked() {
    const std::optional<int> picked = m_context.session.keyboard().selectKey().keycode;
    for (const TabEntry& entry : kTabs)
        if (entry.id != kCombine)
            highlightPaletteKeys(m_tabPages[std::size_t(entry.id)], picked);
}

// Sets all checks from the session, so a click that toggled a button without changing the layer or
// system is corrected here.
void DeviceConfigCustomKey::refreshButtons() {
    const int layer = m_context.session.keyboard().fnLayer();
    for (int i = 0; i < kLayerCount; ++i)
        m_layers[std::size_t(i)]->setChecked(i == layer);
    const bool mac = systemIndex(m_context.session) == 1;
    m_win->setChecked(!mac);
    m_mac->setChecked(mac);
}

// Refuses a position that has an advanced key, then selects code and position in the store. The
// write follows at once, or after a question when it would clear other layers.
QCoro::Task<void> DeviceConfigCustomKey::dropCode(int row, int col, int code) {
    UiContext& context = m_context;
    KeyboardStore& store = context.session.keyboard();
    const KeyboardLayout& layout = store.keyboardLayout();
    const auto r = std::size_t(row);
    const auto c = std::size_t(col);
    // A negative row or column becomes a huge unsigned index and fails the bounds test, so the
    // layout is never read outside its size.
    if (r < layout.size() && c < layout[r].size() && layout[r][c].advancedKeys) {
        if (context.toasts)
            context.toasts->show(ToastKind::Error,
                                 context.tr(QStringLiteral("messages.isExistAdanceKey")));
        co_return;
    }
    // Both selections are made before any question is asked, because writePicked takes no
    // arguments and writes what the store has selected. Cancelling the dialog skips only the
    // write.
    store.updateSelectKeycode(code);
    store.updateSelectKey(row, col);
    refreshPicked();
    const bool layerSwitch = code >= kFirstLayerSwitchCode && code <= kLastLayerSwitchCode;
    // Code 61697 dropped on layer 1 asks first, since layers 2 and 3 lie above it. On layer 3
    // there is nothing above to clear, so the code is written at once.
    if (!layerSwitch || store.fnLayer() == kTopLayer) {
        co_await writePicked();
        co_return;
    }
    auto* dialog = new MessageDialog(MessageDialog::Kind::Confirm, this);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setObjectName(QStringLiteral("layerSwitchConfirm"));
    dialog->setTexts(context.tr(QStringLiteral("messages.keyboardDialogTitle")),
                     context.tr(QStringLiteral("messages.keyboardFnClearTip")),
                     context.tr(QStringLiteral("common.confirm")),
                     context.tr(QStringLiteral("common.cancel")));
    connect(dialog, &QDialog::accepted, this, [this] { writePicked(); });
    dialog->open();
}

// Touches no member after the await, which is why it needs no m_alive check, unlike switchTo and
// restore.
QCoro::Task<void> DeviceConfigCustomKey::writePicked() {
    DeviceSession& session = m_context.session;
    const int system = systemIndex(session);
    try {
        co_await session.keyboard().setKeyCode(system);
    } catch (...) {
        // The store reports the failure itself.
    }
}

// Shows a single button, since the cancel button is hidden and has no text. Only accepting starts
// the switch; if the dialog closes in another way, the system stays as it is.
void DeviceConfigCustomKey::askSystemSwitch(const QString& type) {
    auto* dialog = new MessageDialog(MessageDialog::Kind::Warning, this);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setObjectName(QStringLiteral("systemSwitchConfirm"));
    dialog->setTexts(m_context.tr(QStringLiteral("messages.keyboardDialogTitle")),
                     m_context.tr(QStringLiteral("messages.keyboardDialogBody")),
                     m_context.tr(QStringLiteral("common.confirm")), QString());
    dialog->cancelButton()->hide();
    connect(dialog, &QDialog::accepted, this, [this, type] { switchTo(type); });
    dialog->open();
}

QCoro::Task<void> DeviceConfigCustomKey::switchTo(QString type) {
    // Copied before the first await, as m_alive itself cannot be read once the page is destroyed.
    // The context reference is taken here for the same reason.
    auto alive = m_alive;
    UiContext& context = m_context;
    try {
        co_await switchSystem(context.session, type);
    } catch (...) {
    }
    // Success is judged by the system that the global state now names and not by the lack of an
    // exception. If it is not the requested one, no success toast appears.
    if (!*alive || context.session.global().state().system != type)
        co_return;
    if (context.toasts)
        context.toasts->show(ToastKind::Success,
                             context.tr(QStringLiteral("messages.keyboardSwitchSuccess")));
}

// Restores the default layout and loads the current layer again, with the loading indicator
// showing progress. What is needed after the awaits is held in locals until the m_alive check
// allows members to be used.
QCoro::Task<void> DeviceConfigCustomKey::restore() {
    auto alive = m_alive;
    UiContext& context = m_context;
    KeyboardStore& store = context.session.keyboard();
    const QString text = context.tr(QStringLiteral("messages.restoreing"));
    LoadingIndicator* loading = context.loading;
    if (loading)
        loading->start(text);
    // The page is the connection's context, so Qt drops the connection when the page is destroyed.
    // The early return below therefore needs no disconnect.
    const auto progress = connect(
        &store, &KeyboardStore::restoreProgress, this, [loading, text](int done, int total) {
            // A total of 0 is skipped because it would divide by zero. The percentage is cut to a
            // whole number: 3 of 8 shows 37%.
            if (loading && total > 0)
                loading->start(QStringLiteral("%1 %2%").arg(text).arg(done * 100 / total));
        });
    // Keeps a second click from starting another restore while this one is waiting.
    m_restore->setEnabled(false);
    try {
        co_await store.restoreDefaultLayout(systemIndex(context.session));
    } catch (...) {
    }
    // Runs even when the restore failed, so the layer is read again in both cases.
    try {
        co_await store.changeLayer(store.fnLayer(), &context.session.highLevelKey());
    } catch (...) {
    }
    // Stopped before the m_alive check, because the indicator belongs to the context and would
    // otherwise keep running after the page is gone.
    if (loading)
        loading->stop();
    if (!*alive)
        co_return;
    disconnect(progress);
    m_restore->setEnabled(true);
}

void DeviceConfigCustomKey::retranslate() {
    m_hint->setText(m_context.tr(QStringLiteral("messages.keyboardCustomTip")));
    m_restore->setText(m_context.tr(QStringLiteral("messages.restoreDefaultLayout")));
    m_layers[0]->setText(m_context.tr(QStringLiteral("messages.keyboardMainLayer")));
    // Layer 0 has its own name; layers 1 to 3 put their number in place of {n}.
    for (int layer = 1; layer < kLayerCount; ++layer)
        m_layers[std::size_t(layer)]->setText(
            m_context.tr(QStringLiteral("messages.keyboardFnLayer"))
                .replace(QStringLiteral("{n}"), QString::number(layer)) +
            m_context.tr(QStringLiteral("messages.FnLayer")));
    // Tabs are matched by their frame because positions shift when one is not offered: without the
    // mouse tab, the tri-mode tab is at position 6 instead of 7.
    for (int i = 0; i < m_tabs->count(); ++i)
        for (const TabEntry& entry : kTabs)
            if (m_tabs->widget(i) == m_tabFrames[std::size_t(entry.id)])
                m_tabs->setTabText(i, m_context.tr(QString::fromLatin1(entry.labelKey)));
}

} // namespace vantrel::ui
