#include "ui/keyboard/store_keyboard.h"

#include "ui/keyboard/device_keyboard.h"
#include "ui/window_context.h"

#include <QPointer>

namespace vantrel::ui {

DeviceKeyboard* createStoreKeyboard(UiContext& context, QWidget* parent) {
    auto* view = new DeviceKeyboard(parent);
    KeyboardStore& store = context.session.keyboard();
    i18n::MessageCatalogue& catalogue = context.catalogue;
    view->setMessageLookup([&catalogue](const QString& key) { return catalogue.findMessage(key); });
    auto refresh = [view, &store] {
        view->setLayoutStyle(store.keyLayoutStyle());
        view->setKeyboardLayout(store.keyboardLayout());
        view->setSelection(store.activeKeys());
    };
    refresh();
    QObject::connect(&store, &KeyboardStore::changed, view, refresh);
    QObject::connect(view, &DeviceKeyboard::selectionChanged, view,
                     [&store](const QStringList& keys) { store.setActiveKeys(keys); });
    AppEvents& events = context.appEvents;
    QObject::connect(view, &DeviceKeyboard::keyClicked, view, [&events](int row, int col) {
        events.publish(appevent::kKeyClick, std::pair<int, int>(row, col));
    });
    return view;
}

} // namespace vantrel::ui
