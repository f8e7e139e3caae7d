/*
 * Stacks four buttons in a column and wires each one straight to a selection method of the
 * DeviceKeyboard passed in, so a click changes the selection there and no selection is kept here.
 * The labels are set separately: one is fixed, while the other three are read from the catalogue
 * at construction and again on each locale change.
 */
#include "ui/keyboard/key_selection_buttons.h"

#include "app/i18n/i18n.h"
#include "ui/keyboard/device_keyboard.h"

#include <QPushButton>
#include <QVBoxLayout>

namespace vantrel::ui {

KeySelectionButtons::KeySelectionButtons(DeviceKeyboard& keyboard,
                                         i18n::MessageCatalogue& catalogue, QWidget* parent)
    : QWidget(parent), m_catalogue(catalogue) {
    setObjectName(QStringLiteral("keySelectionButtons"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    auto add = [this, column, &keyboard](void (DeviceKeyboard::*action)()) {
        auto* button = new QPushButton(this);
        button->setObjectName(QStringLiteral("selectionButton"));
        // Without this a click could take the keyboard focus away from the widget that has it.
        button->setFocusPolicy(Qt::NoFocus);
        connect(button, &QPushButton::clicked, &keyboard, action);
        column->addWidget(button);
        return button;
    };
    m_wasd = add(&DeviceKeyboard::selectWasd);
    m_all = add(&DeviceKeyboard::selectAll);
    m_reverse = add(&DeviceKeyboard::selectReverse);
    m_cancel = add(&DeviceKeyboard::cancelSelection);
    column->addStretch(1);
    m_wasd->setText(QStringLiteral("WASD"));
    connect(&catalogue, &i18n::MessageCatalogue::localeChanged, this,
            &KeySelectionButtons::retranslate);
    // Must follow the four add() calls, since it writes through the button pointers.
    retranslate();
}

QPushButton* KeySelectionButtons::button(Shortcut shortcut) const {
    switch (shortcut) {
    case Shortcut::Wasd:
        return m_wasd;
    case Shortcut::SelectAll:
        return m_all;
    case Shortcut::Reverse:
        return m_reverse;
    case Shortcut::Cancel:
        return m_cancel;
    }
    // Reached only by a value outside the enumeration.
    return nullptr;
}

void KeySelectionButtons::retranslate() {
    m_all->setText(m_catalogue.translate(QStringLiteral("messages.keyboardSelectAll")));
    m_reverse->setText(m_catalogue.translate(QStringLiteral("messages.keyboardSelectReverse")));
    m_cancel->setText(m_catalogue.translate(QStringLiteral("messages.keyboardSelectCancel")));
}

} // namespace vantrel::ui
