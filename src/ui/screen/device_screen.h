#pragma once

// The screen page: the boot image, the target slot, a GIF read off the window's thread, its
// frames previewed (animated at the file's delays) with a movable and resizable crop box, the
// frame timelines, cropping, and the upload of the frames to send with its progress.

#include "device/flow_owner.h"
#include "features/screen/displayer_store.h"
#include "ui/screen/loaded_gif.h"
#include "ui/toast.h"

#include <QCoro/QCoroTask>
#include <QImage>
#include <QPointer>
#include <QString>
#include <QWidget>
#include <optional>
#include <vector>

class QBoxLayout;
class QFrame;
class QLabel;
class QProgressBar;
class QPushButton;
class QRadioButton;

namespace vantrel::ui {

struct UiContext;
class FramePreview;
class FramesTimeline;
class GifUploader;
class Toast;

class DeviceScreen : public QWidget {
    Q_OBJECT
public:
    static constexpr int kNarrowWidth = 1000;
    static constexpr int kParsingTickMs = 100;
    static constexpr int kParsingStep = 5;
    static constexpr int kParsingCeiling = 90;
    static constexpr int kFailureToastDelayMs = 2000;
    static constexpr int kUpdateEndDelayMs = 1000;

    explicit DeviceScreen(UiContext& context, QWidget* parent = nullptr);
    ~DeviceScreen() override;

    // Reads the display information: the screen's size, slots and frame limit.
    QCoro::Task<void> load();
    // A picked or dropped file; anything but a GIF is ignored.
    QCoro::Task<void> openFile(QString path);
    void chooseFrame(int index);
    void chooseCroppedFrame(int index);
    void crop();
    void oneClickCrop();
    void setTargetSlot(int slot);
    QCoro::Task<void> send();
    QCoro::Task<void> setBootImage(int slot);
    void setAnimating(bool on);

    const std::optional<ScreenSpec>& screenSpec() const { return m_spec; }
    const screen::LoadedGif& gif() const { return m_gif; }
    int frameCount() const { return int(m_gif.frames.size()); }
    std::optional<int> selectedFrame() const { return m_selected; }
    bool showsCropped() const { return m_showCropped; }
    const std::vector<QImage>& croppedFrames() const { return m_cropped; }
    // The frames the send button writes: the first and how many.
    int firstFrameToSend() const;
    int framesToSendCount() const;
    bool isParsing() const { return m_parsing; }
    bool isUpdating() const { return m_updating; }
    bool isAnimating() const { return m_animating; }
    int shownFrame() const { return m_shownFrame; }
    FramePreview* preview() const { return m_preview; }
    GifUploader* uploader() const { return m_uploader; }
    QPushButton* sendButton() const { return m_send; }

protected:
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    void tickParsing();
    void tickAnimation();
    void onProgress(const DisplayerProgress& progress);
    void endUpdating();
    void showFrame();
    void refresh();

    UiContext& m_context;
    QFrame* m_bootCard;
    QRadioButton* m_bootFirst;
    QRadioButton* m_bootSecond;
    QPushButton* m_setBoot;
    QWidget* m_slotRow;
    QRadioButton* m_slotFirst;
    QRadioButton* m_slotSecond;
    GifUploader* m_uploader;
    QLabel* m_notice;
    QWidget* m_framesArea;
    QBoxLayout* m_settings;
    QBoxLayout* m_columns;
    QLabel* m_previewTitle;
    FramePreview* m_preview;
    QPushButton* m_play;
    QPushButton* m_oneClick;
    QPushButton* m_crop;
    QLabel* m_timelineTitle;
    FramesTimeline* m_timeline;
    QLabel* m_croppedTitle;
    FramesTimeline* m_croppedTimeline;
    QLabel* m_followingFrames;
    QLabel* m_maxFrames;
    QWidget* m_progressBox;
    QLabel* m_progressText;
    QLabel* m_progressPercent;
    QProgressBar* m_progressBar;
    QLabel* m_eraseText;
    QPushButton* m_send;
    QLabel* m_help;

    std::optional<ScreenSpec> m_spec;
    int m_slots = 0;
    screen::LoadedGif m_gif;
    QString m_fileName;
    std::vector<QImage> m_cropped;
    bool m_hasCropped = false;
    bool m_showCropped = false;
    std::optional<int> m_selected;
    std::optional<int> m_selectedCropped;
    int m_targetSlot = 0;
    bool m_parsing = false;
    int m_parsingProgress = 0;
    int m_openCount = 0;
    bool m_updating = false;
    int m_sentCount = 0;
    int m_progressIndex = -1;
    int m_progressPercentValue = 0;
    bool m_erasing = false;
    QPointer<Toast> m_eraseToast;
    bool m_animating = false;
    int m_shownFrame = 0;
    int m_animationRun = 0;
    FlowOwner m_flows;
};

} // namespace vantrel::ui
