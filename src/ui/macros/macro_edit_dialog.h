#pragma once

// The dialog that edits one action of a macro: the key (caught from one key press), the
// direction and the delay. Save checks the fields and hands the action on; Cancel and the close
// mark hand nothing.

#include "protocol/macro_records.h"

#include <QDialog>
#include <QLineEdit>
#include <optional>

class QLabel;
class QPushButton;
class QRadioButton;
class QToolButton;

namespace vantrel::ui {

struct UiContext;

// Takes one key press: shows its label and remembers the code it stores.
class MacroKeyField : public QLineEdit {
    Q_OBJECT
public:
    explicit MacroKeyField(QWidget* parent = nullptr);
    // The code of the last key typed, none before one is.
    std::optional<int> typedCode() const { return m_typedCode; }

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void inputMethodEvent(QInputMethodEvent* event) override;

private:
    std::optional<int> m_typedCode;
};

class MacroEditDialog : public QDialog {
    Q_OBJECT
public:
    MacroEditDialog(UiContext& context, const MacroAction& action, bool inserted,
                    QWidget* parent = nullptr);

    QString titleText() const;
    MacroKeyField* keyField() const { return m_key; }
    QRadioButton* upChoice() const { return m_up; }
    QRadioButton* downChoice() const { return m_down; }
    QLineEdit* timeField() const { return m_time; }
    QPushButton* saveButton() const { return m_save; }
    QPushButton* cancelButton() const { return m_cancel; }
    QToolButton* closeMark() const { return m_close; }

signals:
    // Once, when the dialog closes: the saved action, or none for Cancel.
    void edited(std::optional<MacroAction> action);

protected:
    void done(int result) override;

private:
    void save();

    UiContext& m_context;
    MacroAction m_action;
    QLabel* m_title;
    MacroKeyField* m_key;
    QRadioButton* m_up;
    QRadioButton* m_down;
    QLineEdit* m_time;
    QPushButton* m_cancel;
    QPushButton* m_save;
    QToolButton* m_close;
    std::optional<MacroAction> m_saved;
    bool m_reported = false;
};

} // namespace vantrel::ui
