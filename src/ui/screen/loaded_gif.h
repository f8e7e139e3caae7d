#pragma once

// A GIF read for the screen page, off the window's thread: its composed frames (lossless), each
// frame's delay for the preview's animation, and a thumbnail per frame for the timeline.

#include <QImage>
#include <QSize>
#include <QString>
#include <vector>

namespace vantrel::ui::screen {

struct LoadedGif {
    QSize size;
    std::vector<QImage> frames;
    std::vector<int> delaysMs;
    std::vector<QImage> thumbnails;
};

inline constexpr QSize kThumbnailSize{96, 54};

// Whether a file is taken at all: its type, by its content, is "image/gif".
bool isGifFile(const QString& path);

// Thrown for a GIF whose size the screen does not take (see media::gifSizeFits).
struct GifSizeRefused {
    QSize gif;
};

// Reads the file. A GIF whose size the screen does not take throws GifSizeRefused before any
// frame is decoded; one that cannot be read fails with vantrel::Error; a GIF without frames
// gives no frames.
LoadedGif loadGifForScreen(const QString& path, QSize screen);

// The longest a frame is shown in the preview's animation, and what a delay of 0 stands for.
inline constexpr int kDefaultFrameDelayMs = 100;
int previewDelayMs(int fileDelayMs);

} // namespace vantrel::ui::screen
