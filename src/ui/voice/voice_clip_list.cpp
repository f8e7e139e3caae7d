/*
 * Lists the stored clips and lets the user play them, set the volume and delete the checked ones.
 * The voice store owns the clips and m_checked holds the selection by clip number. The rows are
 * disposable: rebuild() makes them anew from these two when the store reports a change or the
 * selection is edited. Commands run as coroutines through m_flows and report by toast, and a
 * cancelled one ends silently.
 */
#include "ui/voice/voice_clip_list.h"

#include "protocol/enums.h"
#include "ui/message_toast.h"
#include "ui/toast.h"
#include "ui/voice/voice_rules.h"
#include "ui/window_context.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSlider>
#include <QSpinBox>
#include <QVBoxLayout>

namespace vantrel::ui {

VoiceClipList::VoiceClipList(UiContext& context, QWidget* parent)
    : QFrame(parent), m_context(context) {
    setObjectName(QStringLiteral("pageCard"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(16, 14, 16, 16);
    layout->setSpacing(10);

    auto* header = new QHBoxLayout;
    m_title = new QLabel(context.message("voiceList"), this);
    m_title->setObjectName(QStringLiteral("voiceCardTitle"));
    m_refresh = new QPushButton(context.message("voiceRefresh"), this);
    header->addWidget(m_title, 1);
    header->addWidget(m_refresh);
    layout->addLayout(header);
    connect(m_refresh, &QPushButton::clicked, this, [this] { refresh(); });

    auto* volume = new QHBoxLayout;
    volume->addWidget(new QLabel(context.message("voiceVolume"), this));
    m_volumeSlider = new QSlider(Qt::Horizontal, this);
    m_volumeSlider->setRange(0, voice::kMaxVolume);
    m_volumeField = new QSpinBox(this);
    m_volumeField->setRange(0, voice::kMaxVolume);
    volume->addWidget(m_volumeSlider, 1);
    volume->addWidget(m_volumeField);
    layout->addLayout(volume);
    // The two controls drive each other. The loop ends because setValue() with an unchanged value
    // emits nothing, and both need the same range to agree.
    connect(m_volumeSlider, &QSlider::valueChanged, m_volumeField, &QSpinBox::setValue);
    connect(m_volumeField, &QSpinBox::valueChanged, m_volumeSlider, &QSlider::setValue);
    setPlayVolume(voice::kDefaultPlayVolume);

    m_empty = new QLabel(context.message("voiceNoVoiceFiles"), this);
    m_empty->setObjectName(QStringLiteral("pageHint"));
    m_empty->setAlignment(Qt::AlignCenter);
    layout->addWidget(m_empty);
    m_rows = new QVBoxLayout;
    m_rows->setSpacing(6);
    layout->addLayout(m_rows);

    m_actions = new QWidget(this);
    auto* actions = new QHBoxLayout(m_actions);
    actions->setContentsMargins(0, 4, 0, 0);
    m_selectAll = new QCheckBox(context.message("voiceSelectAll"), m_actions);
    m_cancel = new QPushButton(context.message("voiceCancel"), m_actions);
    m_delete = new QPushButton(context.message("voiceDelete"), m_actions);
    m_delete->setObjectName(QStringLiteral("voiceDangerButton"));
    actions->addWidget(m_selectAll);
    actions->addStretch(1);
    actions->addWidget(m_cancel);
    actions->addWidget(m_delete);
    layout->addWidget(m_actions);
    layout->addStretch(1);
    // clicked comes from the user, not from the setChecked() in updateButtons(), so that call does
    // not lead back here. A click checks every clip, whatever the box showed before; the cancel
    // button clears them.
    connect(m_selectAll, &QCheckBox::clicked, this, [this] { checkAll(); });
    connect(m_cancel, &QPushButton::clicked, this, &VoiceClipList::uncheckAll);
    connect(m_delete, &QPushButton::clicked, this, [this] { deleteChecked(); });
    connect(&context.session.voice(), &VoiceStore::changed, this, &VoiceClipList::rebuild);
    rebuild();
}

VoiceClipList::~VoiceClipList() {
    // Coroutines may still be waiting for an answer. They return at their cancelled() checks
    // instead of using the card again.
    m_flows.cancel();
}

int VoiceClipList::playVolume() const {
    return m_volumeField->value();
}

void VoiceClipList::setPlayVolume(int volume) {
    m_volumeField->setValue(volume);
}

QList<int> VoiceClipList::shownNumbers() const {
    QList<int> numbers;
    for (const VoiceClip& clip : m_context.session.voice().voiceList())
        numbers << clip.number;
    return numbers;
}

void VoiceClipList::setChecked(int number, bool checked) {
    if (checked)
        m_checked.insert(number);
    else
        m_checked.remove(number);
    rebuild();
}

void VoiceClipList::checkAll() {
    for (const int number : shownNumbers())
        m_checked.insert(number);
    rebuild();
}

void VoiceClipList::uncheckAll() {
    m_checked.clear();
    rebuild();
}

void VoiceClipList::rebuild() {
    const auto& clips = m_context.session.voice().voiceList();
    // Checks of clips that are gone are dropped.
    QSet<int> present;
    for (const VoiceClip& clip : clips)
        present.insert(clip.number);
    // With 2 and 5 checked and clips 1, 2 and 3 stored, 2 stays checked. Without this,
    // deleteChecked() could ask for the deletion of a number no longer listed.
    m_checked.intersect(present);
    // deleteLater() is needed because the call may come from a signal of a check box in one of
    // these rows, which must live until its handler returns.
    for (QWidget* row : std::as_const(m_rowWidgets))
        row->deleteLater();
    m_rowWidgets.clear();
    for (const VoiceClip& clip : clips) {
        auto* row = new QFrame(this);
        row->setObjectName(QStringLiteral("voiceClipRow"));
        auto* line = new QHBoxLayout(row);
        line->setContentsMargins(10, 6, 8, 6);
        auto* check = new QCheckBox(row);
        // Set before the signal is connected; the other way round, a checked row would call
        // setChecked() and start rebuild() again from inside this loop.
        check->setChecked(m_checked.contains(clip.number));
        // The handlers capture the number by value, since clip refers to an entry of the store's
        // list and is not valid for as long as the row.
        const int number = clip.number;
        connect(check, &QCheckBox::toggled, this,
                [this, number](bool on) { setChecked(number, on); });
        auto* name = new QLabel(clip.fileName.empty() ? m_context.message("voiceFileName")
                                                      : QString::fromStdString(clip.fileName),
                                row);
        name->setObjectName(QStringLiteral("voiceClipName"));
        name->setMinimumWidth(60);
        // Ignoring the width hint keeps a long file name from widening the card. The part that
        // does not fit can be read in the tooltip.
        name->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
        name->setToolTip(name->text());
        auto* details = new QLabel(m_context.message("voiceNumber") + QLatin1Char(' ') +
                                       QString::number(clip.number) + QStringLiteral("  ·  ") +
                                       m_context.message("voiceFileSize") + QStringLiteral(": ") +
                                       voice::fileSizeText(clip.size),
                                   row);
        details->setObjectName(QStringLiteral("pageHint"));
        auto* text = new QVBoxLayout;
        text->setSpacing(2);
        text->addWidget(name);
        text->addWidget(details);
        auto* playButton = new QPushButton(QStringLiteral("▶"), row);
        playButton->setObjectName(QStringLiteral("voicePlayClip"));
        playButton->setToolTip(m_context.message("voicePlay"));
        playButton->setFixedWidth(40);
        connect(playButton, &QPushButton::clicked, this, [this, number] { play(number); });
        line->addWidget(check);
        line->addLayout(text, 1);
        line->addWidget(playButton);
        m_rows->addWidget(row);
        m_rowWidgets << row;
    }
    m_empty->setVisible(clips.empty());
    m_actions->setVisible(!clips.empty());
    updateButtons();
}

void VoiceClipList::updateButtons() {
    const bool busy = m_context.session.voice().isUpdating();
    m_delete->setEnabled(!m_checked.isEmpty() && !busy);
    // Comparing sizes is enough, because rebuild() has removed checks without a clip; it relies on
    // clip numbers being unique. Three checks for three clips tick the box, and an empty list
    // leaves it clear.
    m_selectAll->setChecked(!m_checked.isEmpty() && m_checked.size() == shownNumbers().size());
}

QCoro::Task<void> VoiceClipList::refresh() {
    UiContext& context = m_context;
    // The rows are not updated here; they follow the store's changed signal.
    const auto read = co_await m_flows.attempt(context.session.voice().refreshVoiceList());
    if (read.cancelled())
        co_return;
    toastMessage(context, read.ok() ? ToastKind::Success : ToastKind::Error,
          read.ok() ? "voiceListRefreshed" : "voiceListRefreshFailed");
}

// Sends the volume and then the start, the second only if the first was answered with status 0.
// playVoice() takes the volume or the clip number in the same argument, depending on the control.
QCoro::Task<void> VoiceClipList::play(int number) {
    UiContext& context = m_context;
    VoiceStore& voice = context.session.voice();
    const int volume = playVolume();
    const auto set =
        co_await m_flows.attempt(voice.playVoice(enums::VoicePlayControl::Volume, volume));
    if (set.cancelled())
        co_return;
    bool played = set.ok() && set.value->status == 0;
    if (played) {
        const auto started =
            co_await m_flows.attempt(voice.playVoice(enums::VoicePlayControl::Start, number));
        if (started.cancelled())
            co_return;
        played = started.ok() && started.value->status == 0;
    }
    toastMessage(context, played ? ToastKind::Success : ToastKind::Error,
          played ? "voicePlayStarted" : "voicePlayFailed");
}

QCoro::Task<void> VoiceClipList::deleteChecked() {
    UiContext& context = m_context;
    // A copy is needed because the card can rebuild while a deletion is awaited, and rebuild()
    // changes m_checked.
    const QList<int> numbers(m_checked.begin(), m_checked.end());
    if (numbers.isEmpty())
        co_return;
    VoiceStore& voice = context.session.voice();
    bool deleted = true;
    for (const int number : numbers) {
        const auto answer = co_await m_flows.attempt(
            voice.voiceSpaceManagement(enums::VoiceSpaceAction::DeleteVoiceByNumber, number));
        if (answer.cancelled())
            co_return;
        // One refusal does not stop the others: if the second of three fails, the third is still
        // sent and the error toast appears at the end.
        deleted = deleted && answer.ok() && answer.value->status == 0;
    }
    if (!deleted) {
        // The selection is kept after a failure, so the remaining clips can be tried again;
        // rebuild() drops the checks of those that did go.
        toastMessage(context, ToastKind::Error, "voiceDeleteFailed");
        co_return;
    }
    toastMessage(context, ToastKind::Success, "voiceDeleteSuccess");
    uncheckAll();
}

} // namespace vantrel::ui
