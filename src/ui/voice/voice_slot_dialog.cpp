/*
 * Asks for the number an upload is stored under, using a combo box and one button. Each item
 * carries its number as item data, and the methods work with that data, so the translated label is
 * never parsed. The button runs confirm, which accepts the dialog only once chosenNumber has a
 * value.
 */
#include "ui/voice/voice_slot_dialog.h"

#include "ui/dialogs.h"
#include "ui/toast.h"
#include "ui/window_context.h"

#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace vantrel::ui {

VoiceSlotDialog::VoiceSlotDialog(UiContext& context, const QList<int>& numbers, QWidget* parent)
    : QDialog(parent), m_context(context) {
    QVBoxLayout* layout =
        titledDialogLayout(*this, context.tr(QStringLiteral("messages.voiceUploadConfirm")), 380);
    auto* hint =
        new QLabel(context.tr(QStringLiteral("messages.voiceSelectVoiceNumberHint")), this);
    hint->setObjectName(QStringLiteral("dialogText"));
    hint->setWordWrap(true);
    layout->addWidget(hint);
    m_numbers = new QComboBox(this);
    m_numbers->setPlaceholderText(context.tr(QStringLiteral("messages.voiceSelectVoiceNumber")));
    for (const int number : numbers)
        m_numbers->addItem(context.tr(QStringLiteral("messages.voiceNumber")) + QLatin1Char(' ') +
                               QString::number(number),
                           number);
    // No entry is selected at first, so the placeholder shows and the user has to pick a number
    // deliberately.
    m_numbers->setCurrentIndex(-1);
    layout->addWidget(m_numbers);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    m_confirm = new QPushButton(context.tr(QStringLiteral("messages.voiceConfirmUpload")), this);
    m_confirm->setObjectName(QStringLiteral("primaryButton"));
    buttons->addWidget(m_confirm);
    layout->addLayout(buttons);
    connect(m_confirm, &QPushButton::clicked, this, &VoiceSlotDialog::confirm);
}

QList<int> VoiceSlotDialog::offeredNumbers() const {
    QList<int> numbers;
    for (int i = 0; i < m_numbers->count(); ++i)
        numbers << m_numbers->itemData(i).toInt();
    return numbers;
}

void VoiceSlotDialog::choose(int number) {
    // A number that is not offered is found at -1, which clears the choice.
    m_numbers->setCurrentIndex(m_numbers->findData(number));
}

std::optional<int> VoiceSlotDialog::chosenNumber() const {
    // Without this check an empty choice would convert to 0, which is itself a clip number.
    if (m_numbers->currentIndex() < 0)
        return std::nullopt;
    return m_numbers->currentData().toInt();
}

void VoiceSlotDialog::confirm() {
    if (!chosenNumber()) {
        // Without a toast host the refusal is silent, but the dialog still stays open.
        if (m_context.toasts)
            m_context.toasts->show(ToastKind::Error,
                                   m_context.tr(QStringLiteral("messages.voiceUploadIncomplete")));
        return;
    }
    accept();
}

} // namespace vantrel::ui
