#include "ui/screen/loaded_gif.h"

#include "features/media/gif_layout.h"
#include "features/media/gif_reader.h"
#include "features/media/screen_frames.h"

#include <QMimeDatabase>

namespace vantrel::ui::screen {

namespace {
// Browsers show delays below 20 ms as 100 ms; the preview does the same.
constexpr int kShortestDelayMs = 20;
} // namespace

bool isGifFile(const QString& path) {
    // By content: a GIF under another name is taken, another file named .gif is not.
    return QMimeDatabase()
        .mimeTypeForFile(path, QMimeDatabase::MatchContent)
        .inherits(QStringLiteral("image/gif"));
}

int previewDelayMs(int fileDelayMs) {
    return fileDelayMs < kShortestDelayMs ? kDefaultFrameDelayMs : fileDelayMs;
}

LoadedGif loadGifForScreen(const QString& path, QSize screen) {
    const QByteArray bytes = media::readGifBytes(path);
    const media::GifAnimation animation = media::decodeGif(bytes, [screen](QSize canvas) {
        if (!media::gifSizeFits(canvas.width(), canvas.height(), screen.width(), screen.height()))
            throw GifSizeRefused{canvas};
    });
    LoadedGif gif;
    gif.size = QSize(animation.width, animation.height);
    gif.frames = animation.frames;
    gif.delaysMs = media::scanGifLayout(bytes).frameDelaysMs;
    gif.delaysMs.resize(gif.frames.size(), 0);
    gif.thumbnails.reserve(gif.frames.size());
    for (const QImage& frame : gif.frames)
        gif.thumbnails.push_back(
            frame.scaled(kThumbnailSize, Qt::KeepAspectRatio, Qt::SmoothTransformation));
    return gif;
}

} // namespace vantrel::ui::screen
