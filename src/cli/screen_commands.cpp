// screen info, screen upload, screen boot: the keyboard's small screen and its animations.
// Slots and frames are counted from 1, as the user sees them.

#include "cli/cli_errors.h"
#include "cli/cli_parsing.h"
#include "cli/cli_session.h"
#include "cli/command_registry.h"
#include "cli/input_files.h"
#include "cli/progress_bar.h"
#include "features/media/screen_frames.h"
#include "features/screen/displayer_store.h"
#include "protocol/displayer_protocol.h"
#include "protocol/error.h"

#include <QFileInfo>
#include <QJsonObject>
#include <QMimeDatabase>

namespace vantrel::cli {

namespace {

namespace dp = displayerProtocol;

constexpr int kMaxSlotNumber = 255;
constexpr int kMaxFrameNumber = 0xFFFF;

// Reads the screen's description once and prints it. Size and limit are worked out from the
// display type before it is known whether there is a screen, but are shown only if there is one.
QCoro::Task<int> infoCommand(CliContext& ctx) {
    CommandArgs(ctx.args, {}).requireCount(0, 0);
    DisplayerStore screen(ctx.session.sdk());
    co_await screen.getDisplayerInfo();
    const DisplayerInfo& info = screen.displayerInfo();
    // Empty for a display type whose size is not known; the JSON then has no width and height, and
    // the text says so.
    const auto size = dp::screenSize(info.displayerType);
    const int limit = dp::frameLimit(info.displayerType, info.gifNum);
    if (ctx.out.json()) {
        QJsonObject json{{"hasDisplay", info.hasDisplay}};
        // Without a screen the JSON holds hasDisplay alone, so readers must test it before they
        // look for the other fields.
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

// Goes from cheap checks to costly ones: arguments, file type, screen and slot, then decoding. The
// upload, the only step that writes, comes last, so every earlier refusal leaves the slot as it
// was.
QCoro::Task<int> uploadCommand(CliContext& ctx) {
    const CommandArgs args(ctx.args, {"--slot", "--start"});
    args.requireCount(1, 1);
    const QString path = args.at(0);
    // The default goes through the same parser as a typed value. 255 is only the outer limit;
    // requireSlot checks the number again once the screen has been read.
    const int slot = parseInteger(args.value("--slot").value_or(QStringLiteral("1")),
                                  QStringLiteral("--slot"), 1, kMaxSlotNumber);
    const int start = parseInteger(args.value("--start").value_or(QStringLiteral("1")),
                                   QStringLiteral("--start"), 1, kMaxFrameNumber);
    requireFile(path);
    if (!QMimeDatabase().mimeTypeForFile(path).inherits(QStringLiteral("image/gif")))
        throw BadFileError(path.toStdString() + " is not a GIF file");

    DisplayerStore screen(ctx.session.sdk());
    // Gives the size that frames are decoded for and the number a slot can hold, so it has to come
    // before both requireSlot and the decoder.
    const ScreenSpec spec = co_await screen.readScreen();
    screen.requireSlot(slot);
    // Only the frames that go to the keyboard are decoded (those before them are composed too,
    // since each builds on the one before).
    media::ScreenFrames gif;
    // The range counts from 0 while --start counts from 1. With --start 3 and a limit of 10 it is
    // {2, 10}: frames 3 to 12, or fewer if the GIF ends earlier.
    try {
        gif = media::readGifFrames(path, spec.size.width, spec.size.height,
                                   media::GifFrameRange{start - 1, spec.frameLimit});
    } catch (const Error& e) {
        throw BadFileError(e.text()); // a GIF this screen cannot take: nothing was written
    }
    // Counts the frames of the whole GIF and not just the decoded ones, so --start can be compared
    // with it.
    const int frameCount = gif.totalFrames;
    // Tested before the start position, since an empty GIF would otherwise be reported as a
    // --start past the last frame.
    if (frameCount == 0)
        throw BadFileError(path.toStdString() + " has no frames");
    // From here on start names a frame that exists, which frames.front() below depends on.
    if (start > frameCount)
        throw BadFileError(path.toStdString() + " has " + std::to_string(frameCount) +
                           " frame(s): --start " + std::to_string(start) + " is past the last one");

    std::vector<Bytes> frames;
    frames.reserve(gif.frames.size());
    // Each decoded frame is released as soon as it has been copied, so a long animation is not
    // held in memory twice.
    for (QByteArray& bytes : gif.frames) {
        frames.emplace_back(bytes.begin(), bytes.end());
        bytes.clear();
    }
    // Count and frame size are read here because frames is moved into the upload and cannot be
    // asked afterwards.
    const int count = static_cast<int>(frames.size());
    const auto frameBytes = static_cast<std::uint32_t>(frames.front().size());
    ProgressBar bar(ctx.err, ctx.out.json());
    // The callback is a named object: GCC 12 mishandles temporaries inside co_await.
    ProgressCallback<DisplayerProgress> progress = [&bar, count, slot](const DisplayerProgress& p) {
        // Erasing has no percentage of its own and shows as 0. Frame indexes start at 0, so index
        // 0 of 12 reads "frame 1/12". Other statuses leave the bar as it is.
        if (p.updateStatus == "clearOld")
            bar.update(QStringLiteral("erasing slot %1").arg(slot), 0);
        else if (p.updateStatus == "isWriting" || p.updateStatus == "EndWrite")
            bar.update(QStringLiteral("frame %1/%2").arg(p.index + 1).arg(count), p.percentage);
    };
    // The callback refers to bar, which lives in this coroutine until the upload has ended.
    co_await screen.uploadAnimation(slot, std::move(frames), std::move(progress));
    // Ends the bar's line before the result is printed, so the two do not share a line on a
    // terminal.
    bar.finish();

    // Reports the frames actually sent: start 3 and count 10 read as frames 3-12, next to the
    // GIF's own total.
    ctx.out.result(QJsonObject{{"slot", slot},
                               {"firstFrame", start},
                               {"frames", count},
                               {"gifFrames", frameCount},
                               {"width", spec.size.width},
                               {"height", spec.size.height},
                               {"frameBytes", qint64(frameBytes)}},
                   QStringLiteral("Wrote frames %1-%2 of %3 (%4 x %5) to slot %6.")
                       .arg(start)
                       .arg(start + count - 1)
                       .arg(frameCount)
                       .arg(spec.size.width)
                       .arg(spec.size.height)
                       .arg(slot));
    co_return kExitOk;
}

QCoro::Task<int> bootCommand(CliContext& ctx) {
    const CommandArgs args(ctx.args, {});
    args.requireCount(1, 1);
    const int slot = parseInteger(args.at(0), QStringLiteral("slot"), 1, kMaxSlotNumber);
    DisplayerStore screen(ctx.session.sdk());
    // The returned description is not needed here. The read comes first, as in the upload, so the
    // store knows the screen before it is given a slot.
    co_await screen.readScreen();
    co_await screen.setBootSlot(slot);
    ctx.out.result(QJsonObject{{"bootSlot", slot}},
                   QStringLiteral("Slot %1 is now the boot image.").arg(slot));
    co_return kExitOk;
}

} // namespace

void registerScreenCommands(CommandRegistry& registry) {
    // None of the three handlers connects by itself, so all are registered with needsKeyboard
    // true. For upload this means that the keyboard is needed even to learn that the file is not a
    // GIF.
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
