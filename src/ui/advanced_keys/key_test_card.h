#pragma once

// The key test card of the advanced key page: every key the window receives as pressed shows
// as a chip with the key's name, highlighted while held. It listens to the window's own key
// events before any widget does, while it is shown.

#include "ui/advanced_keys/key_test_chips.h"

#include <QWidget>

class QLabel;

namespace vantrel::ui {

// The logical name of a Qt key event: "Shift", "Control", "Alt", "Meta", "Escape", "Tab",
// "Enter", "Backspace", "ArrowUp", "F5", …; a printable key by its text ("a", "1"); otherwise
// the toolkit's name for the key.
QString keyTestName(int qtKey, const QString& text);

class KeyTestArea;

class KeyInputTestCard : public QWidget {
    Q_OBJECT
public:
    KeyInputTestCard(Clock& clock, QWidget* parent = nullptr);
    ~KeyInputTestCard() override;

    void setTitle(const QString& title);
    const KeyTestChips& chips() const { return m_chips; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    QLabel* m_title;
    KeyTestArea* m_area;
    KeyTestChips m_chips;
};

} // namespace vantrel::ui
