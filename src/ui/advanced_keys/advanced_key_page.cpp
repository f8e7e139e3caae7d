/*
 * Runs the page that binds advanced functions to keys. m_type names the type being edited and
 * decides the editor, the character cards and the way of saving, while m_models holds the values
 * that the editors share until they are written. A click on the keyboard either loads a key's
 * existing binding into the models or prepares a new one; Confirm checks the models and writes
 * them through the high-level key store. The selection lives in the keyboard store, whose change
 * signal redraws the bound keys. Reads and writes are coroutines run through m_flows, which the
 * destructor cancels.
 */
#include "ui/advanced_keys/advanced_key_page.h"

#include "protocol/version.h"
#include "ui/advanced_keys/advanced_key_help_dialog.h"
#include "ui/advanced_keys/character_card.h"
#include "ui/advanced_keys/dks_editor.h"
#include "ui/advanced_keys/end_editor.h"
#include "ui/advanced_keys/key_test_card.h"
#include "ui/advanced_keys/mpt_editor.h"
#include "ui/advanced_keys/mt_editor.h"
#include "ui/advanced_keys/pair_editor.h"
#include "ui/advanced_keys/tgl_editor.h"
#include "ui/custom_key/palette_key.h"
#include "ui/keyboard/device_keyboard.h"
#include "ui/keyboard/keyboard_hint.h"
#include "ui/keyboard/store_keyboard.h"
#include "ui/theme.h"
#include "ui/toast.h"
#include "ui/window_context.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QShowEvent>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace vantrel::ui {

namespace {

// Below this width the right-hand column goes under the editor.
constexpr int kNarrowPageWidth = 1100;
constexpr int kSmallestKeyboardHeight = 120;
// On a narrow page the type menu becomes rows of this many entries above the editor.
constexpr int kNarrowMenuColumns = 4;

// Awaits a write for its ending only (the echo is in the key map after the refresh).
template <class T> QCoro::Task<void> ended(QCoro::Task<T> write) {
    // Gives writes with different result types the same form, so save() can keep their outcome in
    // one FlowResult<void>. The task is taken by value and so lives in this coroutine's frame
    // until it has finished.
    co_await std::move(write);
}

// Code 0 stands for no key and is shown as a dash.
QString codeText(int code) {
    return code ? keys::editorFace(keys::KeyCode(code)).text : QStringLiteral("—");
}

} // namespace

// The editors keep a reference to m_editorContext, and through it to m_models, so they all work on
// the same values. The selected code is read from the store at each call, not remembered.
AdvancedKeyPage::AdvancedKeyPage(UiContext& context, QWidget* parent)
    : QWidget(parent),
      m_context(context), m_editorContext{context, m_models, [&context]() -> std::optional<int> {
                                              return context.session.keyboard().selectKey().keycode;
                                          }} {
    setObjectName(QStringLiteral("AdvancedKeyPage"));
    setStyleSheet(
        QStringLiteral(
            "#editorBox, #characterCard { background: #1f2024; border: 1px solid #34363b;"
            " border-radius: 10px; }"
            "#editorBoxTitle, #advancedSectionTitle { font-weight: 700; color: #ffffff; }"
            "#valueLink { border: none; background: transparent; color: #b9a8ff;"
            " text-decoration: underline; padding: 0px 2px; }"
            "#typeEntry { text-align: left; padding: 8px 12px; }"
            "#typeEntry:checked, #socdModeButton:checked { background: #2e2748; color: #ffffff;"
            " border: 1px solid %1; }"
            "#infoButton { border: none; background: transparent; color: #b9a8ff; padding: 0px; }"
            "#characterCardTitle { border: none; background: transparent; text-align: left;"
            " font-weight: 700; padding: 6px 2px; }"
            "#paletteKey { padding: 0px; }"
            "#paletteKey:checked { border: 1px solid %1; background: #2e2748; color: #ffffff; }"
            "#boundKeys { color: #ffd24a; font-weight: 700; }"
            "#dragTip { color: #9a9ca2; }")
            .arg(QString::fromLatin1(kAccentColour)));

    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(6);
    m_keyboard =
        createStoreKeyboard(context, QString::fromLatin1(keyboardpage::kHighLevelKey), this);
    outer->addWidget(m_keyboard);
    m_hint = new KeyboardHint(this);
    m_hint->setHand(KeyboardHint::Hand::Up);
    outer->addWidget(m_hint);
    auto* scroll = new QScrollArea(this);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    outer->addWidget(scroll, 1);
    auto* content = new QWidget(scroll);
    scroll->setWidget(content);
    auto* layout = new QVBoxLayout(content);
    layout->setContentsMargins(0, 0, 8, 0);
    layout->setSpacing(10);

    m_columns = new QGridLayout;
    m_columns->setHorizontalSpacing(18);
    m_columns->setVerticalSpacing(14);
    layout->addLayout(m_columns);
    layout->addStretch(1);

    // Left: the type menu.
    m_menu = new QWidget(content);
    m_menuLayout = new QGridLayout(m_menu);
    m_menuLayout->setContentsMargins(0, 0, 0, 0);
    m_menuLayout->setSpacing(6);
    m_info = new QPushButton(QStringLiteral("ⓘ"), m_menu);
    m_info->setObjectName(QStringLiteral("infoButton"));
    m_info->setCursor(Qt::PointingHandCursor);
    connect(m_info, &QPushButton::clicked, this, &AdvancedKeyPage::openHelp);
    buildMenu();

    // Middle: the bound keys, Confirm and Delete, the editor.
    m_middle = new QWidget(content);
    auto* middle = new QVBoxLayout(m_middle);
    middle->setContentsMargins(0, 0, 0, 0);
    middle->setSpacing(12);
    auto* head = new QHBoxLayout;
    head->setSpacing(8);
    m_bindTitle = new QLabel(m_middle);
    m_bindTitle->setObjectName(QStringLiteral("advancedSectionTitle"));
    m_bound = new QLabel(m_middle);
    m_bound->setObjectName(QStringLiteral("boundKeys"));
    m_confirm = new QPushButton(m_middle);
    m_confirm->setObjectName(QStringLiteral("primaryButton"));
    m_delete = new QPushButton(m_middle);
    head->addWidget(m_bindTitle);
    head->addWidget(m_bound, 1);
    head->addWidget(m_confirm);
    head->addWidget(m_delete);
    middle->addLayout(head);
    m_stack = new QStackedWidget(m_middle);
    // Built without a parent: the stack takes ownership in addWidget(). The strings are the type
    // names used as keys throughout the page and must match those from typeMenu(), or setType()
    // finds no editor to show.
    const std::array<std::pair<const char*, AdvancedEditor*>, 7> editors = {{
        {"socd", new PairEditor(PairEditor::Kind::Socd, m_editorContext)},
        {"dks", new DksEditor(m_editorContext)},
        {"mpt", new MptEditor(m_editorContext)},
        {"mt", new MtEditor(m_editorContext)},
        {"tgl", new TglEditor(m_editorContext)},
        {"end", new EndEditor(m_editorContext)},
        {"rs", new PairEditor(PairEditor::Kind::Rs, m_editorContext)},
    }};
    for (const auto& [type, editor] : editors) {
        m_stack->addWidget(editor);
        m_editors.insert(QString::fromLatin1(type), editor);
    }
    middle->addWidget(m_stack);
    middle->addStretch(1);
    connect(m_confirm, &QPushButton::clicked, this, [this] { confirm(); });
    connect(m_delete, &QPushButton::clicked, this, [this] { remove(); });

    // Right: the drag tip, the key test card, the character cards.
    m_right = new QWidget(content);
    auto* right = new QVBoxLayout(m_right);
    right->setContentsMargins(0, 0, 0, 0);
    right->setSpacing(10);
    m_dragTip = new QLabel(m_right);
    m_dragTip->setObjectName(QStringLiteral("dragTip"));
    m_dragTip->setWordWrap(true);
    right->addWidget(m_dragTip);
    m_testCard = new KeyInputTestCard(context.clock, m_right);
    right->addWidget(m_testCard);
    m_cardsLayout = new QVBoxLayout;
    m_cardsLayout->setSpacing(8);
    right->addLayout(m_cardsLayout);
    right->addStretch(1);
    // Gives the three blocks their first places. resizeEvent() rearranges them only when the page
    // changes between wide and narrow, so it relies on this.
    arrange(false);

    KeyboardStore& store = context.session.keyboard();
    connect(&store, &KeyboardStore::changed, this, [this] {
        refreshBound();
        for (CharacterCard* card : m_cards)
            highlightPaletteKeys(card, m_context.session.keyboard().selectKey().keycode);
    });
    connect(&context.session.device(), &DeviceStore::versionChanged, this, [this] {
        // Another keyboard: nothing chosen for the previous one carries over.
        m_context.session.keyboard().clearSelection();
        // The selection and the models are emptied before the redraws that read them.
        // refreshMenu() comes first because it may move the page from "rs" to "socd" when the
        // keyboard does not offer RS, and the other two then draw the new type.
        m_models.resetAll();
        refreshMenu();
        refreshCards();
        refreshEditor();
    });
    // The event is shared by the application and can arrive while this page is hidden. Without the
    // visibility test, a click made elsewhere would change the selection and the models here.
    m_keyClickSubscription = context.appEvents.keyClick.subscribe([this](const KeyPosition& at) {
        if (isVisible())
            onKeyClick(at.row, at.col);
    });
    connect(&context.catalogue, &i18n::MessageCatalogue::localeChanged, this,
            &AdvancedKeyPage::retranslate);
    for (AdvancedEditor* editor : std::as_const(m_editors))
        connect(editor, &AdvancedEditor::modelChanged, this, &AdvancedKeyPage::refreshBound);
    refreshMenu();
    retranslate();
    setType(m_type, false);
}

AdvancedKeyPage::~AdvancedKeyPage() {
    // A coroutine that resumes after this sees cancelled() and ends without further work on the
    // page. The subscription's callback captures this, so it must not outlive the page.
    m_flows.cancel();
    m_context.appEvents.keyClick.unsubscribe(m_keyClickSubscription);
}

void AdvancedKeyPage::buildMenu() {
    // Built once with RS included, whatever the keyboard. refreshMenu() hides the entry where RS
    // is not offered, so the buttons never have to be created again.
    for (const QString& type : advanced::typeMenu(true)) {
        // Each entry stands in a holder that also takes the information icon when active.
        auto* holder = new QWidget(m_menu);
        auto* row = new QHBoxLayout(holder);
        row->setContentsMargins(0, 0, 0, 0);
        row->setSpacing(2);
        auto* entry = new QPushButton(holder);
        entry->setObjectName(QStringLiteral("typeEntry"));
        entry->setCheckable(true);
        entry->setCursor(Qt::PointingHandCursor);
        row->addWidget(entry, 1);
        m_typeButtons.insert(type, entry);
        m_menuHolders.push_back(holder);
        connect(entry, &QPushButton::clicked, this, [this, type] { chooseType(type); });
    }
    placeMenu(1);
}

void AdvancedKeyPage::placeMenu(int columns) {
    // Deletes only the layout items; the holders are child widgets of m_menu and stay alive.
    while (m_menuLayout->count() > 0)
        delete m_menuLayout->takeAt(0);
    int place = 0;
    // isHidden() is true only for a holder hidden explicitly, so this also works before the page
    // is shown, when isVisible() would be false for all of them. Hidden entries take no place:
    // with 4 columns, the fifth entry left has place 4 and goes to row 1, column 0.
    for (QWidget* holder : m_menuHolders)
        if (!holder->isHidden()) {
            m_menuLayout->addWidget(holder, place / columns, place % columns);
            ++place;
        }
    m_menuLayout->setRowStretch(m_menuLayout->rowCount(), 1);
}

QPushButton* AdvancedKeyPage::typeButton(const QString& type) const {
    QPushButton* button = m_typeButtons.value(type);
    // An entry whose holder is hidden counts as absent, so the caller gets null for a type that is
    // not offered as well as for an unknown one.
    return button && !button->parentWidget()->isHidden() ? button : nullptr;
}

void AdvancedKeyPage::refreshMenu() {
    const bool offersRs =
        m_context.session.device().isCheckVersion(QString::fromLatin1(kGateLightingRefreshAndRs));
    const QStringList menu = advanced::typeMenu(offersRs);
    for (auto it = m_typeButtons.begin(); it != m_typeButtons.end(); ++it) {
        it.value()->parentWidget()->setVisible(menu.contains(it.key()));
        it.value()->setChecked(it.key() == m_type);
    }
    // setType() calls this method again, now with "socd". That ends the recursion only because
    // typeMenu() is expected to contain "socd" in either case; without it the two methods would
    // call each other endlessly.
    if (!menu.contains(m_type))
        setType(QStringLiteral("socd"), true);
    // The information icon stands beside the active entry.
    if (QPushButton* active = m_typeButtons.value(m_type)) {
        // setParent() hides a widget, so the icon has to be shown again after it moves into the
        // active entry's holder.
        m_info->setParent(active->parentWidget());
        active->parentWidget()->layout()->addWidget(m_info);
        m_info->show();
    }
    placeMenu(m_narrow ? kNarrowMenuColumns : 1);
}

// Every change of type passes through here. m_type is set first because the steps after it read
// it: refreshMenu() for the check mark, refreshCards() for the characters and refreshEditor() for
// the editor. The models are left alone, so a caller that wants defaults resets them beforehand.
void AdvancedKeyPage::setType(const QString& type, bool announce) {
    m_type = type;
    m_stack->setCurrentWidget(m_editors.value(type));
    if (announce)
        m_context.appEvents.highLevelKeyChange.publish(type);
    refreshMenu();
    refreshCards();
    refreshEditor();
}

void AdvancedKeyPage::chooseType(const QString& type) {
    if (!m_editors.contains(type))
        return;
    // The editor leaving the view goes back to its defaults, and so do both pair models.
    m_models.reset(m_type);
    m_models.reset(QStringLiteral("socd"));
    m_models.reset(QStringLiteral("rs"));
    // Cleared before setType(), whose redraws would otherwise show the old keys under the new
    // type.
    m_context.session.keyboard().clearSelection();
    setType(type, true);
}

QCoro::Task<void> AdvancedKeyPage::open() {
    m_models.reset(m_type);
    m_models.reset(QStringLiteral("socd"));
    m_models.reset(QStringLiteral("rs"));
    // The switch to "socd" happens before the first wait. The bindings are then read, and a
    // failure is reported but leaves the page as it is.
    setType(QStringLiteral("socd"), true);
    const auto refreshed =
        co_await m_flows.attempt(m_context.session.highLevelKey().getHighLevelKeys());
    if (refreshed.cancelled())
        co_return;
    if (!refreshed.ok() && m_context.toasts)
        m_context.toasts->showFailure(refreshed.error);
}

void AdvancedKeyPage::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // Only when the page is opened, not when the window comes back from being minimised.
    if (!event->spontaneous())
        open();
}

// Keeps the order of activeKeys(), which matters: save() takes the first key as the one to write
// and the second as its partner. Texts that are not a position, and positions without a record in
// the current layout, are skipped.
std::vector<AdvancedKeyPage::Selected> AdvancedKeyPage::selectedKeys() const {
    const KeyboardStore& store = m_context.session.keyboard();
    std::vector<Selected> keys;
    for (const QString& key : store.activeKeys()) {
        const auto at = keyPositionFrom(key);
        if (!at)
            continue;
        const KeyRecord* record = keyAt(store.keyboardLayout(), at->first, at->second);
        if (record)
            keys.push_back({at->first, at->second, record->keyValue});
    }
    return keys;
}

void AdvancedKeyPage::onKeyClick(int row, int col) {
    KeyboardStore& store = m_context.session.keyboard();
    const KeyRecord* key = keyAt(store.keyboardLayout(), row, col);
    if (!key)
        return;
    // A key that already has a binding decides the type itself. The page switches to that type if
    // needed, and the models are filled afterwards, so that refreshEditor() draws the loaded
    // values. For a pair type, pairSelection() supplies the selection; otherwise it is the clicked
    // key alone.
    if (key->advancedKeys) {
        // A copy, so the values hold through setType() and setActiveKeys(), whatever happens to
        // the record in the store.
        const AdvancedKeys keys = key->advancedKeys;
        const QString type = advanced::typeValue(keys.advancedType);
        if (type != m_type) {
            m_models.reset(m_type);
            setType(type, true);
        }
        m_models.fillFrom(keys);
        store.setActiveKeys(advanced::isPairType(type) ? advanced::pairSelection(row, col, keys)
                                                       : QStringList{keyPositionText(row, col)});
        refreshEditor();
        return;
    }
    if (advanced::isPairType(m_type)) {
        std::vector<advanced::SelectedKey> selected;
        for (const Selected& s : selectedKeys()) {
            // record is used without a test because selectedKeys() has already dropped the
            // positions that keyAt() cannot find in this layout.
            const KeyRecord* record = keyAt(store.keyboardLayout(), s.row, s.col);
            selected.push_back({s.row, s.col, s.code, record->advancedKeys.advancedType});
        }
        const auto kept = advanced::withoutPairKeys(selected, advanced::typeNumber(m_type));
        // A shorter list means that some keys were dropped, so the store's selection is rewritten
        // to match. The codes for prepareNew() come from kept in either case.
        if (kept.size() != selected.size()) {
            QStringList keys;
            for (const auto& k : kept)
                keys << keyPositionText(k.row, k.col);
            store.setActiveKeys(keys);
        }
        std::vector<int> codes;
        for (const auto& k : kept)
            codes.push_back(k.code);
        m_models.prepareNew(m_type, key->keyValue, codes);
    } else {
        m_models.prepareNew(m_type, key->keyValue, {});
    }
    refreshEditor();
}

void AdvancedKeyPage::toast(int kind, const QString& key) {
    if (m_context.toasts)
        m_context.toasts->show(ToastKind(kind), m_context.tr(key));
}

QCoro::Task<void> AdvancedKeyPage::confirm() {
    // Read from the store once, so the check and the write use the same keys even if the selection
    // changes while the write is waiting.
    const std::vector<Selected> keys = selectedKeys();
    if (keys.empty())
        co_return;
    std::vector<int> own;
    for (const Selected& key : keys)
        own.push_back(key.code);
    if (!advanced::allBindable(own)) {
        toast(int(ToastKind::Error), QStringLiteral("messages.highKeyOnlyBindBasicChar"));
        co_return;
    }
    const bool saved = co_await save(keys);
    if (saved)
        toast(int(ToastKind::Success), QStringLiteral("messages.setAdvancedSaveSuccess"));
}

// Checks the model of the current type, writes it to the first selected key, or the first two for
// a pair, and returns true only when the write succeeded. keys must not be empty. It is passed by
// value so that the coroutine owns it across its waits.
QCoro::Task<bool> AdvancedKeyPage::save(std::vector<Selected> keys) {
    using advanced::SaveCheck;
    HighLevelKeyStore& store = m_context.session.highLevelKey();
    const Selected first = keys.front();
    SaveCheck check = SaveCheck::Write;
    const advanced::EditorModels& m = m_models;
    if (m_type == QLatin1String("dks"))
        check = advanced::checkDks(m.dks);
    else if (m_type == QLatin1String("mpt"))
        check = advanced::checkMpt(m.mpt);
    else if (m_type == QLatin1String("mt"))
        check = advanced::checkMt(m.mt);
    else if (m_type == QLatin1String("tgl"))
        check = advanced::checkTgl(m.tgl);
    else if (m_type == QLatin1String("end"))
        check = advanced::checkEnd(m.end);
    else
        check =
            advanced::checkPair(m_type == QLatin1String("socd") ? m.socd : m.rs, int(keys.size()));
    // Anything other than Write is the reason for refusing, which toastKeyOf() turns into a
    // message. Nothing has been sent to the keyboard at this point.
    if (check != SaveCheck::Write) {
        toast(int(check == SaveCheck::InvalidDepthValues ? ToastKind::Warning : ToastKind::Error),
              advanced::toastKeyOf(check));
        co_return false;
    }

    FlowResult<void> written;
    if (m_type == QLatin1String("dks")) {
        written = co_await m_flows.attempt(
            ended(store.setDks(first.row, first.col, m.dks.dks, m.dks.trps, m.dks.db, m.dks.db2)));
    } else if (m_type == QLatin1String("mpt")) {
        const auto echo =
            co_await m_flows.attempt(store.setMpt(first.row, first.col, m.mpt.dks, m.mpt.dbs));
        if (echo.cancelled())
            co_return false;
        // The MPT write reports no failure: an empty result is a write that did not happen.
        co_return echo.ok() && echo.value&&* echo.value;
    } else if (m_type == QLatin1String("mt")) {
        written = co_await m_flows.attempt(
            ended(store.setMT(first.row, first.col, m.mt.dks, m.mt.delay)));
    } else if (m_type == QLatin1String("tgl")) {
        written = co_await m_flows.attempt(
            ended(store.setTGL(first.row, first.col, m.tgl.kc)));
        if (!written.cancelled())
            m_models.tgl = advanced::TglInfo{};
    } else if (m_type == QLatin1String("end")) {
        written = co_await m_flows.attempt(
            ended(store.setEnd(first.row, first.col, m.end.dks, m.end.delay)));
    } else if (m_type == QLatin1String("socd")) {
        // A pair needs a second selected key: at(1) throws without one, which is why the number of
        // keys is handed to checkPair() above.
        const Selected second = keys.at(1);
        const auto results = co_await m_flows.attempt(store.setSocd(
            first.row, first.col, second.row, second.col, m.socd.kcs, m.socd.mode, m.socd.delay));
        // The error is copied so that the common ending treats a failed call like those of the
        // other types. A call that succeeds can still carry a refusal in one of its results, and
        // that result's own text is then shown.
        written.error = results.error;
        if (results.ok())
            for (const HigherKeyWriteResult& result : *results.value)
                if (!result.ok && m_context.toasts) {
                    m_context.toasts->show(ToastKind::Error, QString::fromStdString(result.error));
                    co_return false;
                }
    } else {
        const Selected second = keys.at(1);
        written = co_await m_flows.attempt(
            ended(store.setRS(first.row, first.col, second.row, second.col, m.rs.kcs, m.rs.delay)));
    }
    // Tested before the editor is redrawn, because after a cancellation the page may be on its way
    // out.
    if (written.cancelled())
        co_return false;
    refreshEditor();
    if (!written.ok()) {
        if (m_context.toasts)
            m_context.toasts->showFailure(written.error);
        co_return false;
    }
    co_return true;
}

QCoro::Task<void> AdvancedKeyPage::remove() {
    const std::vector<Selected> keys = selectedKeys();
    if (keys.empty()) {
        // One notice, however often the button is pressed.
        if (m_deleteFailure)
            m_deleteFailure->dismiss();
        if (m_context.toasts)
            m_deleteFailure = m_context.toasts->show(
                ToastKind::Error, m_context.tr(QStringLiteral("messages.highKeyDeleteFail")));
        co_return;
    }
    // For a pair type each selected key is deleted, for the others only the first. Three selected
    // keys under "dks" therefore give a count of 1.
    const std::size_t count = advanced::isPairType(m_type) ? keys.size() : 1;
    for (std::size_t i = 0; i < count; ++i) {
        const auto deleted = co_await m_flows.attempt(
            m_context.session.highLevelKey().deleteHighLevelKey(keys[i].row, keys[i].col));
        if (deleted.cancelled())
            co_return;
        // The first failure is reported and stops the loop. Keys deleted before it stay deleted,
        // and the selection is cleared all the same.
        if (!deleted.ok()) {
            if (m_context.toasts)
                m_context.toasts->showFailure(deleted.error);
            break;
        }
    }
    m_context.session.keyboard().clearSelection();
}

void AdvancedKeyPage::openHelp() {
    if (m_help)
        m_help->close();
    m_help = new AdvancedKeyHelpDialog(m_context, m_type, window());
}

void AdvancedKeyPage::refreshCards() {
    const bool dksExtras =
        m_context.session.device().isCheckVersion(QString::fromLatin1(kGateDksExtraOption));
    const auto cards = advanced::characterCards(m_type, dksExtras);
    i18n::MessageCatalogue& catalogue = m_context.catalogue;
    // Cards are created only when more are needed than exist, and are then reused. Going from 3
    // cards to 1 leaves 3 in m_cards, with 2 of them hidden.
    while (m_cards.size() < cards.size()) {
        auto* card = new CharacterCard(
            [&catalogue](const QString& key) { return catalogue.findMessage(key); }, m_right);
        connect(card, &CharacterCard::picked, this,
                [this](int code) { m_context.session.keyboard().updateSelectKeycode(code); });
        m_cardsLayout->addWidget(card);
        m_cards.push_back(card);
    }
    for (std::size_t i = 0; i < m_cards.size(); ++i) {
        m_cards[i]->setVisible(i < cards.size());
        if (i < cards.size()) {
            m_cards[i]->setTitle(m_context.tr(cards[i].titleKey));
            m_cards[i]->setCodes(cards[i].codes);
        }
    }
    for (CharacterCard* card : m_cards)
        highlightPaletteKeys(card, m_context.session.keyboard().selectKey().keycode);
}

// A pair type shows both codes from its model, so a half-filled pair reads as one key and a dash.
// The others show the first selected key, which is the one save() would write; an empty selection
// gives 0 and so a dash.
void AdvancedKeyPage::refreshBound() {
    const auto& m = m_models;
    QStringList codes;
    if (m_type == QLatin1String("socd") || m_type == QLatin1String("rs")) {
        const auto& pair = m_type == QLatin1String("socd") ? m.socd : m.rs;
        codes << codeText(pair.kcs[0]) << codeText(pair.kcs[1]);
    } else {
        const auto keys = selectedKeys();
        codes << codeText(keys.empty() ? 0 : keys.front().code);
    }
    m_bound->setText(codes.join(QStringLiteral("  ·  ")));
}

void AdvancedKeyPage::refreshEditor() {
    if (AdvancedEditor* editor = m_editors.value(m_type))
        editor->refresh();
    refreshBound();
}

void AdvancedKeyPage::arrange(bool narrow) {
    m_narrow = narrow;
    m_columns->removeWidget(m_menu);
    m_columns->removeWidget(m_middle);
    m_columns->removeWidget(m_right);
    if (narrow) {
        // One column: the menu in rows, the editor, then the test card and the characters.
        m_columns->addWidget(m_menu, 0, 0);
        m_columns->addWidget(m_middle, 1, 0);
        m_columns->addWidget(m_right, 2, 0);
    } else {
        m_columns->addWidget(m_menu, 0, 0);
        m_columns->addWidget(m_middle, 0, 1);
        m_columns->addWidget(m_right, 0, 2);
    }
    // All three stretches are set in both forms because the grid remembers them for emptied
    // columns. When wide, the menu claims no spare width and the other two share it about 3 to 2;
    // when narrow, column 0 takes it all.
    m_columns->setColumnStretch(0, narrow ? 1 : 0);
    m_columns->setColumnStretch(1, narrow ? 0 : 3);
    m_columns->setColumnStretch(2, narrow ? 0 : 2);
    placeMenu(narrow ? kNarrowMenuColumns : 1);
}

void AdvancedKeyPage::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // The drawing keeps a third of the height; the editors scroll below it.
    m_keyboard->setMaximumHeight(std::max(kSmallestKeyboardHeight, height() * 34 / 100));
    // A width of 1099 is narrow and 1100 is wide. The blocks are moved only when that answer
    // changes, not at every resize.
    const bool narrow = width() < kNarrowPageWidth;
    if (narrow != m_narrow)
        arrange(narrow);
}

// The constructor calls this too, to set the first texts. The cards receive their titles in
// refreshCards(), so a change of language has to run that as well.
void AdvancedKeyPage::retranslate() {
    for (auto it = m_typeButtons.begin(); it != m_typeButtons.end(); ++it)
        it.value()->setText(m_context.tr(advanced::menuLabelKey(it.key())));
    m_info->setToolTip(m_context.tr(QStringLiteral("messages.learnMore")));
    m_bindTitle->setText(m_context.tr(QStringLiteral("messages.highKeyBind")));
    m_confirm->setText(m_context.tr(QStringLiteral("messages.highKeyConfirm")));
    m_delete->setText(m_context.tr(QStringLiteral("messages.highKeyDelete")));
    m_dragTip->setText(m_context.tr(QStringLiteral("messages.highKeyDragTip")));
    m_testCard->setTitle(m_context.tr(QStringLiteral("messages.keyTestTitle")));
    m_hint->setText(m_context.tr(QStringLiteral("messages.keyboardBindTip")));
    for (AdvancedEditor* editor : std::as_const(m_editors))
        editor->retranslate();
    refreshCards();
}

} // namespace vantrel::ui
