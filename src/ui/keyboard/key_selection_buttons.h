#pragma once

// The selection shortcuts beside the keyboard drawing: "WASD", select all, reverse and cancel.

#include <QWidget>

class QPushButton;

namespace vantrel::i18n {
class MessageCatalogue;
}

namespace vantrel::ui {

class DeviceKeyboard;

class KeySelectionButtons : public QWidget {
    Q_OBJECT
public:
    enum class Shortcut { Wasd, SelectAll, Reverse, Cancel };

    KeySelectionButtons(DeviceKeyboard& keyboard, i18n::MessageCatalogue& catalogue,
                        QWidget* parent = nullptr);

    QPushButton* button(Shortcut shortcut) const;

private:
    void retranslate();

    i18n::MessageCatalogue& m_catalogue;
    QPushButton* m_wasd;
    QPushButton* m_all;
    QPushButton* m_reverse;
    QPushButton* m_cancel;
};

} // namespace vantrel::ui
