// screen info, screen upload, screen boot: the keyboard's small screen and its animations.
// Slots and frames are counted from 1, as the user sees them.

#include "cli/cli_errors.h"
#include "cli/cli_parsing.h"
#include "cli/cli_session.h"
#include "cli/command_registry.h"
#include "cli/progress_bar.h"
#include "features/media/gif_reader.h"
#include "features/media/screen_frames.h"
#include "protocol/displayer_protocol.h"
#include "protocol/error.h"

#include <QFileInfo>
#include <QJsonObject>
#include <QMimeDatabase>

#include <algorithm>

namespace vantrel::cli {

namespace {

namespace dp = displayerProtocol;

constexpr int kMaxSlotNumber = 255;
constexpr int kMaxFrameNumber = 0xFFFF;

struct Screen {
    DisplayerInfo info;
    ScreenSize size;
    int frameLimit = 0;
};

// The keyboard's screen; fails when it has none or one of a size this program does not know.
QCoro::Task<Screen> readScreen(DeviceSdk& sdk) {
    const DisplayerInfo info = co_await sdk.displayerController().getDisplayerInfo();
    if (!info.hasDisplay)
        throw Error("This keyboard has no screen.");
    const auto size = dp::screenSize(info.displayerType);
    if (!size)
        throw Error(ErrorKind::BadAnswer,
                    "Unknown screen (display type " + std::to_string(info.displayerType) + ").");
    co_return Screen{info, *size, dp::frameLimit(info.displayerType, info.gifNum)};
}

void requireSlot(int slot, const Screen& screen) {
    if (slot > screen.info.gifNum)
        throw UsageError("this keyboard has " + std::to_string(screen.info.gifNum) +
                         " image slot(s); there is no slot " + std::to_string(slot));
}

QCoro::Task<int> infoCommand(CliContext& ctx) {
    CommandArgs(ctx.args, {}).requireCount(0, 0);
    const DisplayerInfo info = co_await ctx.session.sdk().displayerController().getDisplayerInfo();
    const auto size = dp::screenSize(info.displayerType);
    const int limit = dp::frameLimit(info.displayerType, info.gifNum);
    if (ctx.out.json()) {
        QJsonObject json{{"hasDisplay", info.hasDisplay}};
        if (info.hasDisplay) {
            json.insert("displayerType", info.displayerType);
            json.insert("gifNum", info.gifNum);
            json.insert("frameLimit", limit);
            if (size) {
                json.insert("width", size->width);
                json.insert("height", size->height);
            }
        }
        ctx.out.json(json);
        co_return kExitOk;
    }
    if (!info.hasDisplay) {
        ctx.out.line(QStringLiteral("This keyboard has no screen."));
        co_return kExitOk;
    }
    ctx.out.line(size ? QStringLiteral("Screen:          %1 x %2 pixels (display type %3)")
                            .arg(size->width)
                            .arg(size->height)
                            .arg(info.displayerType)
                      : QStringLiteral("Screen:          unknown size (display type %1)")
                            .arg(info.displayerType));
    ctx.out.line(QStringLiteral("Image slots:     %1").arg(info.gifNum));
    ctx.out.line(QStringLiteral("Frames per slot: up to %1").arg(limit));
    co_return kExitOk;
}

// The GIF's frames from `first` (counted from 0) on, at most `limit`, as keyboard bytes.
std::vector<Bytes> framesToSend(const media::GifAnimation& gif, int first, int limit,
                                const ScreenSize& screen) {
    std::vector<Bytes> frames;
    const int end = std::min<int>(static_cast<int>(gif.frames.size()), first + limit);
    for (int k = first; k < end; ++k) {
        const QByteArray bytes = media::frameToKeyboardBytes(
            gif.frames[static_cast<std::size_t>(k)], screen.width, screen.height);
        frames.emplace_back(bytes.begin(), bytes.end());
    }
    return frames;
}

QCoro::Task<int> uploadCommand(CliContext& ctx) {
    const CommandArgs args(ctx.args, {"--slot", "--start"});
    args.requireCount(1, 1);
    const QString path = args.at(0);
    const int slot = parseInteger(args.value("--slot").value_or(QStringLiteral("1")),
                                  QStringLiteral("--slot"), 1, kMaxSlotNumber);
    const int start = parseInteger(args.value("--start").value_or(QStringLiteral("1")),
                                   QStringLiteral("--start"), 1, kMaxFrameNumber);
    if (!QFileInfo(path).isFile())
        throw UsageError("no such file: " + path.toStdString());
    if (!QMimeDatabase().mimeTypeForFile(path).inherits(QStringLiteral("image/gif")))
        throw UsageError(path.toStdString() + " is not a GIF file");

    const Screen screen = co_await readScreen(ctx.session.sdk());
    requireSlot(slot, screen);
    media::GifAnimation gif;
    try {
        gif = media::readGifFile(path, [&screen](QSize size) {
            media::checkGifSize(size.width(), size.height(), screen.size.width, screen.size.height);
        });
    } catch (const Error& e) {
        throw UsageError(e.text()); // a GIF this screen cannot take: nothing was sent
    }
    const int frameCount = static_cast<int>(gif.frames.size());
    if (frameCount == 0)
        throw UsageError(path.toStdString() + " has no frames");
    if (start > frameCount)
        throw UsageError("--start " + std::to_string(start) + " is past the last frame (" +
                         std::to_string(frameCount) + ")");

    const std::vector<Bytes> frames = framesToSend(gif, start - 1, screen.frameLimit, screen.size);
    const int count = static_cast<int>(frames.size());
    const auto frameBytes = static_cast<std::uint32_t>(frames.front().size());
    ProgressBar bar(ctx.err, ctx.out.json());
    // The callback is a named object: GCC 12 mishandles temporaries inside co_await.
    ProgressCallback<DisplayerProgress> progress = [&bar, count, slot](const DisplayerProgress& p) {
        if (p.updateStatus == "clearOld")
            bar.update(QStringLiteral("erasing slot %1").arg(slot), 0);
        else if (p.updateStatus == "isWriting" || p.updateStatus == "EndWrite")
            bar.update(QStringLiteral("frame %1/%2").arg(p.index + 1).arg(count), p.percentage);
    };
    const bool written = co_await ctx.session.sdk().displayerController().updateDisplayerGIF(
        slot - 1, count, frameBytes, frames, std::move(progress));
    bar.finish();
    if (!written)
        throw Error(ErrorKind::Refused, "The keyboard refused the animation (" +
                                            std::to_string(count) + " frames for slot " +
                                            std::to_string(slot) + ").");

    ctx.out.result(QJsonObject{{"slot", slot},
                               {"firstFrame", start},
                               {"frames", count},
                               {"gifFrames", frameCount},
                               {"width", screen.size.width},
                               {"height", screen.size.height},
                               {"frameBytes", qint64(frameBytes)}},
                   QStringLiteral("Wrote frames %1-%2 of %3 (%4 x %5) to slot %6.")
                       .arg(start)
                       .arg(start + count - 1)
                       .arg(frameCount)
                       .arg(screen.size.width)
                       .arg(screen.size.height)
                       .arg(slot));
    co_return kExitOk;
}

QCoro::Task<int> bootCommand(CliContext& ctx) {
    const CommandArgs args(ctx.args, {});
    args.requireCount(1, 1);
    const int slot = parseInteger(args.at(0), QStringLiteral("slot"), 1, kMaxSlotNumber);
    const Screen screen = co_await readScreen(ctx.session.sdk());
    requireSlot(slot, screen);
    co_await ctx.session.sdk().displayerController().setDisplayerBoot(slot - 1);
    ctx.out.result(QJsonObject{{"bootSlot", slot}},
                   QStringLiteral("Slot %1 is now the boot image.").arg(slot));
    co_return kExitOk;
}

} // namespace

void registerScreenCommands(CommandRegistry& registry) {
    registry.add({QStringLiteral("screen info"),
                  {},
                  QStringLiteral("Show the screen's size, image slots and frame limit."),
                  true,
                  infoCommand});
    registry.add({QStringLiteral("screen upload"),
                  QStringLiteral("FILE.gif [--slot N] [--start FRAME]"),
                  QStringLiteral("Write an animated GIF to an image slot (default 1), from frame "
                                 "FRAME (default 1) on, as many frames as the slot holds."),
                  true, uploadCommand});
    registry.add({QStringLiteral("screen boot"), QStringLiteral("SLOT"),
                  QStringLiteral("Play the animation of image slot SLOT at start-up."), true,
                  bootCommand});
}

} // namespace vantrel::cli
