/*
 * Shows which keys play which clip, as chips with an edit and a delete button, after a button that
 * adds a mapping. Edits and deletions do not touch the chips: the command goes to the voice store,
 * a successful one is followed by rereading the mappings, and the store's changed signal leads to
 * rebuild(). Dialogs run without blocking and hand their result to a coroutine, which reports by
 * toast.
 */
#include "ui/voice/voice_mapping_card.h"

#include "protocol/enums.h"
#include "ui/dialogs.h"
#include "ui/message_toast.h"
#include "ui/toast.h"
#include "ui/voice/voice_mapping_dialog.h"
#include "ui/voice/voice_rules.h"
#include "ui/window_context.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace vantrel::ui {

namespace {

constexpr int kChipColumns = 4;

} // namespace

VoiceMappingCard::VoiceMappingCard(UiContext& context, QWidget* parent)
    : QFrame(parent), m_context(context) {
    setObjectName(QStringLiteral("pageCard"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(16, 14, 16, 16);
    layout->setSpacing(10);
    auto* title = new QLabel(context.tr(QStringLiteral("messages.voiceKeyMapping")), this);
    title->setObjectName(QStringLiteral("voiceCardTitle"));
    layout->addWidget(title);
    m_chips = new QWidget(this);
    auto* grid = new QGridLayout(m_chips);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setSpacing(8);
    grid->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    layout->addWidget(m_chips);
    // A child of m_chips but not listed in m_chipWidgets, so rebuild() keeps it while it discards
    // the chips.
    m_add = new QPushButton(QStringLiteral("+"), m_chips);
    m_add->setObjectName(QStringLiteral("primaryButton"));
    m_add->setToolTip(context.tr(QStringLiteral("messages.voiceAddKeyMapping")));
    m_add->setFixedSize(44, 36);
    connect(m_add, &QPushButton::clicked, this, [this] { openDialog(); });
    m_empty = new QLabel(context.tr(QStringLiteral("messages.voiceNoKeyMappings")), this);
    m_empty->setObjectName(QStringLiteral("pageHint"));
    layout->addWidget(m_empty);
    connect(&context.session.voice(), &VoiceStore::changed, this, &VoiceMappingCard::rebuild);
    rebuild();
}

VoiceMappingCard::~VoiceMappingCard() {
    // The coroutines of this card check for cancellation after each wait and return before they
    // use it again.
    m_flows.cancel();
}

void VoiceMappingCard::rebuild() {
    auto* grid = static_cast<QGridLayout*>(m_chips->layout());
    for (QWidget* chip : std::as_const(m_chipWidgets))
        chip->deleteLater();
    m_chipWidgets.clear();
    m_buttons.clear();
    // Adding a widget that the layout already holds moves it, so repeated rebuilds do not
    // duplicate the button.
    grid->addWidget(m_add, 0, 0);
    // Cell 0 belongs to the add button. The third mapping gets position 3 and ends row 0; the
    // fourth gets position 4 and starts row 1 at column 0.
    int position = 1;
    for (const VoiceKeyMapping& mapping : m_context.session.voice().keyVoiceMappings()) {
        auto* chip = new QWidget(m_chips);
        auto* line = new QHBoxLayout(chip);
        line->setContentsMargins(0, 0, 0, 0);
        line->setSpacing(0);
        const int keyCode = mapping.keyCode;
        auto* button = new QPushButton(voiceKeyName(keyCode), chip);
        button->setObjectName(QStringLiteral("voiceMappingButton"));
        button->setToolTip(m_context.tr(QStringLiteral("messages.voiceNumber")) + QLatin1Char(' ') +
                           QString::number(mapping.voiceNumber) + QStringLiteral(" · ") +
                           QString::number(mapping.volume) + QLatin1Char('%'));
        button->setMinimumWidth(90);
        auto* remove = new QPushButton(QStringLiteral("×"), chip);
        remove->setObjectName(QStringLiteral("voiceMappingDelete"));
        remove->setToolTip(m_context.tr(QStringLiteral("messages.voiceDelete")));
        remove->setFixedWidth(32);
        connect(button, &QPushButton::clicked, this, [this, keyCode] { openDialog(keyCode); });
        connect(remove, &QPushButton::clicked, this, [this, keyCode] { askDelete(keyCode); });
        line->addWidget(button);
        line->addWidget(remove);
        grid->addWidget(chip, position / kChipColumns, position % kChipColumns);
        ++position;
        m_chipWidgets << chip;
        m_buttons << button;
    }
    m_empty->setVisible(m_buttons.isEmpty());
}

// Without a key the dialog starts as a new mapping at the default volume; with one it starts from
// the stored values. If the store has no mapping for the key, the defaults stay, though the dialog
// is still told that a key was given. The returned pointer is valid until the dialog closes and
// deletes itself.
VoiceMappingDialog* VoiceMappingCard::openDialog(std::optional<int> keyCode) {
    VoiceMappingDialog::Values values;
    values.volume = voice::kNewMappingVolume;
    if (keyCode) {
        if (const VoiceKeyMapping* mapping = m_context.session.voice().mappingOf(*keyCode))
            values = {mapping->keyCode, mapping->voiceNumber, mapping->volume};
    }
    auto* dialog = new VoiceMappingDialog(m_context, values, keyCode.has_value(), this);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    connect(dialog, &VoiceMappingDialog::confirmed, this,
            [this](int key, int clip, int volume) { writeMapping(key, clip, volume); });
    // open() returns at once, so the result arrives later through confirmed.
    dialog->open();
    return dialog;
}

QCoro::Task<void> VoiceMappingCard::writeMapping(int keyCode, int clip, int volume) {
    UiContext& context = m_context;
    VoiceStore& voice = context.session.voice();
    // The dialog's signal and this method pass the clip before the volume, while writeKeyVoice()
    // takes the volume before the clip. All are int, so a swap would compile unnoticed.
    const auto written = co_await m_flows.attempt(voice.writeKeyVoice(keyCode, volume, clip));
    if (written.cancelled())
        co_return;
    // ok() has to be tested before value is read; an answer with a status other than 0 counts as a
    // failure too.
    if (!written.ok() || written.value->status != 0) {
        toastMessage(context, ToastKind::Error, "voiceMappingFailed");
        co_return;
    }
    const bool reread = co_await rereadMappings();
    if (reread)
        toastMessage(context, ToastKind::Success, "voiceMappingAdded");
}

// The result tells whether the caller may go on: false after a cancellation, true otherwise, even
// when a read failed. Callers show their toast only after true, since a cancelled flow can mean
// that the card is being destroyed.
QCoro::Task<bool> VoiceMappingCard::rereadMappings() {
    VoiceStore& voice = m_context.session.voice();
    // The mapping count comes with the parameters.
    const auto params = co_await m_flows.attempt(voice.getVoiceParams());
    if (params.cancelled())
        co_return false;
    const auto mappings = co_await m_flows.attempt(voice.refreshKeyVoiceMappings());
    co_return !mappings.cancelled();
}

void VoiceMappingCard::askDelete(int keyCode) {
    auto* dialog = new MessageDialog(MessageDialog::Kind::Confirm, this);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setTexts(m_context.tr(QStringLiteral("messages.voiceDeleteMappingTitle")),
                     m_context.tr(QStringLiteral("messages.voiceDeleteMappingBody")),
                     m_context.tr(QStringLiteral("messages.voiceConfirm")),
                     m_context.tr(QStringLiteral("messages.voiceCancel")));
    // The key code is captured rather than the chip, because a store change can replace the chips
    // while the question is open. Rejecting the dialog sends nothing.
    connect(dialog, &QDialog::accepted, this, [this, keyCode] { deleteMapping(keyCode); });
    dialog->open();
}

QCoro::Task<void> VoiceMappingCard::deleteMapping(int keyCode) {
    UiContext& context = m_context;
    VoiceStore& voice = context.session.voice();
    // voiceSpaceManagement() takes a key code for this action but a clip number for
    // DeleteVoiceByNumber, so the argument has to fit the action.
    const auto answer = co_await m_flows.attempt(
        voice.voiceSpaceManagement(enums::VoiceSpaceAction::DeleteKeyMapping, keyCode));
    if (answer.cancelled())
        co_return;
    if (!answer.ok() || answer.value->status != 0) {
        toastMessage(context, ToastKind::Error, "voiceMappingDeleteFailed");
        co_return;
    }
    const bool reread = co_await rereadMappings();
    if (reread)
        toastMessage(context, ToastKind::Success, "voiceMappingDeleted");
}

} // namespace vantrel::ui
