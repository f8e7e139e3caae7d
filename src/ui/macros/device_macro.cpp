/*
 * Runs the macro page around one current slot, m_slot. Choosing a chip loads that slot from the
 * macro store into the mode card and the recorder, then starts a read from the keyboard; store
 * changes come back through onStoreChanged(), which reloads the editors unless a recording runs. A
 * confirmed recording and a changed play mode both end in writeSlot(), which sends header and
 * actions together. Reads and writes are coroutines run through m_flows, so the page can be
 * destroyed while one is waiting.
 */
#include "ui/macros/device_macro.h"

#include "features/macros/macro_action_edit.h"
#include "features/macros/macro_budget.h"
#include "ui/keyboard/device_keyboard.h"
#include "ui/keyboard/dropped_code.h"
#include "ui/keyboard/keyboard_frame.h"
#include "ui/keyboard/keyboard_hint.h"
#include "ui/keyboard/keyboard_page_rules.h"
#include "ui/keyboard/store_keyboard.h"
#include "ui/keyboard/system_index.h"
#include "ui/macros/macro_chip.h"
#include "ui/macros/macro_data.h"
#include "ui/macros/macro_header.h"
#include "ui/macros/macro_mode_select.h"
#include "ui/theme.h"
#include "ui/toast.h"
#include "ui/window_context.h"

#include <QBoxLayout>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>

namespace vantrel::ui {

namespace {

constexpr int kMaxListedMacros = 16; // only 16 macro key codes exist
constexpr int kChipColumns = 4;
const QString kMacroMenu = QStringLiteral("macro");

// Adding the title and the body to the card's layout makes them children of the card, whatever
// parent they were created with. The title may be null, as for the mode card.
QFrame* columnCard(QWidget* parent, QLabel* title, QWidget* body) {
    auto* card = new QFrame(parent);
    card->setObjectName(QStringLiteral("pageCard"));
    auto* layout = new QVBoxLayout(card);
    layout->setContentsMargins(16, 14, 16, 16);
    layout->setSpacing(12);
    if (title) {
        title->setObjectName(QStringLiteral("macroColumnTitle"));
        layout->addWidget(title);
    }
    layout->addWidget(body, 1);
    return card;
}

} // namespace

// The order matters at the end: rebuildChips(), loadSlot() and retranslate() use the grid, the
// mode card, the recorder card and the notice, so these have to exist first.
DeviceMacro::DeviceMacro(UiContext& context, QWidget* parent)
    : QWidget(parent), m_context(context), m_recorder(context.clock) {
    setObjectName(QStringLiteral("DeviceMacro"));
    // arg() replaces every %1 in the sheet with the accent colour.
    setStyleSheet(
        QStringLiteral("#macroChip { padding: 0px; }"
                       "#macroChip:checked, #layerButton:checked { border: 1px solid %1;"
                       " background: #2e2748; color: #ffffff; }"
                       "#macroChip:focus, #layerButton:focus { border: 2px solid #ffd24a; }"
                       "#macroColumnTitle { font-size: 16px; font-weight: 700; color: #ffffff; }"
                       "#macroSlotName { color: #ffffff; font-weight: 600; }"
                       "#macroKeyItem { background: #292a2e; border: 1px solid #45474d;"
                       " border-radius: 6px; }"
                       "#macroKeyItem:hover { border-color: %1; }"
                       "#macroItemKey { color: #ffffff; font-weight: 600; }"
                       "#macroItemDelay { color: #c4c6cc; }"
                       "#macroPlaceholder { border: 1px dashed %1; border-radius: 6px;"
                       " background: rgba(124, 92, 255, 40); }"
                       "#macroEmpty { color: #8c8e95; }"
                       "#macroRecordButton { color: #ef6b6b; }"
                       "#macroUnread { background: #3a2f1a; border: 1px solid #f2b544;"
                       " border-radius: 8px; }"
                       "#macroRecordButton:checked { background: #3a2226; border-color: #ef6b6b; }"
                       "#macroGridScroll { background: #1b1c20; border: 1px solid #2f3035;"
                       " border-radius: 8px; }"
                       "QLineEdit { background: #292a2e; border: 1px solid #707070;"
                       " border-radius: 6px; padding: 3px 6px; color: #e6e7ea; }"
                       "QLineEdit:focus { border-color: %1; }"
                       "QLineEdit:disabled { color: #6a6c72; border-color: #45474d; }"
                       "QRadioButton { spacing: 8px; }"
                       "QRadioButton::indicator { width: 14px; height: 14px; border-radius: 8px;"
                       " border: 1px solid #707070; background: #292a2e; }"
                       "QRadioButton::indicator:checked { border-color: %1; background:"
                       " qradialgradient(cx:0.5, cy:0.5, radius:0.5, fx:0.5, fy:0.5,"
                       " stop:0 %1, stop:0.5 %1, stop:0.6 #292a2e, stop:1 #292a2e); }"
                       "QRadioButton::indicator:disabled { border-color: #45474d; }"
                       "QRadioButton:disabled { color: #6a6c72; }")
            .arg(QString::fromLatin1(kAccentColour)));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(12);

    m_unread = buildUnreadNotice();
    layout->addWidget(m_unread);
    m_keyboard = createStoreKeyboard(context, QString::fromLatin1(keyboardpage::kMacro), this);
    connect(m_keyboard, &DeviceKeyboard::keyCodeDropped, this,
            [this](int row, int col, int code) { dropCode(row, col, code); });
    m_frame = new KeyboardFrame(context, m_keyboard, {}, this);
    layout->addWidget(m_frame);
    m_hint = new KeyboardHint(this);
    m_hint->setHand(KeyboardHint::Hand::Down);
    layout->addWidget(m_hint);

    // A plain QBoxLayout, because arrange() changes its direction when the page gets narrow.
    m_columns = new QBoxLayout(QBoxLayout::LeftToRight);
    m_columns->setSpacing(14);
    layout->addLayout(m_columns, 1);

    auto* chips = new QWidget(this);
    m_chipGrid = new QGridLayout(chips);
    m_chipGrid->setContentsMargins(0, 0, 0, 0);
    m_chipGrid->setSpacing(8);
    m_chipGrid->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    m_listTitle = new QLabel(this);
    m_listCard = columnCard(this, m_listTitle, chips);
    m_columns->addWidget(m_listCard, 0);

    m_modeSelect = new MacroModeSelect(context, this);
    m_modeCard = columnCard(this, nullptr, m_modeSelect);
    m_columns->addWidget(m_modeCard, 1);
    connect(m_modeSelect, &MacroModeSelect::changed, this, &DeviceMacro::onModeChanged);

    m_data = new MacroData(context, m_recorder, this);
    m_recordTitle = new QLabel(this);
    m_dataCard = columnCard(this, m_recordTitle, m_data);
    m_columns->addWidget(m_dataCard, 2);
    connect(m_data, &MacroData::recordingChanged, this, &DeviceMacro::onRecordingChanged);

    // The recorder calls this with the confirmed actions; writeSlot() takes its own copy of them.
    m_recorder.onConfirm = [this](const std::vector<MacroAction>& actions) { writeSlot(actions); };
    connect(&context.session.macro(), &MacroStore::changed, this, &DeviceMacro::onStoreChanged);
    connect(&context.session.global(), &GlobalStore::changed, this, &DeviceMacro::rebuildChips);
    connect(&context.catalogue, &i18n::MessageCatalogue::localeChanged, this,
            &DeviceMacro::retranslate);
    rebuildChips();
    loadSlot();
    retranslate();
}

// Pending reads and writes are cancelled while the members still exist, and onConfirm is cleared
// because the recorder outlives this body. If the page goes during a recording, the menus that
// onRecordingChanged() disabled have to be enabled here.
DeviceMacro::~DeviceMacro() {
    m_flows.cancel();
    m_recorder.onConfirm = nullptr;
    if (m_recordingShown)
        m_context.session.config().setAllEnabledMenu();
}

MacroChip* DeviceMacro::chip(int slot) const {
    return slot >= 0 && slot < chipCount() ? m_chips[std::size_t(slot)] : nullptr;
}

// Matches the number of chips to the slot count: 8 slots give 8 chips, 20 give 16, and a count of
// 0 also gives 16. With an unchanged number the existing chips stay, so other changes of the
// global store cost nothing here.
void DeviceMacro::rebuildChips() {
    const int slotCount = m_context.session.global().state().macroCount;
    const int shown = slotCount > 0 ? std::min(slotCount, kMaxListedMacros) : kMaxListedMacros;
    if (shown == chipCount())
        return;
    // deleteLater() keeps an old chip valid until control is back in the event loop, so a rebuild
    // can run inside one of its signals.
    for (MacroChip* old : m_chips)
        old->deleteLater();
    m_chips.clear();
    for (int slot = 0; slot < shown; ++slot) {
        auto* chip = new MacroChip(slot, m_chipGrid->parentWidget());
        // A pick only passes on the key code. The refresh then puts the check mark back on the
        // chip of m_slot, which changes only when the chip is activated.
        connect(chip, &PaletteKey::picked, this, [this](int code) {
            m_context.session.keyboard().updateSelectKeycode(code);
            refreshChips();
        });
        connect(chip, &PaletteKey::activated, this, [this, slot] { selectSlot(slot); });
        // Four chips to a row: slot 6 goes to row 1, column 2.
        m_chipGrid->addWidget(chip, slot / kChipColumns, slot % kChipColumns);
        m_chips.push_back(chip);
    }
    // Keeps the current slot on an existing chip: slot 11 becomes 7 when 8 chips are left. At
    // least one chip is shown, so this can't turn a valid slot negative.
    m_slot = std::min(m_slot, shown - 1);
    refreshChips();
}

// The number on a chip counts the editable actions, the same list the recorder is loaded with, and
// is 0 for a slot the store doesn't have.
void DeviceMacro::refreshChips() {
    const MacroStore& store = m_context.session.macro();
    for (MacroChip* chip : m_chips) {
        chip->setChecked(chip->slot() == m_slot);
        const MacroSlot* slot = store.slot(chip->slot());
        chip->setCount(slot ? int(editableActions(slot->actions, slot->header.actNum).size()) : 0);
    }
}

// Refused during a recording, because writeSlot() writes to m_slot and the recorded actions would
// end up in another slot.
void DeviceMacro::selectSlot(int slot) {
    if (m_recorder.isRecording() || slot < 0 || slot >= chipCount())
        return;
    m_slot = slot;
    m_context.session.keyboard().updateSelectKeycode(macroKeyCode(slot));
    // Shows what the store already holds at once, without waiting for the read started below.
    loadSlot();
    refreshChips();
    readAll();
}

// Replaces the recorder's actions with the stored ones, so edits not yet written are lost;
// onStoreChanged() and selectSlot() don't get here during a recording. The data view is refreshed
// last because it works on the same recorder. A slot the store doesn't have loads as an empty list
// with mode 0 and one repeat.
void DeviceMacro::loadSlot() {
    const MacroSlot* slot = m_context.session.macro().slot(m_slot);
    m_modeSelect->setSlotName(QStringLiteral("Macro%1").arg(m_slot));
    showHeldMode();
    m_recorder.load(slot ? editableActions(slot->actions, slot->header.actNum)
                         : std::vector<MacroAction>{});
    m_data->refresh();
}

void DeviceMacro::showHeldMode() {
    const MacroSlot* slot = m_context.session.macro().slot(m_slot);
    m_modeSelect->setMode(slot ? slot->header.mode : 0, slot ? slot->header.repNum : 1);
}

QWidget* DeviceMacro::buildUnreadNotice() {
    auto* notice = new QFrame(this);
    notice->setObjectName(QStringLiteral("macroUnread"));
    auto* row = new QHBoxLayout(notice);
    row->setContentsMargins(12, 8, 12, 8);
    m_unreadText = new QLabel(notice);
    m_unreadText->setWordWrap(true);
    m_readAgain = new QPushButton(notice);
    row->addWidget(m_unreadText, 1);
    row->addWidget(m_readAgain, 0, Qt::AlignVCenter);
    connect(m_readAgain, &QPushButton::clicked, this, [this] { readAll(); });
    // Hidden until showReadState() finds a read failure in the store.
    notice->hide();
    return notice;
}

// The store's failure text decides everything: when it is empty the notice is hidden and the
// editors are enabled.
void DeviceMacro::showReadState() {
    const QString& failure = m_context.session.macro().readFailure();
    const bool unread = !failure.isEmpty();
    m_unread->setVisible(unread);
    m_unreadText->setText(
        m_context.tr(QStringLiteral("messages.macrosUnread")).replace(QStringLiteral("{failure}"),
                                                                      failure));
    // The notice isn't in this list, so its button for reading again stays usable while the
    // editors are disabled. The cast gives the braced list a single element type.
    for (QWidget* editor : {static_cast<QWidget*>(m_frame), m_listCard, m_modeCard, m_dataCard})
        editor->setEnabled(!unread);
}

void DeviceMacro::onStoreChanged() {
    showReadState();
    // The keyboard left (the store was emptied) while recording: the recording ends with
    // nothing written.
    if (m_recorder.isRecording()) {
        if (m_context.session.macro().macroData().empty())
            m_data->abandonRecording();
        // Reloading now would replace the actions under the running recording.
        return;
    }
    loadSlot();
    refreshChips();
}

// Asks the store for the macros with the counts the global store holds at this moment. A failure
// is shown as a toast, while a cancelled read ends silently. The context is held in a local
// reference, so the code after the wait doesn't reach it through the page.
QCoro::Task<void> DeviceMacro::readAll() {
    UiContext& context = m_context;
    const GlobalState& global = context.session.global().state();
    const auto read = co_await m_flows.attempt(
        context.session.macro().getMacroAllData(global.macroCount, global.macroNumber));
    if (!read.ok() && !read.cancelled() && context.toasts)
        context.toasts->showFailure(read.error);
}

// The arguments aren't needed, as writeSlot() asks the mode card itself. The actions sent are
// those of the store, not the recorder's, so a mode change doesn't write edits that haven't been
// confirmed.
void DeviceMacro::onModeChanged(int mode, int repeat) {
    Q_UNUSED(mode);
    Q_UNUSED(repeat);
    const MacroSlot* slot = m_context.session.macro().slot(m_slot);
    writeSlot(slot ? editableActions(slot->actions, slot->header.actNum)
                   : std::vector<MacroAction>{});
}

// Takes the actions by value because the coroutine can be suspended for longer than the caller's
// list exists. The slot, mode and counts are likewise read before the wait, so a later change of
// slot doesn't affect a write under way.
QCoro::Task<void> DeviceMacro::writeSlot(std::vector<MacroAction> actions) {
    UiContext& context = m_context;
    MacroStore& store = context.session.macro();
    const int macroNumber = context.session.global().state().macroNumber;
    MacroModeRecord header;
    header.macroId = m_slot;
    header.valid = true;
    header.mode = m_modeSelect->mode();
    header.repNum = repeatForMode(header.mode, m_modeSelect->repeat());
    // Taken before the list is moved into the write below.
    header.actNum = int(actions.size());
    // Checked against the actions of the whole store before anything is sent; when they don't fit,
    // the message names the budget and the keyboard is left as it was.
    if (!fitsMacroBudget(store.macroData(), m_slot, header.actNum, macroNumber)) {
        if (context.toasts)
            context.toasts->show(ToastKind::Error,
                                 context.catalogue.translate(
                                     QStringLiteral("messages.macroBudgetExceeded"),
                                     {{QStringLiteral("n"), macroActionBudget(macroNumber)}}));
        co_return;
    }
    const auto written =
        co_await m_flows.attempt(store.writeMacro(header, std::move(actions), macroNumber));
    // A cancelled write has to return here: the destructor cancels the flows, and showHeldMode()
    // below uses the page's widgets.
    if (written.ok() || written.cancelled())
        co_return;
    // The play mode goes back to what the keyboard holds; the edited actions stay to try again.
    showHeldMode();
    if (context.toasts)
        context.toasts->showFailure(written.error);
}

// Writes the key map only if takeDroppedCode() accepts the drop.
QCoro::Task<void> DeviceMacro::dropCode(int row, int col, int code) {
    UiContext& context = m_context;
    if (!takeDroppedCode(context, row, col, code))
        co_return;
    // The store reports a failed write itself.
    co_await m_flows.attempt(context.session.keyboard().setKeyCode(systemIndex(context.session)));
}

// Locks the page to the current slot for the length of a recording and undoes it afterwards. The
// flag is kept so that the destructor knows whether the menus still have to be enabled.
void DeviceMacro::onRecordingChanged(bool recording) {
    m_recordingShown = recording;
    m_modeSelect->setRecording(recording);
    for (MacroChip* chip : m_chips)
        chip->setEnabled(!recording);
    ConfigStore& config = m_context.session.config();
    if (recording)
        config.setActiveMenuAndDisableOthers(kMacroMenu);
    else
        config.setAllEnabledMenu();
    m_context.appEvents.isRecording.publish(recording);
}

void DeviceMacro::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // Reads by itself only while the store is empty and a keyboard is connected, so coming back to
    // the page with macros loaded starts no new read.
    if (m_context.session.macro().macroData().empty() &&
        m_context.session.device().connectDeviceStatus())
        readAll();
}

void DeviceMacro::hideEvent(QHideEvent* event) {
    // Otherwise a recording could go on, with the chips and menus locked, on a page that is out of
    // sight.
    m_data->interruptRecording();
    QWidget::hideEvent(event);
}

void DeviceMacro::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // Side by side only where every column fits with its sentences unwrapped.
    constexpr int kCardMargins = 2 * 16;
    // With a list card of 200, a mode card of 300 and a header of 250, the columns need 750 + 96
    // for margins + 28 for spacing = 874 pixels; a narrower page stacks them. kNarrowWidth is the
    // lower limit for this threshold.
    const int wideNeed = m_listCard->sizeHint().width() + m_modeSelect->wideWidth() +
                         m_data->header()->minimumSizeHint().width() + 3 * kCardMargins +
                         2 * m_columns->spacing();
    arrange(width() < std::max(kNarrowWidth, wideNeed));
}

// Does nothing when the arrangement stays the same, so the many resize events of a drag don't each
// cause a new layout pass.
void DeviceMacro::arrange(bool narrow) {
    if (narrow == m_narrow)
        return;
    m_narrow = narrow;
    m_columns->setDirection(narrow ? QBoxLayout::TopToBottom : QBoxLayout::LeftToRight);
    m_modeSelect->setCompact(narrow);
}

// Ends with showReadState() because the notice's sentence is put together there from the
// translated text and the failure.
void DeviceMacro::retranslate() {
    m_hint->setText(m_context.tr(QStringLiteral("messages.keyboardMacroTip")));
    m_listTitle->setText(m_context.tr(QStringLiteral("messages.macroList")));
    m_recordTitle->setText(m_context.tr(QStringLiteral("messages.macroRecord")));
    m_readAgain->setText(m_context.tr(QStringLiteral("messages.macrosReadAgain")));
    showReadState();
}

} // namespace vantrel::ui
