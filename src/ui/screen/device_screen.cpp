/*
 * Lets the user load a GIF, choose or crop its frames, and send a run of them to an image slot of
 * the keyboard's display. Showing the page reads the display's size and frame limit into m_spec,
 * without which no file is opened. openFile then fills m_gif and a parallel list m_cropped, and
 * the choose methods decide which list is previewed and sent. Long work runs as coroutines through
 * m_flows, which the destructor cancels. m_updating locks most controls from the start of send
 * until endUpdating, and refresh derives the widgets' state from the members.
 */
#include "ui/screen/device_screen.h"

#include "features/media/screen_frames.h"
#include "ui/background_work.h"
#include "ui/file_drop_area.h"
#include "ui/page_columns.h"
#include "ui/screen/frame_preview.h"
#include "ui/screen/frames_timeline.h"
#include "ui/screen/gif_uploader.h"
#include "ui/screen/screen_rules.h"
#include "ui/window_context.h"

#include <QBoxLayout>
#include <QButtonGroup>
#include <QDragEnterEvent>
#include <QFileInfo>
#include <QFrame>
#include <QLabel>
#include <QMimeData>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>

namespace vantrel::ui {

namespace {

// The menu entry that stays active while an upload has the others disabled.
const QString kScreenMenu = QStringLiteral("screen");

// The layout is a QVBoxLayout, and the constructor casts it back to that type for the preview and
// update cards, so another layout class here would break those casts.
QFrame* card(QWidget* parent) {
    auto* frame = new QFrame(parent);
    frame->setObjectName(QStringLiteral("pageCard"));
    auto* layout = new QVBoxLayout(frame);
    layout->setContentsMargins(16, 14, 16, 16);
    layout->setSpacing(10);
    return frame;
}

QLabel* cardTitle(QWidget* parent) {
    auto* label = new QLabel(parent);
    label->setObjectName(QStringLiteral("screenCardTitle"));
    label->setWordWrap(true);
    return label;
}

// Two radio buttons for the first and second image slot.
QWidget* slotChoice(QWidget* parent, QRadioButton*& first, QRadioButton*& second) {
    auto* row = new QWidget(parent);
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(18);
    first = new QRadioButton(row);
    second = new QRadioButton(row);
    auto* group = new QButtonGroup(row);
    group->addButton(first);
    group->addButton(second);
    // Checked before the caller connects to the buttons, so this default does not run a slot
    // handler while the page is still being built.
    first->setChecked(true);
    layout->addWidget(first);
    layout->addWidget(second);
    layout->addStretch(1);
    return row;
}

using Bytes = std::vector<std::uint8_t>;

// Scales nothing in the page's own lists: it returns one byte buffer per image, in the same order,
// made for the given screen size. It uses its arguments alone, which lets send run it in the
// background.
std::vector<Bytes> keyboardFrames(const std::vector<QImage>& images, QSize screen) {
    std::vector<Bytes> frames;
    frames.reserve(images.size());
    for (const QImage& image : images) {
        const QByteArray bytes =
            media::frameToKeyboardBytes(image, screen.width(), screen.height());
        frames.emplace_back(bytes.begin(), bytes.end());
    }
    return frames;
}

} // namespace

DeviceScreen::DeviceScreen(UiContext& context, QWidget* parent)
    : QWidget(parent), m_context(context) {
    setObjectName(QStringLiteral("DeviceScreen"));
    setAcceptDrops(true);
    setStyleSheet(QStringLiteral(
        "#screenCardTitle { font-size: 16px; font-weight: 700; color: #ffffff; }"
        "#screenSubTitle { font-weight: 600; color: #ffffff; }"
        "#screenWarning { color: #ef6b6b; }"
        "#screenFrames { color: #c4c6cc; }"
        "QProgressBar { background: #292a2e; border: 1px solid #45474d; border-radius: 5px;"
        " text-align: center; color: transparent; }"
        "QProgressBar::chunk { background: #7c5cff; border-radius: 4px; }"));
    auto* scroll = new QScrollArea(this);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(scroll);
    auto* body = new QWidget(scroll);
    scroll->setWidget(body);
    auto* layout = new QVBoxLayout(body);
    layout->setContentsMargins(0, 0, 8, 0);
    layout->setSpacing(14);

    auto* settings = new QBoxLayout(QBoxLayout::LeftToRight);
    // Kept as a member because resizeEvent rearranges this row together with the columns below it.
    m_settings = settings;
    settings->setSpacing(14);
    m_bootCard = card(body);
    m_bootCard->layout()->addWidget(cardTitle(m_bootCard));
    m_bootCard->layout()->addWidget(slotChoice(m_bootCard, m_bootFirst, m_bootSecond));
    m_setBoot = new QPushButton(m_bootCard);
    m_bootCard->layout()->addWidget(m_setBoot);
    connect(m_setBoot, &QPushButton::clicked, this,
            [this] { setBootImage(m_bootSecond->isChecked() ? 1 : 0); });
    settings->addWidget(m_bootCard, 1);

    auto* imageCard = card(body);
    imageCard->layout()->addWidget(cardTitle(imageCard));
    m_slotRow = slotChoice(imageCard, m_slotFirst, m_slotSecond);
    imageCard->layout()->addWidget(m_slotRow);
    // Only the second button is connected: its toggled signal also fires with false when the first
    // one is picked, so both choices arrive here.
    connect(m_slotSecond, &QRadioButton::toggled, this,
            [this](bool second) { setTargetSlot(second ? 1 : 0); });
    auto* tips = new QLabel(imageCard);
    tips->setObjectName(QStringLiteral("pageHint"));
    tips->setWordWrap(true);
    imageCard->layout()->addWidget(tips);
    m_uploader = new GifUploader(context, imageCard);
    imageCard->layout()->addWidget(m_uploader);
    connect(m_uploader, &GifUploader::filePicked, this,
            [this](const QString& path) { openFile(path); });
    m_notice = new QLabel(imageCard);
    m_notice->setObjectName(QStringLiteral("pageNotice"));
    m_notice->setWordWrap(true);
    imageCard->layout()->addWidget(m_notice);
    settings->addWidget(imageCard, 2);
    layout->addLayout(settings);

    m_framesArea = new QWidget(body);
    m_columns = new QBoxLayout(QBoxLayout::LeftToRight, m_framesArea);
    m_columns->setContentsMargins(0, 0, 0, 0);
    m_columns->setSpacing(14);
    auto* left = card(m_framesArea);
    auto* leftLayout = static_cast<QVBoxLayout*>(left->layout());
    m_previewTitle = cardTitle(left);
    leftLayout->addWidget(m_previewTitle);
    m_preview = new FramePreview(left);
    m_preview->setMinimumHeight(220);
    leftLayout->addWidget(m_preview, 1);
    auto* hint = new QLabel(left);
    hint->setObjectName(QStringLiteral("pageHint"));
    hint->setWordWrap(true);
    leftLayout->addWidget(hint);
    auto* buttons = new QHBoxLayout;
    m_play = new QPushButton(left);
    m_oneClick = new QPushButton(left);
    m_crop = new QPushButton(left);
    m_crop->setObjectName(QStringLiteral("primaryButton"));
    buttons->addWidget(m_play);
    buttons->addStretch(1);
    buttons->addWidget(m_oneClick);
    buttons->addWidget(m_crop);
    leftLayout->addLayout(buttons);
    // Play and pause share one button, so the click flips the state the page is in at that moment.
    connect(m_play, &QPushButton::clicked, this, [this] { setAnimating(!m_animating); });
    connect(m_oneClick, &QPushButton::clicked, this, &DeviceScreen::oneClickCrop);
    connect(m_crop, &QPushButton::clicked, this, &DeviceScreen::crop);
    m_timelineTitle = new QLabel(left);
    m_timelineTitle->setObjectName(QStringLiteral("screenSubTitle"));
    leftLayout->addWidget(m_timelineTitle);
    m_timeline = new FramesTimeline(left);
    leftLayout->addWidget(m_timeline);
    connect(m_timeline, &FramesTimeline::frameChosen, this, &DeviceScreen::chooseFrame);
    m_croppedTitle = new QLabel(left);
    m_croppedTitle->setObjectName(QStringLiteral("screenSubTitle"));
    leftLayout->addWidget(m_croppedTitle);
    m_croppedTimeline = new FramesTimeline(left);
    leftLayout->addWidget(m_croppedTimeline);
    connect(m_croppedTimeline, &FramesTimeline::frameChosen, this,
            &DeviceScreen::chooseCroppedFrame);
    m_columns->addWidget(left, 3);

    auto* right = card(m_framesArea);
    auto* rightLayout = static_cast<QVBoxLayout*>(right->layout());
    rightLayout->addWidget(cardTitle(right));
    m_followingFrames = new QLabel(right);
    m_followingFrames->setObjectName(QStringLiteral("screenFrames"));
    m_followingFrames->setWordWrap(true);
    rightLayout->addWidget(m_followingFrames);
    m_maxFrames = new QLabel(right);
    m_maxFrames->setObjectName(QStringLiteral("pageHint"));
    rightLayout->addWidget(m_maxFrames);
    m_progressBox = new QWidget(right);
    auto* progressLayout = new QVBoxLayout(m_progressBox);
    progressLayout->setContentsMargins(0, 0, 0, 0);
    auto* progressRow = new QHBoxLayout;
    m_progressText = new QLabel(m_progressBox);
    m_progressPercent = new QLabel(m_progressBox);
    progressRow->addWidget(m_progressText, 1);
    progressRow->addWidget(m_progressPercent);
    progressLayout->addLayout(progressRow);
    m_progressBar = new QProgressBar(m_progressBox);
    m_progressBar->setRange(0, 100);
    m_progressBar->setFixedHeight(10);
    progressLayout->addWidget(m_progressBar);
    m_eraseText = new QLabel(m_progressBox);
    m_eraseText->setWordWrap(true);
    progressLayout->addWidget(m_eraseText);
    auto* warning = new QLabel(m_progressBox);
    warning->setObjectName(QStringLiteral("screenWarning"));
    warning->setWordWrap(true);
    progressLayout->addWidget(warning);
    rightLayout->addWidget(m_progressBox);
    m_send = new QPushButton(right);
    m_send->setObjectName(QStringLiteral("primaryButton"));
    m_send->setMinimumHeight(38);
    rightLayout->addWidget(m_send);
    m_help = new QLabel(right);
    m_help->setObjectName(QStringLiteral("pageHint"));
    m_help->setWordWrap(true);
    rightLayout->addWidget(m_help);
    rightLayout->addStretch(1);
    connect(m_send, &QPushButton::clicked, this, [this] { send(); });
    m_columns->addWidget(right, 2);
    layout->addWidget(m_framesArea, 1);
    layout->addStretch(0);

    // Texts that do not change with the state.
    const auto t = [&context](const char* key) {
        return context.tr(QStringLiteral("messages.") + QLatin1String(key));
    };
    // The titles of these three cards are found by position, so the title has to stay the first
    // item in each card's layout.
    static_cast<QLabel*>(m_bootCard->layout()->itemAt(0)->widget())
        ->setText(t("screenBootImageSetting"));
    static_cast<QLabel*>(imageCard->layout()->itemAt(0)->widget())
        ->setText(t("screenImageSetting"));
    static_cast<QLabel*>(right->layout()->itemAt(0)->widget())->setText(t("screenImageUpdate"));
    for (QRadioButton* first : {m_bootFirst, m_slotFirst})
        first->setText(t("screenFirstImage"));
    for (QRadioButton* second : {m_bootSecond, m_slotSecond})
        second->setText(t("screenSecondImage"));
    m_setBoot->setText(t("screenSetAsBootImage"));
    tips->setText(t("screenUploadTips"));
    hint->setText(t("screenCropHint"));
    m_oneClick->setText(t("screenOneClickCrop"));
    m_crop->setText(t("screenCrop"));
    warning->setText(t("screenUpdateImageWarning"));

    // Moving the crop box ends a running animation, which brings back the selected frame, so the
    // box is placed over the frame that crop will cut and not over one passing by.
    connect(m_preview, &FramePreview::cropBoxChanged, this, [this] {
        if (m_animating)
            setAnimating(false);
    });
    // The first call runs before any display was read: m_spec is empty, so the notice shows, and
    // with no frames the preview area stays hidden.
    refresh();
}

DeviceScreen::~DeviceScreen() {
    // Cancelled first, so that the coroutines and timers end while the members they use still
    // exist.
    m_flows.cancel();
    if (m_eraseToast)
        m_eraseToast->dismiss();
    // A cancelled send returns without calling endUpdating, so the menus it disabled are enabled
    // again here. Without this the rest of the window would stay locked after the page is closed
    // during an upload.
    if (m_updating)
        m_context.session.config().setAllEnabledMenu();
}

// The display is read again each time the page is shown, so a page that comes back does not rely
// on an earlier reading.
void DeviceScreen::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    load();
}

void DeviceScreen::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    arrangeColumns(*m_columns, width(), kNarrowWidth);
    arrangeColumns(*m_settings, width(), kNarrowWidth);
}

void DeviceScreen::dragEnterEvent(QDragEnterEvent* event) {
    acceptFileDrag(event, !m_updating);
}

void DeviceScreen::dropEvent(QDropEvent* event) {
    if (const QString path = takeDroppedFile(event, !m_updating); !path.isEmpty())
        openFile(path);
}

// A read that fails without being cancelled leaves no value, so m_spec becomes empty and refresh
// shows the notice. Cancellation returns before touching any member, since the page may be on its
// way out.
QCoro::Task<void> DeviceScreen::load() {
    UiContext& context = m_context;
    const auto read = co_await m_flows.attempt(context.session.displayer().readScreen());
    if (read.cancelled())
        co_return;
    m_spec = read.value;
    m_slots = context.session.displayer().displayerInfo().gifNum;
    if (m_spec)
        m_preview->setScreenSize(QSize(m_spec->size.width, m_spec->size.height));
    refresh();
}

// Loads a GIF in the background and replaces the page's frames only once it was read in full. A
// refused, broken or empty file returns early, so the earlier GIF and its cropped frames stay in
// place. The path is taken by value because the coroutine still needs it after the wait.
QCoro::Task<void> DeviceScreen::openFile(QString path) {
    if (!m_spec || m_updating || !screen::isGifFile(path))
        co_return;
    UiContext& context = m_context;
    // Numbers this load. A file can still be dropped while another is being read, and then the
    // older one finds a different count after its wait and gives up: if loads 4 and 5 overlap,
    // load 4 sees 5 and returns, leaving m_parsing and the result to load 5.
    const int open = ++m_openCount;
    setAnimating(false);
    m_parsing = true;
    m_parsingProgress = 0;
    m_uploader->setFileName(QFileInfo(path).fileName());
    m_uploader->setProgress(0);
    m_flows.schedule(context.clock, kParsingTickMs, [this] { tickParsing(); });
    refresh();
    const QSize screenSize(m_spec->size.width, m_spec->size.height);
    // Named before the await: GCC 12 mishandles temporaries in an expression holding co_await.
    auto read = [path, screenSize] { return screen::loadGifForScreen(path, screenSize); };
    QCoro::Task<screen::LoadedGif> reading = runInBackground(std::move(read));
    const auto loaded = co_await m_flows.attempt(std::move(reading));
    if (loaded.cancelled() || open != m_openCount)
        co_return;
    m_parsing = false;
    m_uploader->setProgress(-1);
    if (!loaded.ok()) {
        QString text = context.tr(QStringLiteral("messages.screenParseGifFailed"));
        // The failure arrives as a stored exception, so it is rethrown to learn its type. A
        // refused size gets a text with both the screen's and the file's dimensions; anything else
        // keeps the general text set above.
        try {
            std::rethrow_exception(loaded.error);
        } catch (const screen::GifSizeRefused& refused) {
            text = context.catalogue.translate(
                QStringLiteral("messages.screenGifResolutionError"),
                {{QStringLiteral("width"), screenSize.width()},
                 {QStringLiteral("height"), screenSize.height()},
                 {QStringLiteral("currentWidth"), refused.gif.width()},
                 {QStringLiteral("currentHeight"), refused.gif.height()}});
        } catch (...) {
        }
        if (context.toasts)
            context.toasts->show(ToastKind::Error, text);
        refresh();
        co_return;
    }
    if (loaded.value->frames.empty()) {
        // Nothing to show: the file is forgotten.
        m_uploader->setFileName({});
        refresh();
        co_return;
    }
    m_gif = std::move(*loaded.value);
    m_fileName = QFileInfo(path).fileName();
    // The cropped list starts as a copy of the originals, so both lists have the same length and
    // one index means the same frame in both. crop and oneClickCrop write into it by index and
    // rely on that. Frames never cropped are therefore sent as they were loaded.
    m_cropped = m_gif.frames;
    m_hasCropped = false;
    m_showCropped = false;
    m_selectedCropped.reset();
    m_timeline->setThumbnails(m_gif.thumbnails);
    m_croppedTimeline->setThumbnails(m_gif.thumbnails);
    m_preview->setPicture(m_gif.frames.front(), true);
    m_preview->setCropBox(screen::centredCropBox(m_gif.size, screenSize));
    // Selecting the first frame also refreshes the page, which is why no separate refresh follows.
    chooseFrame(0);
}

// The bar shows passing time, not real progress: each tick adds a fixed step up to a ceiling and
// plans the next one. The chain ends at the first tick after openFile has cleared m_parsing.
void DeviceScreen::tickParsing() {
    if (!m_parsing)
        return;
    m_parsingProgress = std::min(kParsingCeiling, m_parsingProgress + kParsingStep);
    m_uploader->setProgress(m_parsingProgress);
    m_flows.schedule(m_context.clock, kParsingTickMs, [this] { tickParsing(); });
}

// Picks an original frame and makes the original list the one that is previewed and sent. An index
// out of range changes nothing, so callers need not check it.
void DeviceScreen::chooseFrame(int index) {
    if (index < 0 || index >= frameCount())
        return;
    m_selected = index;
    m_showCropped = false;
    m_shownFrame = index;
    m_timeline->select(index);
    showFrame();
    refresh();
}

// The counterpart for the cropped list. It leaves m_selected alone, so the original choice is
// still there when the page goes back to the original frames.
void DeviceScreen::chooseCroppedFrame(int index) {
    if (index < 0 || index >= int(m_cropped.size()))
        return;
    m_selectedCropped = index;
    m_showCropped = true;
    m_shownFrame = index;
    m_croppedTimeline->select(index);
    showFrame();
    refresh();
}

// Draws m_shownFrame from whichever list is in use. During an animation that index runs ahead of
// the selected frame, which is why the two are kept apart. The second argument is true for
// original frames only.
void DeviceScreen::showFrame() {
    const auto& frames = m_showCropped ? m_cropped : m_gif.frames;
    if (m_shownFrame < 0 || m_shownFrame >= int(frames.size()))
        return;
    m_preview->setPicture(frames[std::size_t(m_shownFrame)], !m_showCropped);
}

// Starts or stops the preview animation; a GIF with a single frame does not start. Stopping goes
// back to the selected frame of the list in use: paused while frame 7 is showing with frame 2
// selected, the preview returns to frame 2.
void DeviceScreen::setAnimating(bool on) {
    m_animating = on && frameCount() > 1;
    // Each start or stop gets a new number, and a timer acts only if its own number is still
    // current. If run 3 is paused (4) and played again (5), the timer left from run 3 does
    // nothing, so two chains of ticks cannot run side by side.
    ++m_animationRun;
    if (m_animating) {
        const int run = m_animationRun;
        const int delay = screen::previewDelayMs(m_gif.delaysMs[std::size_t(m_shownFrame)]);
        m_flows.schedule(m_context.clock, delay, [this, run] {
            if (run == m_animationRun)
                tickAnimation();
        });
    } else if (m_selected || m_selectedCropped) {
        m_shownFrame = m_showCropped ? m_selectedCropped.value_or(0) : m_selected.value_or(0);
        showFrame();
    }
    refresh();
}

void DeviceScreen::tickAnimation() {
    if (!m_animating)
        return;
    // Wraps to the start after the last frame: with 12 frames, index 11 is followed by (11 + 1) %
    // 12 = 0. The delay below is then that of the frame now showing, so each one stays for its own
    // time.
    m_shownFrame = (m_shownFrame + 1) % frameCount();
    showFrame();
    const int run = m_animationRun;
    const int delay = screen::previewDelayMs(m_gif.delaysMs[std::size_t(m_shownFrame)]);
    m_flows.schedule(m_context.clock, delay, [this, run] {
        if (run == m_animationRun)
            tickAnimation();
    });
    refresh();
}

// Cuts the selected original frame with the box drawn in the preview and stores it at the same
// index of the cropped list. It starts from the original each time, so cropping a frame again
// replaces the earlier cut and does not cut it further.
void DeviceScreen::crop() {
    if (!m_spec || !m_selected || m_updating)
        return;
    const QSize screenSize(m_spec->size.width, m_spec->size.height);
    const int index = *m_selected;
    m_cropped[std::size_t(index)] =
        screen::cropFrame(m_gif.frames[std::size_t(index)], m_preview->cropBox(), screenSize);
    m_croppedTimeline->setThumbnail(
        index, m_cropped[std::size_t(index)].scaled(screen::kThumbnailSize, Qt::KeepAspectRatio,
                                                    Qt::SmoothTransformation));
    m_hasCropped = true;
    if (m_context.toasts)
        m_context.toasts->show(ToastKind::Success,
                               m_context.tr(QStringLiteral("messages.screenCropSuccess")));
    // The preview shows the cropped frame, and the cropped frames are what is sent.
    chooseCroppedFrame(index);
}

// Crops all frames with one centred box computed from the GIF's size; the box drawn in the preview
// is not used. Frames cropped by hand before are overwritten. Afterwards the cropped copy of the
// selected frame is shown, or the first one if none was selected.
void DeviceScreen::oneClickCrop() {
    if (!m_spec || frameCount() == 0 || m_updating)
        return;
    const QSize screenSize(m_spec->size.width, m_spec->size.height);
    const QRect box = screen::centredCropBox(m_gif.size, screenSize);
    std::vector<QImage> thumbnails;
    for (std::size_t i = 0; i < m_gif.frames.size(); ++i) {
        m_cropped[i] = screen::cropFrame(m_gif.frames[i], box, screenSize);
        thumbnails.push_back(m_cropped[i].scaled(screen::kThumbnailSize, Qt::KeepAspectRatio,
                                                 Qt::SmoothTransformation));
    }
    m_croppedTimeline->setThumbnails(thumbnails);
    m_hasCropped = true;
    if (m_context.toasts)
        m_context.toasts->show(ToastKind::Success,
                               m_context.tr(QStringLiteral("messages.screenCropSuccess")));
    chooseCroppedFrame(m_selected.value_or(0));
}

// Checking the button can emit toggled and call this method again, but the second call finds the
// button already checked, emits nothing and ends there.
void DeviceScreen::setTargetSlot(int slot) {
    m_targetSlot = slot;
    (slot == 0 ? m_slotFirst : m_slotSecond)->setChecked(true);
}

// The frame an upload starts from: the selected one of the list in use. Without a selection the
// cropped list falls back to 0, while the original list gives -1, which refresh treats as nothing
// to show.
int DeviceScreen::firstFrameToSend() const {
    if (m_showCropped)
        return m_selectedCropped.value_or(0);
    return m_selected.value_or(-1);
}

int DeviceScreen::framesToSendCount() const {
    if (!m_spec)
        return 0;
    return screen::framesToSend(frameCount(), firstFrameToSend(), m_spec->frameLimit).count;
}

// Converts the chosen run of frames in the background and then uploads it. From the moment
// m_updating is set, each way out has to lead to endUpdating, at once on failure or after a delay
// on success; on cancellation the destructor frees the menus instead.
QCoro::Task<void> DeviceScreen::send() {
    const screen::FrameSpan span =
        screen::framesToSend(frameCount(), firstFrameToSend(), m_spec ? m_spec->frameLimit : 0);
    // m_spec is read without a check further down, so the limit of zero passed for an unknown
    // display has to give an empty span and end here.
    if (span.count == 0 || m_updating)
        co_return;
    UiContext& context = m_context;
    setAnimating(false);
    m_updating = true;
    m_sentCount = span.count;
    m_progressIndex = -1;
    m_progressPercentValue = 0;
    context.session.config().setActiveMenuAndDisableOthers(kScreenMenu);
    refresh();
    // The run is copied out, so the background work owns its images and does not depend on the
    // page's lists. With first 4 and count 10 it takes indexes 4 to 13.
    const auto& source = m_showCropped ? m_cropped : m_gif.frames;
    std::vector<QImage> images(source.begin() + span.first,
                               source.begin() + span.first + span.count);
    const QSize screenSize(m_spec->size.width, m_spec->size.height);
    // The page counts slots from 0 and the displayer from 1, so the second button sends to slot 2.
    // setBootImage makes the same shift.
    const int slot = m_targetSlot + 1;
    auto convert = [images = std::move(images), screenSize] {
        return keyboardFrames(images, screenSize);
    };
    QCoro::Task<std::vector<Bytes>> converting = runInBackground(std::move(convert));
    auto converted = co_await m_flows.attempt(std::move(converting));
    if (converted.cancelled())
        co_return;
    if (!converted.ok()) {
        endUpdating();
        co_return;
    }
    ProgressCallback<DisplayerProgress> report = [this](const DisplayerProgress& progress) {
        onProgress(progress);
    };
    std::vector<Bytes> frames = std::move(*converted.value);
    QCoro::Task<void> upload =
        context.session.displayer().uploadAnimation(slot, std::move(frames), std::move(report));
    const auto written = co_await m_flows.attempt(std::move(upload));
    if (written.cancelled())
        co_return;
    if (!written.ok()) {
        // A refused start shows its toast from the "error" report; other failures end quietly.
        endUpdating();
        co_return;
    }
    // m_updating stays set during this delay, so the final progress remains visible and no new
    // upload can start until endUpdating has run.
    m_flows.schedule(context.clock, kUpdateEndDelayMs, [this] { endUpdating(); });
}

// Called for each report of the upload. The status "clearOld" turns the erasing notice on and any
// other status turns it off, so the first report after erasing removes the lasting toast.
void DeviceScreen::onProgress(const DisplayerProgress& progress) {
    const std::string& status = progress.updateStatus;
    m_progressIndex = progress.index;
    m_progressPercentValue = progress.percentage;
    if (status == "clearOld") {
        m_erasing = true;
        // Repeated "clearOld" reports must not stack toasts, so one is made only while none is
        // held.
        if (m_context.toasts && !m_eraseToast)
            m_eraseToast = m_context.toasts->lasting(
                ToastKind::Info,
                m_context.tr(QStringLiteral("messages.screenWaitingKeyboardErase")));
    } else {
        m_erasing = false;
        if (m_eraseToast)
            m_eraseToast->dismiss();
    }
    if (status == "error") {
        m_flows.schedule(m_context.clock, kFailureToastDelayMs, [this] {
            if (m_context.toasts)
                m_context.toasts->show(ToastKind::Error,
                                       m_context.tr(QStringLiteral("messages.screenUpdateFailed")));
        });
    }
    refresh();
}

// Undoes what send set up and enables the menus again. The check at the top makes a call outside
// an update harmless to menus that something else may have disabled.
void DeviceScreen::endUpdating() {
    if (!m_updating)
        return;
    m_updating = false;
    m_erasing = false;
    m_progressPercentValue = 0;
    if (m_eraseToast)
        m_eraseToast->dismiss();
    m_context.session.config().setAllEnabledMenu();
    refresh();
}

// Only reports the outcome: success and failure each show a toast, while a cancelled call ends
// silently. No member of the page changes, so no refresh is needed.
QCoro::Task<void> DeviceScreen::setBootImage(int slot) {
    UiContext& context = m_context;
    const auto set = co_await m_flows.attempt(context.session.displayer().setBootSlot(slot + 1));
    if (set.cancelled() || !context.toasts)
        co_return;
    if (set.ok())
        context.toasts->show(ToastKind::Success,
                             context.tr(QStringLiteral("messages.screenSetBootImageSuccess")));
    else
        context.toasts->showFailure(set.error);
}

// Sets texts, visibility and enabled states from the members and changes none of the page's own
// state, so it can be called any number of times. Code that changes a member shown here has to
// call it afterwards, as nothing else updates these widgets.
void DeviceScreen::refresh() {
    UiContext& context = m_context;
    const auto t = [&context](const char* key, const QVariantMap& args = {}) {
        return context.catalogue.translate(QStringLiteral("messages.") + QLatin1String(key), args);
    };
    // With fewer than two slots there is nothing to choose, so both the boot card and the slot row
    // disappear.
    const bool twoSlots = m_slots >= 2;
    m_bootCard->setVisible(twoSlots);
    m_slotRow->setVisible(twoSlots);
    m_notice->setVisible(!m_spec);
    m_notice->setText(t("screenUnknownDisplay"));
    m_uploader->selectButton()->setEnabled(m_spec && !m_updating && !m_parsing);
    for (QWidget* control : {static_cast<QWidget*>(m_setBoot), static_cast<QWidget*>(m_slotRow),
                             static_cast<QWidget*>(m_oneClick)})
        control->setEnabled(!m_updating);
    // Cropping needs an original frame on display; while a cropped one is shown the button is off,
    // and choosing a frame in the upper timeline turns it on again.
    m_crop->setEnabled(!m_updating && m_selected && !m_showCropped);

    const int total = frameCount();
    m_framesArea->setVisible(total > 0);
    const int current = m_shownFrame + 1;
    m_previewTitle->setText(
        t(m_showCropped ? "screenCutFramePreview" : "screenFramePreview",
          {{QStringLiteral("current"), current}, {QStringLiteral("total"), total}}));
    m_play->setText(t(m_animating ? "screenPauseAnimation" : "screenPlayAnimation"));
    m_play->setEnabled(total > 1);
    m_timelineTitle->setText(t("screenGifFrameTimeline", {{QStringLiteral("total"), total}}));
    m_croppedTitle->setText(
        t("screenCroppedGifFrameTimeline", {{QStringLiteral("total"), int(m_cropped.size())}}));
    m_croppedTitle->setVisible(m_hasCropped);
    m_croppedTimeline->setVisible(m_hasCropped);

    const int first = firstFrameToSend();
    const int count = framesToSendCount();
    m_followingFrames->setVisible(first >= 0 && count > 0);
    // Frame numbers are shown from 1 with both ends included: first 4 and count 10 give "5 – 14".
    // With no frames the old text stays, but the label is hidden.
    if (count > 0)
        m_followingFrames->setText(t("screenUpdateFollowingFrames") + QLatin1Char(' ') +
                                   QString::number(first + 1) + QStringLiteral(" – ") +
                                   QString::number(first + count));
    m_maxFrames->setText(t("screenMaxFramesSupported",
                           {{QStringLiteral("maxFrames"), m_spec ? m_spec->frameLimit : 0}}));
    m_progressBox->setVisible(m_updating);
    // The reported index starts at 0, so index 4 of 10 shows as 5. Before the first report it is
    // -1, which shows as 0, and the clamp keeps the number from passing the total.
    const int shownIndex = std::clamp(m_progressIndex + 1, 0, m_sentCount);
    m_progressText->setText(t("screenUpdateProgress", {{QStringLiteral("current"), shownIndex},
                                                       {QStringLiteral("total"), m_sentCount}}));
    m_progressPercent->setText(
        t("screenUpdateProgressPercent", {{QStringLiteral("percent"), m_progressPercentValue}}));
    m_progressBar->setValue(m_progressPercentValue);
    m_eraseText->setVisible(m_erasing);
    m_eraseText->setText(t("screenWaitingKeyboardErase"));
    m_send->setText(t(m_updating ? "screenUpdating" : "screenUpdateImageToKeyboard"));
    m_send->setEnabled(!m_updating && count > 0);
    // Without a selected frame first is -1, so the number shown becomes 0, and the part about the
    // frame count is left empty when nothing can be sent.
    m_help->setText(
        t("screenHelpText",
          {{QStringLiteral("currentFrame"), std::max(first + 1, 0)},
           {QStringLiteral("frameCount"),
            count > 0 ? t("screenTotalFrames", {{QStringLiteral("count"), count}}) : QString()}}));
}

} // namespace vantrel::ui
