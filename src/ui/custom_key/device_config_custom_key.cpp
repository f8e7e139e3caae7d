/*
 * Lays out the key remapping page and drives what it writes to the keyboard. A pick in a palette
 * records the code in the keyboard store; an activated palette key with one key cap selected, or a
 * drop on a cap, goes on through dropCode to writePicked. System switches and restores start from
 * a dialog and then run as coroutines through m_flows, which the destructor cancels. The picked
 * code, layer and system live in the session's stores, and store signals lead back to the refresh
 * methods, which read them from there. Pages are created once, while the tab widget holds just
 * those the connected device offers.
 */
#include "ui/custom_key/device_config_custom_key.h"

#include "features/device/system_switch.h"
#include "features/keys/key_catalogue.h"
#include "protocol/version.h"
#include "ui/custom_key/device_config_custom_key_combine.h"
#include "ui/custom_key/palette_key.h"
#include "ui/custom_key/palette_keyboard.h"
#include "ui/dialogs.h"
#include "ui/keyboard/device_keyboard.h"
#include "ui/keyboard/dropped_code.h"
#include "ui/keyboard/keyboard_frame.h"
#include "ui/keyboard/keyboard_hint.h"
#include "ui/keyboard/store_keyboard.h"
#include "ui/keyboard/system_index.h"
#include "ui/loading_indicator.h"
#include "ui/theme.h"
#include "ui/toast.h"
#include "ui/window_context.h"

#include <QEvent>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTabWidget>
#include <QVBoxLayout>

#include <vector>

namespace vantrel::ui {

namespace {

// The values index m_tabPages, m_tabFrames and the offered array in refreshGates, so they must run
// from 0 to 7 without gaps. The order on screen is set separately by kTabs.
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

// Holds the message key rather than the text, so that the label can be looked up again when the
// language changes.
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
// The range includes both ends, so it holds four codes, 61696 to 61699.
constexpr int kLastLayerSwitchCode = 61699;
// Layers count from 0. On layer 3 there is nothing above to clear, so dropCode writes a layer
// switch there without asking.
constexpr int kTopLayer = 3;

} // namespace

// The order matters: the frame wraps the keyboard, buildTabs gives its scroll frames m_tabs as
// parent, and refreshGates needs the lighting palette, the tab frames and the restore button to
// exist already.
DeviceConfigCustomKey::DeviceConfigCustomKey(UiContext& context, QWidget* parent)
    : QWidget(parent), m_context(context) {
    setObjectName(QStringLiteral("DeviceConfigCustomKey"));
    // The palette's keys are small and fixed in size; the picked key and the current layer and
    // system wear the accent.
    setStyleSheet(QStringLiteral("#paletteKey { padding: 0px; }"
                                 "#paletteKey:checked, #layerButton:checked, #systemButton:checked,"
                                 " #modifierToggle:checked { border: 1px solid %1;"
                                 " background: #2e2748; color: #ffffff; }"
                                 "#paletteKey:focus, #layerButton:focus, #systemButton:focus,"
                                 " #modifierToggle:focus, #restoreButton:focus"
                                 " { border: 2px solid #ffd24a; }"
                                 "#customKeyTabs QTabBar::tab:focus { color: #ffd24a; }"
                                 "#paletteSpacer { background: transparent; border: none; }")
                      .arg(QString::fromLatin1(kAccentColour)));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(12);

    m_keyboard = createStoreKeyboard(context, QString::fromLatin1(keyboardpage::kCustomKey), this);
    // The returned task is dropped on purpose: a QCoro task starts running at the call and carries
    // on without its handle.
    connect(m_keyboard, &DeviceKeyboard::keyCodeDropped, this,
            [this](int row, int col, int code) { dropCode(row, col, code); });
    m_frame = new KeyboardFrame(context, m_keyboard, {.systemButtons = true, .restoreButton = true},
                                this);
    connect(m_frame, &KeyboardFrame::systemRequested, this,
            &DeviceConfigCustomKey::askSystemSwitch);
    connect(m_frame, &KeyboardFrame::restoreRequested, this, &DeviceConfigCustomKey::askRestore);
    layout->addWidget(m_frame);

    m_hint = new KeyboardHint(this);
    m_hint->setHand(KeyboardHint::Hand::Down);
    layout->addWidget(m_hint);

    m_tabs = new QTabWidget(this);
    m_tabs->setObjectName(QStringLiteral("customKeyTabs"));
    m_tabs->setDocumentMode(true);
    buildTabs();
    layout->addWidget(m_tabs, 1);

    KeyboardStore& store = context.session.keyboard();
    connect(&store, &KeyboardStore::changed, this, &DeviceConfigCustomKey::refreshPicked);
    // Two stores feed the gates: the global settings give the number of lighting areas, and the
    // device store gives the version checks.
    connect(&context.session.global(), &GlobalStore::changed, this,
            &DeviceConfigCustomKey::refreshGates);
    connect(&context.session.device(), &DeviceStore::versionChanged, this,
            &DeviceConfigCustomKey::refreshGates);
    connect(&context.catalogue, &i18n::MessageCatalogue::localeChanged, this,
            &DeviceConfigCustomKey::retranslate);
    // The tab widget is empty up to here; this first call finds a different tab list and fills it.
    // The retranslation after it also sets the hint text.
    refreshGates();
    retranslate();
}

// The flows are cancelled in the body, while the members still exist, because the coroutines work
// on this page through its pointer.
DeviceConfigCustomKey::~DeviceConfigCustomKey() {
    m_flows.cancel();
}

// Creates all eight pages and their scroll frames, offered or not. None becomes a tab here;
// refreshGates adds the frames, so a tab can come and go without its page being built again.
void DeviceConfigCustomKey::buildTabs() {
    i18n::MessageCatalogue& catalogue = m_context.catalogue;
    // Refers to the context's catalogue, which must stay alive for as long as a palette uses this
    // lookup.
    const keys::MessageLookup lookup = [&catalogue](const QString& key) {
        return catalogue.findMessage(key);
    };
    // Makes a palette for one named list of codes and files it under its id. It returns the
    // palette so that the lighting one can be kept in m_lighting, whose codes change later.
    auto listTab = [this, &lookup](int id, std::string_view listName) {
        auto* palette = new CodeListPalette(lookup);
        palette->setCodes(keys::kindList(listName));
        connect(palette, &CodeListPalette::picked, this, &DeviceConfigCustomKey::pick);
        connect(palette, &CodeListPalette::activated, this,
                &DeviceConfigCustomKey::assignToSelected);
        m_tabPages[std::size_t(id)] = palette;
        return palette;
    };
    auto* basic = new PaletteKeyboard(lookup, false);
    connect(basic, &PaletteKeyboard::picked, this, &DeviceConfigCustomKey::pick);
    connect(basic, &PaletteKeyboard::activated, this, &DeviceConfigCustomKey::assignToSelected);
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
        // The keys take the focus, not the frame around them.
        frame->setFocusPolicy(Qt::NoFocus);
        // The pages are created without a parent; the scroll area takes ownership of each one
        // here.
        frame->setWidget(m_tabPages[id]);
        // The viewport is watched rather than the frame because its width is the space the palette
        // really has.
        frame->viewport()->installEventFilter(this);
        m_tabFrames[id] = frame;
    }
}

// The tab widget holds the scroll frames, so the search is for the frame while the page inside it
// is returned. An id outside 0-7, negative ones included, makes at() throw std::out_of_range.
QWidget* DeviceConfigCustomKey::tabPage(int id) const {
    const auto index = std::size_t(id);
    return m_tabs->indexOf(m_tabFrames.at(index)) >= 0 ? m_tabPages[index] : nullptr;
}

QPushButton* DeviceConfigCustomKey::layerButton(int layer) const {
    return m_frame->layerButton(layer);
}

QPushButton* DeviceConfigCustomKey::systemButton(const QString& type) const {
    return m_frame->systemButton(type);
}

QPushButton* DeviceConfigCustomKey::restoreButton() const {
    return m_frame->restoreButton();
}

// The lighting codes and the restore button are updated on every call, the tab list only when it
// differs. An unknown number of lighting areas counts as 0. The highlight is applied again after
// the codes are set.
void DeviceConfigCustomKey::refreshGates() {
    const DeviceStore& device = m_context.session.device();
    const GlobalState& global = m_context.session.global().state();
    m_lighting->setCodes(keys::lightingPaletteCodes(global.lightingAreaTotal.value_or(0)));
    highlightPaletteKeys(m_lighting, m_context.session.keyboard().selectKey().keycode);

    QWidget* current = m_tabs->currentWidget();
    // Indexed by TabId, not by the order of kTabs: entry 5 is the mouse tab and entry 6 the
    // tri-mode tab.
    const bool offered[8] = {
        true,
        true,
        true,
        true,
        true,
        device.isCheckVersion(QString::fromLatin1(kGateMouseKeysAndReportRate)),
        device.isthreeDevice(),
        true};
    // The tab list is rebuilt only when the offer changed (the global settings change often).
    std::vector<QWidget*> shown;
    for (const TabEntry& entry : kTabs)
        if (offered[entry.id])
            shown.push_back(m_tabFrames[std::size_t(entry.id)]);
    // The counts are compared first, so the loop runs only when both lists are equally long and
    // the index into shown stays in range.
    bool unchanged = int(shown.size()) == m_tabs->count();
    for (int i = 0; unchanged && i < m_tabs->count(); ++i)
        unchanged = m_tabs->widget(i) == shown[std::size_t(i)];
    // Set before the early return because this gate can change while the tabs stay the same.
    restoreButton()->setVisible(device.isCheckVersion(QString::fromLatin1(kGateDefaultLayout)));
    if (unchanged)
        return;
    // Clearing takes the frames out of the tab widget without deleting them, so the same ones can
    // be added again below.
    m_tabs->clear();
    for (const TabEntry& entry : kTabs) {
        QWidget* page = m_tabFrames[std::size_t(entry.id)];
        // A frame left out is still a child widget and has to be hidden, or it could show up over
        // the tabs.
        if (offered[entry.id])
            m_tabs->addTab(page, m_context.tr(QString::fromLatin1(entry.labelKey)));
        else
            page->hide();
    }
    // Clearing loses the selection, so the tab that was open is chosen again if it is still
    // offered.
    if (current && m_tabs->indexOf(current) >= 0)
        m_tabs->setCurrentWidget(current);
}

// Only looks on: it refits the palette when a tab's viewport is resized and then passes the event
// along, so the scroll area still handles it.
bool DeviceConfigCustomKey::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() != QEvent::Resize)
        return QWidget::eventFilter(watched, event);
    for (std::size_t id = 0; id < m_tabFrames.size(); ++id)
        if (watched == m_tabFrames[id]->viewport())
            fitPalette(int(id), m_tabFrames[id]->viewport()->width());
    return QWidget::eventFilter(watched, event);
}

// Fits the page to the width first and reads its size hint afterwards, so the height belongs to
// the new width. The frame has no vertical bar and must be tall enough for the whole page, plus
// the horizontal bar if that is visible: a hint of 240 and a bar of 12 give 252.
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
    const int height = page->sizeHint().height() + (bar->isVisible() ? bar->height() : 0);
    // Set only on a difference, since this runs during a resize and a new minimum height can cause
    // another one.
    if (frame->minimumHeight() != height)
        frame->setMinimumHeight(height);
}

// The highlight is read back from the store by refreshPicked, so the page keeps no copy of the
// code.
void DeviceConfigCustomKey::pick(int code) {
    m_context.session.keyboard().updateSelectKeycode(code);
    refreshPicked();
}

// The pick stands even when nothing can be written. A write needs exactly one selected cap whose
// name yields a row and column; with none or several selected the method stops after the pick.
void DeviceConfigCustomKey::assignToSelected(int code) {
    pick(code);
    // With a key cap selected, an activated palette key is written there as a drop would be.
    const QStringList& selected = m_context.session.keyboard().activeKeys();
    if (selected.size() != 1)
        return;
    if (const auto place = keyPositionFrom(selected.front()))
        dropCode(place->first, place->second, code);
}

// Marks the picked code in every palette, including those whose tab is not offered, so they are
// right when shown. The combination editor is left out. With no code picked, an empty optional is
// passed on.
void DeviceConfigCustomKey::refreshPicked() {
    const std::optional<int> picked = m_context.session.keyboard().selectKey().keycode;
    for (const TabEntry& entry : kTabs)
        if (entry.id != kCombine)
            highlightPaletteKeys(m_tabPages[std::size_t(entry.id)], picked);
}

// Ordinary codes are written at once, and the caller can await the write. A layer switch below the
// top layer asks first: 61697 on layer 1 opens the dialog, on layer 3 it is written directly. In
// the dialog case the task ends when the dialog opens, before the user has answered.
QCoro::Task<void> DeviceConfigCustomKey::dropCode(int row, int col, int code) {
    UiContext& context = m_context;
    KeyboardStore& store = context.session.keyboard();
    // False ends the drop here, with no new highlight and no write.
    if (!takeDroppedCode(context, row, col, code))
        co_return;
    refreshPicked();
    const bool layerSwitch = code >= kFirstLayerSwitchCode && code <= kLastLayerSwitchCode;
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

// Passes only the system index, so the key and its code must already be in the store; dropCode
// sees to that through takeDroppedCode.
QCoro::Task<void> DeviceConfigCustomKey::writePicked() {
    DeviceSession& session = m_context.session;
    const int system = systemIndex(session);
    // The store reports a failure itself.
    co_await m_flows.attempt(session.keyboard().setKeyCode(system));
}

void DeviceConfigCustomKey::askSystemSwitch(const QString& type) {
    auto* dialog = new MessageDialog(MessageDialog::Kind::Warning, this);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setObjectName(QStringLiteral("systemSwitchConfirm"));
    dialog->setTexts(m_context.tr(QStringLiteral("messages.keyboardDialogTitle")),
                     m_context.tr(QStringLiteral("messages.keyboardDialogBody")),
                     m_context.tr(QStringLiteral("common.confirm")), QString());
    // The dialog offers confirmation alone, so the cancel button, which got an empty text, is
    // hidden.
    dialog->cancelButton()->hide();
    // The type is captured by value because the answer comes after this method has returned.
    connect(dialog, &QDialog::accepted, this, [this, type] { switchTo(type); });
    dialog->open();
}

// Takes the type by value, since a reference could dangle once the coroutine is suspended.
// Cancellation is checked first after the wait. On failure the system in force decides: if B was
// asked for and A still holds, nothing is said here; if B holds, the switch worked but its key map
// was not read, and the error is shown.
QCoro::Task<void> DeviceConfigCustomKey::switchTo(QString type) {
    UiContext& context = m_context;
    const auto switched = co_await m_flows.attempt(switchSystem(context.session, type));
    if (switched.cancelled() || !context.toasts)
        co_return;
    // A refused switch is reported by the store (the page then shows the system still in
    // force); a failed read of the new key map is said here. Success only once both are done.
    if (switched.ok())
        context.toasts->show(ToastKind::Success,
                             context.tr(QStringLiteral("messages.keyboardSwitchSuccess")));
    else if (context.session.global().state().system == type)
        context.toasts->showFailure(switched.error);
}

void DeviceConfigCustomKey::askRestore() {
    // The factory key maps are read when the keyboard is idle after connecting; until then
    // there is nothing to ask about.
    if (!m_context.session.keyboard().hasFactoryDefaults()) {
        if (m_context.toasts)
            m_context.toasts->show(ToastKind::Warning,
                                   m_context.tr(QStringLiteral("messages.restoreDefaultsNotRead")));
        return;
    }
    // Every layer of both systems is overwritten: the user confirms first.
    auto* dialog = new MessageDialog(MessageDialog::Kind::Confirm, this);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setObjectName(QStringLiteral("restoreConfirm"));
    dialog->setTexts(m_context.tr(QStringLiteral("messages.keyboardDialogTitle")),
                     m_context.tr(QStringLiteral("messages.restoreDefaultLayoutConfirm")),
                     m_context.tr(QStringLiteral("common.confirm")),
                     m_context.tr(QStringLiteral("common.cancel")));
    connect(dialog, &QDialog::accepted, this, [this] { restore(); });
    dialog->open();
}

// Runs the restore, then reads the current layer again unless the flow was cancelled. It does not
// check for the factory key maps itself; askRestore does so before it opens the dialog.
QCoro::Task<void> DeviceConfigCustomKey::restore() {
    UiContext& context = m_context;
    KeyboardStore& store = context.session.keyboard();
    const QString text = context.tr(QStringLiteral("messages.restoreing"));
    // Held weakly because the indicator may be gone by the time a wait ends.
    const QPointer<LoadingIndicator> loading = context.loading;
    if (loading)
        loading->start(text);
    const auto progress = connect(
        &store, &KeyboardStore::restoreProgress, this, [loading, text](int done, int total) {
            // The check on total prevents a division by zero. The percentage is rounded down: 3 of
            // 8 gives 300 / 8, shown as 37%.
            if (loading && total > 0)
                loading->start(QStringLiteral("%1 %2%").arg(text).arg(done * 100 / total));
        });
    QPointer<QPushButton> button = restoreButton();
    // Keeps a second restore from being started with the button while this one runs.
    button->setEnabled(false);
    // Failed writes are reported by the store; the map is read back either way, so the page
    // shows what the keyboard holds.
    const auto restored =
        co_await m_flows.attempt(store.restoreDefaultLayout(systemIndex(context.session)));
    if (!restored.cancelled()) {
        const auto reloaded = co_await m_flows.attempt(
            store.changeLayer(store.fnLayer(), &context.session.highLevelKey()));
        if (!reloaded.ok() && !reloaded.cancelled() && context.toasts)
            context.toasts->showFailure(reloaded.error);
    }
    // Stopped ahead of the cancellation check, so that the indicator does not keep running after a
    // cancelled restore.
    if (loading)
        loading->stop();
    if (m_flows.isCancelled())
        co_return;
    // Each restore makes its own connection; left in place, they would add up and progress would
    // be handled several times.
    disconnect(progress);
    if (button)
        button->setEnabled(true);
}

// Tabs are matched by their frame because positions shift when one is not offered: without the
// mouse tab, tri-mode sits at position 6, although it is entry 7 in kTabs.
void DeviceConfigCustomKey::retranslate() {
    m_hint->setText(m_context.tr(QStringLiteral("messages.keyboardCustomTip")));
    for (int i = 0; i < m_tabs->count(); ++i)
        for (const TabEntry& entry : kTabs)
            if (m_tabs->widget(i) == m_tabFrames[std::size_t(entry.id)])
                m_tabs->setTabText(i, m_context.tr(QString::fromLatin1(entry.labelKey)));
}

} // namespace vantrel::ui
