#pragma once

// The upload's slot dialog: the clip number a sound file is stored under. It closes only by
// confirming with a number chosen; confirming without one says so and stays open.

#include <QDialog>
#include <QList>
#include <optional>

class QComboBox;
class QPushButton;

namespace vantrel::ui {

struct UiContext;

class VoiceSlotDialog : public QDialog {
    Q_OBJECT
public:
    VoiceSlotDialog(UiContext& context, const QList<int>& numbers, QWidget* parent);
    QList<int> offeredNumbers() const;
    void choose(int number);
    std::optional<int> chosenNumber() const;
    QPushButton* confirmButton() const { return m_confirm; }

public slots:
    // Escape and the window's close do not leave the dialog.
    void reject() override {}

private:
    void confirm();

    UiContext& m_context;
    QComboBox* m_numbers;
    QPushButton* m_confirm;
};

} // namespace vantrel::ui
