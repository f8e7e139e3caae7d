/*
 * Builds a DeviceKeyboard and connects it in both directions. Store signals make it pull style,
 * layout, selection, layer and system afresh, and its own signals write selection and picked code
 * back or publish clicks. Qt connections use the view as context and end with it, whereas the
 * AppEvents subscriptions are removed by hand when it is destroyed. The context's session,
 * catalogue and events are captured by reference, so they must outlive the view.
 */
#include "ui/keyboard/store_keyboard.h"

#include "features/keys/key_catalogue.h"
#include "protocol/version.h"
#include "ui/keyboard/system_index.h"
#include "ui/window_context.h"

#include <algorithm>
#include <any>

namespace vantrel::ui {

namespace {

// A code counts as a gamepad code when either of the two kind lists contains it.
bool isGamepadCode(int code) {
    for (const char* list : {"xboxHandle", "classHandle"}) {
        const auto codes = keys::kindList(list);
        if (std::find(codes.begin(), codes.end(), code) != codes.end())
            return true;
    }
    return false;
}

// A right-click on the gamepad page puts a gamepad code back to the factory default of its
// place; while the default is unknown nothing happens.
QCoro::Task<void> restoreGamepadKey(DeviceSession& session, int row, int col) {
    KeyboardStore& store = session.keyboard();
    const KeyRecord* key = keyAt(store.keyboardLayout(), row, col);
    if (!key || !isGamepadCode(key->keyValue))
        co_return;
    const int system = systemIndex(session);
    const int layer = store.fnLayer();
    // Defaults are kept per system and layer, so the same place can go back to different codes on
    // WIN and MAC. The value is copied to an int, and nothing read through `key` is needed after
    // the await.
    const int fallback = key->customKeys[std::size_t(system)][std::size_t(layer)].defaultKeycode;
    if (fallback == kUnknownKeyCode)
        co_return;
    try {
        co_await store.updateKeyCode(row, col, fallback, system);
    } catch (...) {
        // The store reports the failure itself.
    }
}

} // namespace

DeviceKeyboard* createStoreKeyboard(UiContext& context, const QString& page, QWidget* parent) {
    auto* view = new DeviceKeyboard(parent);
    view->setPageName(page);
    DeviceSession& session = context.session;
    KeyboardStore& store = session.keyboard();
    i18n::MessageCatalogue& catalogue = context.catalogue;
    view->setMessageLookup([&catalogue](const QString& key) { return catalogue.findMessage(key); });
    // Pulls everything on each signal instead of working out what changed, so one function serves
    // all three stores.
    auto refresh = [view, &session] {
        KeyboardStore& keys = session.keyboard();
        view->setLayoutStyle(keys.keyLayoutStyle());
        view->setKeyboardLayout(keys.keyboardLayout());
        view->setSelection(keys.activeKeys());
        view->setKeyMapPlace(systemIndex(session), keys.fnLayer());
        view->setDefaultsKnown(
            session.device().isCheckVersion(QString::fromLatin1(kGateDefaultLayout)));
    };
    // Fills the view once now, since the signals only report later changes.
    refresh();
    QObject::connect(&store, &KeyboardStore::changed, view, refresh);
    QObject::connect(&session.global(), &GlobalStore::changed, view, refresh);
    QObject::connect(&session.device(), &DeviceStore::versionChanged, view, refresh);
    // The other half of the selection's round trip: refresh brings the store's active keys into
    // the view, this takes the user's choice back.
    QObject::connect(view, &DeviceKeyboard::selectionChanged, view,
                     [&store](const QStringList& keys) { store.setActiveKeys(keys); });
    QObject::connect(view, &DeviceKeyboard::keyDragStarted, view,
                     [&store](int, int, int code) { store.updateSelectKeycode(code); });
    QObject::connect(view, &DeviceKeyboard::keyContextClicked, view,
                     [view, &session](int row, int col) {
                         // The page is tested at the time of the click. The returned task is
                         // dropped, so no caller could receive an exception from the write;
                         // restoreGamepadKey catches it itself.
                         if (view->rules().isPage(keyboardpage::kHandle))
                             restoreGamepadKey(session, row, col);
                     });

    AppEvents& events = context.appEvents;
    QObject::connect(view, &DeviceKeyboard::keyClicked, view, [&events](int row, int col) {
        events.keyClick.publish(KeyPosition{row, col});
    });
    const auto menuClick = events.menuClick.subscribe([view](const QString&) {
        if (!view->selection().isEmpty())
            view->cancelSelection();
    });
    const auto kindChange = events.highLevelKeyChange.subscribe(
        [view](const QString& kind) { view->setHighLevelKind(kind); });
    // By the time destroyed is emitted the DeviceKeyboard part is already gone, so the lambda
    // captures only the events and the two subscription ids, not the view.
    QObject::connect(view, &QObject::destroyed, [&events, menuClick, kindChange] {
        events.menuClick.unsubscribe(menuClick);
        events.highLevelKeyChange.unsubscribe(kindChange);
    });
    return view;
}

} // namespace vantrel::ui
