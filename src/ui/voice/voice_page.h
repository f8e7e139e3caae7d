#pragma once

// The voice page: the upload card (a sound file converted to the keyboard's clip format off the
// window's thread, previewed on the computer with its waveform, then uploaded into a clip number
// with progress and a cancel), the keyboard's clip list and the key mappings.

#include "device/flow_owner.h"

#include <QByteArray>
#include <QCoro/QCoroTask>
#include <QString>
#include <QWidget>

class QBoxLayout;
class QFrame;
class QLabel;
class QProgressBar;
class QPushButton;

namespace vantrel::ui {

struct UiContext;
class ClipPreviewPlayer;
class FileDropArea;
class VoiceClipList;
class VoiceMappingCard;
class VoiceSlotDialog;
class WaveformView;

class VoicePage : public QWidget {
    Q_OBJECT
public:
    static constexpr int kNarrowWidth = 1000;

    explicit VoicePage(UiContext& context, QWidget* parent = nullptr);
    ~VoicePage() override;

    // Reads the voice parameters, the speaker positions, the clip list and the mappings.
    QCoro::Task<void> load();
    // A picked or dropped sound file: converted at once to the keyboard's format.
    QCoro::Task<void> pickFile(QString path);
    void clearFile();
    // Opens the slot dialog; its confirmation starts the upload.
    VoiceSlotDialog* requestUpload();
    QCoro::Task<void> upload(int number);
    void cancelUpload();
    void togglePreview();

    const QString& pickedFile() const { return m_path; }
    const QByteArray& convertedClip() const { return m_wav; }
    bool isConverting() const { return m_converting; }
    bool hasFailed() const { return m_failed; }
    int uploadPercentage() const { return m_percentage; }
    QPushButton* uploadButton() const { return m_upload; }
    FileDropArea* dropArea() const { return m_drop; }
    VoiceClipList* clipList() const { return m_clips; }
    VoiceMappingCard* mappingCard() const { return m_mappings; }

protected:
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    void refresh();

    UiContext& m_context;
    QBoxLayout* m_columns;
    FileDropArea* m_drop;
    QFrame* m_fileBox;
    QLabel* m_fileName;
    QLabel* m_fileInfo;
    QPushButton* m_preview;
    QPushButton* m_clear;
    WaveformView* m_waveform;
    QLabel* m_progressText;
    QProgressBar* m_progress;
    QPushButton* m_cancel;
    QPushButton* m_upload;
    VoiceClipList* m_clips;
    VoiceMappingCard* m_mappings;
    ClipPreviewPlayer* m_player;

    QString m_path;
    qint64 m_fileBytes = 0;
    QByteArray m_wav;
    bool m_converting = false;
    bool m_failed = false;
    bool m_uploading = false;
    bool m_cancelRequested = false;
    int m_percentage = 0;
    // Each pick counts up, so a conversion that ends after another pick is dropped.
    int m_pick = 0;
    FlowOwner m_flows;
};

} // namespace vantrel::ui
