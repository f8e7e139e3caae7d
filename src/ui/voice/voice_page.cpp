/*
 * Takes a sound file through picking, background conversion, preview and upload, and reads the
 * keyboard's voice data whenever the page is shown. The file's progress lives in m_path, m_wav and
 * the converting, failed and uploading flags; methods change these and then call refresh(), which
 * derives the upload card from them. The store's change signal leads to the same refresh(). Device
 * reads, conversions and uploads are awaited through m_flows, and a cancelled result is checked
 * before the flow goes on. While an upload runs, picking, clearing and a second upload are turned
 * away.
 */
#include "ui/voice/voice_page.h"

#include "features/media/audio_converter.h"
#include "ui/background_work.h"
#include "ui/file_drop_area.h"
#include "ui/page_columns.h"
#include "ui/toast.h"
#include "ui/voice/clip_preview_player.h"
#include "ui/voice/voice_clip_list.h"
#include "ui/voice/voice_mapping_card.h"
#include "ui/voice/voice_rules.h"
#include "ui/voice/voice_slot_dialog.h"
#include "ui/voice/waveform_view.h"
#include "ui/window_context.h"

#include <QBoxLayout>
#include <QDragEnterEvent>
#include <QFileInfo>
#include <QFrame>
#include <QLabel>
#include <QMimeData>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollArea>

namespace vantrel::ui {

namespace {

// Both letter cases are listed so that a file dialog matching patterns case-sensitively still
// offers names like HORN.WAV.
const QString kAudioFilter =
    QStringLiteral("Audio (*.wav *.mp3 *.aac *.m4a *.WAV *.MP3 *.AAC *.M4A)");

} // namespace

VoicePage::VoicePage(UiContext& context, QWidget* parent)
    : QWidget(parent), m_context(context), m_player(new ClipPreviewPlayer(this)) {
    setObjectName(QStringLiteral("VoicePage"));
    // The page itself takes drops, so a file need not land exactly on the drop area.
    setAcceptDrops(true);
    // The # selectors match object names, and a style sheet reaches the page's descendants too:
    // voiceClipRow and voiceClipName are not set in this constructor. Renaming an object without
    // changing its selector here silently loses the styling.
    setStyleSheet(QStringLiteral(
        "#voiceCardTitle { font-size: 16px; font-weight: 700; color: #ffffff; }"
        "#voiceFileBox, #voiceClipRow { background: #292a2e; border: 1px solid #45474d;"
        " border-radius: 8px; }"
        "#voiceFileName, #voiceClipName { color: #ffffff; font-weight: 600; }"
        "#voiceDangerButton:enabled { color: #ef6b6b; }"
        "QProgressBar { background: #292a2e; border: 1px solid #45474d; border-radius: 5px;"
        " height: 10px; text-align: center; color: transparent; }"
        "QProgressBar::chunk { background: #7c5cff; border-radius: 4px; }"
        "QCheckBox::indicator { width: 16px; height: 16px; border: 1px solid #707070;"
        " border-radius: 4px; background: #292a2e; }"
        "QCheckBox::indicator:checked { background: #7c5cff; border-color: #7c5cff; }"
        "QSpinBox { background: #292a2e; border: 1px solid #707070; border-radius: 6px;"
        " padding: 3px 6px; min-width: 56px; }"));

    auto* scroll = new QScrollArea(this);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(scroll);
    auto* body = new QWidget(scroll);
    scroll->setWidget(body);
    m_columns = new QBoxLayout(QBoxLayout::LeftToRight, body);
    m_columns->setContentsMargins(0, 0, 8, 0);
    m_columns->setSpacing(14);

    // Upload card.
    auto* uploadCard = new QFrame(body);
    uploadCard->setObjectName(QStringLiteral("pageCard"));
    auto* card = new QVBoxLayout(uploadCard);
    card->setContentsMargins(16, 14, 16, 16);
    card->setSpacing(10);
    auto* title = new QLabel(context.message("voiceUpload"), uploadCard);
    title->setObjectName(QStringLiteral("voiceCardTitle"));
    card->addWidget(title);
    m_drop = new FileDropArea(kAudioFilter, uploadCard);
    // The returned task is dropped on purpose: a QCoro task starts at once and runs on without its
    // handle. The same holds for load() and upload() where they are called below.
    connect(m_drop, &FileDropArea::filePicked, this,
            [this](const QString& path) { pickFile(path); });
    card->addWidget(m_drop);

    m_fileBox = new QFrame(uploadCard);
    m_fileBox->setObjectName(QStringLiteral("voiceFileBox"));
    auto* fileLayout = new QVBoxLayout(m_fileBox);
    fileLayout->setContentsMargins(12, 10, 12, 10);
    auto* nameRow = new QHBoxLayout;
    m_preview = new QPushButton(QStringLiteral("▶"), m_fileBox);
    m_preview->setObjectName(QStringLiteral("voicePreviewButton"));
    m_preview->setToolTip(context.message("voicePlay"));
    m_preview->setFixedWidth(40);
    m_fileName = new QLabel(m_fileBox);
    m_fileName->setObjectName(QStringLiteral("voiceFileName"));
    // Ignoring the label's width hint keeps a long file name from widening the card; the full path
    // is in the tooltip that refresh() sets.
    m_fileName->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    m_clear = new QPushButton(context.message("voiceClear"), m_fileBox);
    nameRow->addWidget(m_preview);
    nameRow->addWidget(m_fileName, 1);
    nameRow->addWidget(m_clear);
    fileLayout->addLayout(nameRow);
    m_fileInfo = new QLabel(m_fileBox);
    m_fileInfo->setObjectName(QStringLiteral("pageHint"));
    m_fileInfo->setWordWrap(true);
    fileLayout->addWidget(m_fileInfo);
    m_waveform = new WaveformView(m_fileBox);
    fileLayout->addWidget(m_waveform);
    card->addWidget(m_fileBox);
    connect(m_preview, &QPushButton::clicked, this, &VoicePage::togglePreview);
    connect(m_clear, &QPushButton::clicked, this, &VoicePage::clearFile);
    connect(m_player, &ClipPreviewPlayer::progress, m_waveform, &WaveformView::setPlayed);
    // The symbol follows the player's signal, not the click, so it also changes when playback
    // stops for another reason, such as a newly picked file.
    connect(m_player, &ClipPreviewPlayer::playingChanged, this, [this](bool playing) {
        m_preview->setText(playing ? QStringLiteral("■") : QStringLiteral("▶"));
    });

    m_progressText = new QLabel(uploadCard);
    m_progress = new QProgressBar(uploadCard);
    m_progress->setRange(0, 100);
    m_progress->setFixedHeight(10);
    m_cancel = new QPushButton(context.message("voiceCancel"), uploadCard);
    auto* progressRow = new QHBoxLayout;
    progressRow->addWidget(m_progress, 1);
    progressRow->addWidget(m_cancel);
    card->addWidget(m_progressText);
    card->addLayout(progressRow);
    connect(m_cancel, &QPushButton::clicked, this, &VoicePage::cancelUpload);
    m_upload = new QPushButton(context.message("voiceUpload"), uploadCard);
    m_upload->setObjectName(QStringLiteral("primaryButton"));
    m_upload->setMinimumHeight(36);
    card->addWidget(m_upload);
    connect(m_upload, &QPushButton::clicked, this, [this] { requestUpload(); });
    card->addStretch(1);

    m_mappings = new VoiceMappingCard(context, body);
    auto* left = new QVBoxLayout;
    left->setSpacing(14);
    left->addWidget(uploadCard);
    left->addWidget(m_mappings);
    left->addStretch(1);
    m_columns->addLayout(left, 1);
    m_clips = new VoiceClipList(context, body);
    // Top alignment lets the clip list keep its own height instead of stretching to match the left
    // column.
    m_columns->addWidget(m_clips, 1, Qt::AlignTop);
    connect(&context.session.voice(), &VoiceStore::changed, this, &VoicePage::refresh);
    refresh();
}

// The upload runs in the session's store and its progress callback holds this page, so the store
// is told to stop as well as the page's own flows.
VoicePage::~VoicePage() {
    if (m_uploading)
        m_context.session.voice().cancelUpload();
    m_flows.cancel();
}

// Runs on each show event, so coming back to the page reads the keyboard's data again.
void VoicePage::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    load();
}

void VoicePage::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    arrangeColumns(*m_columns, width(), kNarrowWidth);
}

void VoicePage::dragEnterEvent(QDragEnterEvent* event) {
    acceptFileDrag(event, !m_uploading);
}

void VoicePage::dropEvent(QDropEvent* event) {
    // An empty path means there is nothing to take from this drop.
    if (const QString path = takeDroppedFile(event, !m_uploading); !path.isEmpty())
        pickFile(path);
}

// Four reads in a row, each started only if the one before succeeded, so a failure skips the rest
// and gives a single toast. The parameters come first because they carry the mapping count. The
// returned values are not used here beyond their outcome; the widgets read the store. A cancelled
// read ends the flow without a message.
QCoro::Task<void> VoicePage::load() {
    UiContext& context = m_context;
    VoiceStore& voice = context.session.voice();
    auto params = co_await m_flows.attempt(voice.getVoiceParams());
    if (params.cancelled())
        co_return;
    bool ok = params.ok();
    if (ok) {
        const auto positions = co_await m_flows.attempt(voice.getTrumpetListAndPosition());
        if (positions.cancelled())
            co_return;
        ok = positions.ok();
    }
    if (ok) {
        const auto clips = co_await m_flows.attempt(voice.refreshVoiceList());
        if (clips.cancelled())
            co_return;
        ok = clips.ok();
    }
    if (ok) {
        const auto mappings = co_await m_flows.attempt(voice.refreshKeyVoiceMappings());
        if (mappings.cancelled())
            co_return;
        ok = mappings.ok();
    }
    if (!ok && context.toasts)
        context.toasts->show(ToastKind::Error, context.message("voiceInitFailed"));
}

// The path is taken by value because the coroutine still needs it after the caller's string may be
// gone.
QCoro::Task<void> VoicePage::pickFile(QString path) {
    if (m_uploading)
        co_return;
    UiContext& context = m_context;
    m_player->stop();
    // Picking A and then B gives them 1 and 2. When A's conversion ends, 1 no longer equals
    // m_pick, so its result is dropped and m_converting stays set for B.
    const int pick = ++m_pick;
    m_path = path;
    m_fileBytes = QFileInfo(path).size();
    m_wav.clear();
    m_waveform->setSamples({});
    m_failed = false;
    m_converting = true;
    // Shown before the await, so the busy bar is visible during the conversion and the previous
    // clip's waveform is gone.
    refresh();
    // Copied here on the window's thread; the lambda then carries its own path, rate and depth and
    // touches nothing of the page while it runs in the background.
    const VoiceParams params = context.session.voice().voiceParams();
    // Named before the await: GCC 12 mishandles temporaries in an expression holding co_await.
    auto convert = [path, rate = params.samplingRate, depth = params.samplingDepth] {
        return media::convertAudio(path, rate, depth);
    };
    QCoro::Task<QByteArray> converting = runInBackground(std::move(convert));
    const auto converted = co_await m_flows.attempt(std::move(converting));
    // The cancelled test stands first so that m_pick is not read once the flow has been cancelled.
    if (converted.cancelled() || pick != m_pick)
        co_return;
    m_converting = false;
    if (!converted.ok()) {
        // m_path stays set, so the file box still names the file that failed, while the empty
        // m_wav keeps preview and upload disabled.
        m_failed = true;
        if (context.toasts)
            context.toasts->showFailure(converted.error);
    } else {
        m_wav = *converted.value;
        m_waveform->setSamples(voice::clipSamplesOf(m_wav).samples);
    }
    refresh();
}

void VoicePage::clearFile() {
    if (m_uploading)
        return;
    // Counting up abandons a conversion still running. That flow then returns before its own
    // reset, which is why m_converting is cleared below.
    ++m_pick;
    m_player->stop();
    m_path.clear();
    m_wav.clear();
    m_waveform->setSamples({});
    m_failed = false;
    m_converting = false;
    refresh();
}

void VoicePage::togglePreview() {
    if (m_player->isPlaying()) {
        m_player->stop();
        return;
    }
    // The preview plays the converted clip, so the user hears what would be uploaded and not the
    // original file.
    const voice::ClipSamples clip = voice::clipSamplesOf(m_wav);
    if (!m_player->play(clip.samples, clip.sampleRate) && m_context.toasts)
        m_context.toasts->show(ToastKind::Warning, m_context.message("voicePreviewUnavailable"));
}

// Returns null when there is no usable clip or an upload is running. Otherwise the dialog deletes
// itself on closing, so the returned pointer must not be kept beyond that.
VoiceSlotDialog* VoicePage::requestUpload() {
    if (m_wav.isEmpty() || m_failed || m_uploading)
        return nullptr;
    auto* dialog = new VoiceSlotDialog(
        m_context, voice::uploadSlotNumbers(m_context.session.voice().voiceParams().maxVoiceIndex),
        this);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    // Delete-on-close goes through deleteLater(), so the dialog can still be asked for its number
    // here. Without a number no upload starts.
    connect(dialog, &QDialog::accepted, this, [this, dialog] {
        if (const auto number = dialog->chosenNumber())
            upload(*number);
    });
    dialog->open();
    return dialog;
}

void VoicePage::cancelUpload() {
    if (!m_uploading)
        return;
    // Raised before the store is told, so that upload() can recognise the end as the user's wish:
    // no error toast, m_failed stays false, and the converted clip remains ready for another try.
    m_cancelRequested = true;
    m_context.session.voice().cancelUpload();
}

QCoro::Task<void> VoicePage::upload(int number) {
    // Tested again because the file may have changed while the slot dialog was open.
    if (m_wav.isEmpty() || m_uploading)
        co_return;
    UiContext& context = m_context;
    m_player->stop();
    m_uploading = true;
    // Cleared at the start as well, because an upload that succeeds despite a cancel request
    // returns without resetting the flag.
    m_cancelRequested = false;
    m_percentage = 0;
    refresh();
    // The clip gets its own copy of the bytes and only the name part of the picked path: a file
    // horn.mp3 keeps that name although the data is the converted one.
    VoiceUpload clip{number, QFileInfo(m_path).fileName().toStdString(),
                     Bytes(m_wav.begin(), m_wav.end())};
    ProgressCallback<UploadProgress> onProgress = [this](const UploadProgress& progress) {
        // Kept in the member too, so that a refresh() set off by the store during the upload shows
        // the same percentage. The bar and text are written directly, without going through the
        // whole card for each step.
        m_percentage = progress.percentage;
        m_progress->setValue(m_percentage);
        m_progressText->setText(m_context.message("voiceUploadProgress") + QStringLiteral("  ") +
                                QString::number(m_percentage) + QLatin1Char('%'));
    };
    QCoro::Task<void> storing =
        context.session.voice().updateVoiceFile(std::move(clip), std::move(onProgress));
    const auto stored = co_await m_flows.attempt(std::move(storing));
    // Cancelled without a request means the page's flows were ended, as the destructor does, so
    // there is no outcome to show.
    if (stored.cancelled() && !m_cancelRequested)
        co_return;
    // Must be reset before clearFile() below, which returns at once while an upload is marked as
    // running and would leave the sent file in place.
    m_uploading = false;
    m_percentage = 0;
    if (stored.ok()) {
        if (context.toasts)
            context.toasts->show(ToastKind::Success, context.message("voiceUploadSuccess"));
        clearFile();
        co_return;
    }
    if (!m_cancelRequested) {
        // Keeps m_wav, so the clip can still be previewed, but blocks another upload until a file
        // is picked again. The error's own text is shown when it has one, otherwise the general
        // message.
        m_failed = true;
        const QString text = failureTextOf(stored.error).empty()
                                 ? context.message("voiceUploadFailed")
                                 : QString::fromStdString(failureTextOf(stored.error));
        if (context.toasts)
            context.toasts->show(ToastKind::Error, text);
    }
    m_cancelRequested = false;
    refresh();
}

void VoicePage::refresh() {
    const bool hasFile = !m_path.isEmpty();
    // The store may be busy with an update not started here. That disables only the upload button;
    // the drop area and the clear button depend on m_uploading alone.
    const bool busy = m_uploading || m_context.session.voice().isUpdating();
    if (m_failed)
        m_drop->setTexts(m_context.message("voiceUploadFailed"), m_context.message("voiceReuploadHint"));
    else
        m_drop->setTexts(m_context.message("voiceClickToUpload") + QStringLiteral(" · ") +
                             m_context.message("voiceDragDropHint"),
                         m_context.message("voiceDropFormatsHint"));
    m_drop->setFailed(m_failed);
    m_drop->setEnabled(!m_uploading);
    m_fileBox->setVisible(hasFile);
    m_fileName->setText(QFileInfo(m_path).fileName());
    m_fileName->setToolTip(m_path);
    QString info = m_context.message("voiceFileType") + QStringLiteral(": wav/audio   ") +
                   m_context.message("voiceFileSize") + QStringLiteral(": ") +
                   voice::fileSizeText(m_fileBytes);
    // Shows the picked size first and, once converted, the size that will be uploaded after the
    // arrow.
    if (!m_wav.isEmpty())
        info += QStringLiteral("   → ") + voice::fileSizeText(m_wav.size());
    m_fileInfo->setText(info);
    m_preview->setEnabled(!m_wav.isEmpty());
    m_clear->setEnabled(!m_uploading);
    m_waveform->setVisible(!m_wav.isEmpty());
    const bool showProgress = m_converting || m_uploading;
    m_progressText->setVisible(showProgress);
    m_progress->setVisible(showProgress);
    // Only an upload has a cancel button; a conversion is abandoned with the clear button, which
    // stays enabled meanwhile.
    m_cancel->setVisible(m_uploading);
    if (m_converting) {
        m_progressText->setText(m_context.message("voiceConverting"));
        // Qt shows a moving busy bar when both limits are 0, as a conversion reports no
        // percentage. The other branch restores 0 to 100 before setting the value.
        m_progress->setRange(0, 0);
    } else {
        m_progress->setRange(0, 100);
        m_progress->setValue(m_percentage);
        if (m_uploading)
            m_progressText->setText(m_context.message("voiceUploadProgress") + QStringLiteral("  ") +
                                    QString::number(m_percentage) + QLatin1Char('%'));
    }
    m_upload->setText(m_uploading ? m_context.message("voiceUploading")
                                  : m_context.message("voiceUpload"));
    // m_failed is tested apart from m_wav because a failed upload leaves the converted clip in
    // place, whereas a failed conversion leaves it empty.
    m_upload->setEnabled(hasFile && !m_failed && !m_wav.isEmpty() && !busy);
}

} // namespace vantrel::ui
