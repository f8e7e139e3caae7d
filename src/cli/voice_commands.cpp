// voice …: clips stored on a keyboard with speakers, playing them, and the keys that play them.
// Clips keep the keyboard's own numbers (0 to the highest clip number it reports).

#include "cli/cli_errors.h"
#include "cli/cli_parsing.h"
#include "cli/cli_session.h"
#include "cli/command_registry.h"
#include "cli/input_files.h"
#include "cli/progress_bar.h"
#include "device/printable_text.h"
#include "features/media/audio_converter.h"
#include "features/media/audio_file_check.h"
#include "features/voice/voice_store.h"
#include "protocol/error.h"
#include "protocol/voice_protocol.h"

#include <QFileInfo>
#include <QJsonArray>
#include <QJsonObject>

namespace vantrel::cli {

namespace {

// Bounds a clip number before the keyboard has said how many it holds; uploadCommand checks again
// against the keyboard itself. deleteCommand also derives its argument limit from this value.
constexpr int kMaxClipNumber = 255;

// The second argument is the name parseInteger gets for the value: play and delete take the number
// as a plain argument and keep the default, upload and map pass --slot because theirs comes from
// that option.
int parseClip(const QString& text, const QString& what = QStringLiteral("clip number")) {
    return parseInteger(text, what, 0, kMaxClipNumber);
}

// Shared by play and map, so both take the same range. Zero is a valid volume, which is why the
// callers test whether the option is present and not whether its value is zero.
int parseVolume(const QString& text) {
    return parseInteger(text, QStringLiteral("--volume"), 0, voiceProtocol::kMaxVolume);
}

// Takes two reads, the speaker parameters and then the speaker positions, and both must succeed
// before anything is printed. The JSON form returns early and keeps rows and columns as plain
// numbers; the text form passes them through formatPosition.
QCoro::Task<int> paramsCommand(CliContext& ctx) {
    CommandArgs(ctx.args, {}).requireCount(0, 0);
    VoiceStore voice(ctx.session.sdk());
    const VoiceParams params = co_await voice.readSpeakers();
    const TrumpetPositions at = co_await voice.readSpeakerPositions();
    if (ctx.out.json()) {
        ctx.out.json(
            QJsonObject{{"trumpetCount", params.trumpetCount},
                        {"samplingDepth", params.samplingDepth},
                        {"samplingRate", params.samplingRate},
                        {"maxKeyCount", params.maxKeyCount},
                        {"currentKeyVoiceCount", params.currentKeyVoiceCount},
                        {"maxVoiceIndex", params.maxVoiceIndex},
                        {"playDepth", params.playDepth},
                        {"trumpets", QJsonArray{QJsonObject{{"row", at.row1}, {"col", at.col1}},
                                                QJsonObject{{"row", at.row2}, {"col", at.col2}}}}});
        co_return kExitOk;
    }
    ctx.out.line(QStringLiteral("Speakers:      %1 (at %2 and %3)")
                     .arg(params.trumpetCount)
                     .arg(formatPosition(at.row1, at.col1), formatPosition(at.row2, at.col2)));
    ctx.out.line(QStringLiteral("Clip format:   %1 Hz, %2 bits, mono")
                     .arg(params.samplingRate)
                     .arg(params.samplingDepth));
    // The range includes both ends: a highest number of 15 prints 0-15, which is 16 clips.
    ctx.out.line(QStringLiteral("Clip numbers:  0-%1").arg(params.maxVoiceIndex));
    ctx.out.line(QStringLiteral("Key mappings:  %1 of %2")
                     .arg(params.currentKeyVoiceCount)
                     .arg(params.maxKeyCount));
    ctx.out.line(QStringLiteral("Play depth:    %1").arg(params.playDepth));
    co_return kExitOk;
}

// Reads all clips first and prints afterwards, so a failed read leaves no partial list on the
// output.
QCoro::Task<int> listCommand(CliContext& ctx) {
    CommandArgs(ctx.args, {}).requireCount(0, 0);
    VoiceStore voice(ctx.session.sdk());
    // A clip that cannot be read makes the list incomplete: that is a failure here.
    const auto clips = co_await voice.readClips(VoiceController::UnreadEntries::Fail);
    if (ctx.out.json()) {
        // With no clips this stays an empty array, so a script gets valid JSON where a person gets
        // a sentence.
        QJsonArray array;
        for (const auto& clip : clips)
            array.append(QJsonObject{{"number", clip.number},
                                     {"fileName", QString::fromStdString(clip.fileName)},
                                     {"size", qint64(clip.size)},
                                     {"sampleRate", clip.sampleRate},
                                     {"bitDepth", clip.bitDepth},
                                     {"channels", clip.channels},
                                     {"seconds", voice.clipSeconds(clip.size)}});
        ctx.out.json(array);
        co_return kExitOk;
    }
    if (clips.empty())
        ctx.out.line(QStringLiteral("No clips stored."));
    // Numbers and sizes are right-aligned; the negative width pads the name on its right to 36
    // characters. The widths are minimums, so a longer name is not cut but pushes its own row out
    // of line.
    for (const auto& clip : clips)
        ctx.out.line(QStringLiteral("%1  %2  %3 bytes  %4 s")
                         .arg(clip.number, 3)
                         .arg(printable(clip.fileName), -36)
                         .arg(clip.size, 8)
                         .arg(voice.clipSeconds(clip.size), 0, 'f', 2));
    co_return kExitOk;
}

// Checks run from the cheapest to the dearest: arguments, the file, the keyboard's limits, then
// the conversion. The clip is sent only when all of them have passed, so a refusal on the way
// uploads nothing.
QCoro::Task<int> uploadCommand(CliContext& ctx) {
    const CommandArgs args(ctx.args, {"--slot"});
    args.requireCount(1, 1);
    const QString path = args.at(0);
    const int number = parseClip(args.required("--slot"), QStringLiteral("--slot"));
    requireFile(path);
    // Keeps the check's message but changes its type, so an unsuitable file is reported as a bad
    // file whatever kind of Error the check raised. Exceptions of other types pass through
    // unchanged.
    try {
        media::checkAudioFile(path);
    } catch (const Error& e) {
        throw BadFileError(e.text());
    }

    VoiceStore voice(ctx.session.sdk());
    // Needed before the next two steps: it asks the keyboard for its limits and supplies the rate
    // and depth that the conversion must produce.
    const VoiceParams params = co_await voice.readSpeakers();
    // parseClip has only held the number to 0-255. This asks the store, and comes before the
    // conversion so that a refused number costs no conversion work.
    voice.requireClipNumber(number);
    // Converted to the keyboard's own rate and depth before anything is sent.
    const QByteArray wav = convertAudioFile(path, params.samplingRate, params.samplingDepth);
    // Only the last part of the path is stored: sounds/beep.mp3 becomes beep.mp3. The extension
    // stays as it was, although the bytes sent are the converted ones.
    const std::string fileName = QFileInfo(path).fileName().toStdString();

    // Draws on ctx.err, apart from the result that goes to ctx.out.
    ProgressBar bar(ctx.err, ctx.out.json());
    // Named objects rather than temporaries: GCC 12 mishandles temporaries inside co_await.
    VoiceUpload upload{number, fileName, Bytes(wav.begin(), wav.end())};
    // Holds the bar by reference, so the bar must outlive the upload; awaiting uploadClip in this
    // same function ensures that. A status other than these three leaves the bar where it was.
    ProgressCallback<UploadProgress> progress = [&bar](const UploadProgress& p) {
        if (p.updateStatus == "start" || p.updateStatus == "sending" || p.updateStatus == "done")
            bar.update(QStringLiteral("uploading"), p.percentage);
    };
    // Both objects are moved from and must not be used below; the result is therefore built from
    // number, fileName and wav.
    co_await voice.uploadClip(std::move(upload), std::move(progress));
    bar.finish();

    // Counted from the converted data, not from the size of the file the user named.
    const double seconds = voice.clipSeconds(static_cast<std::uint32_t>(wav.size()));
    ctx.out.result(QJsonObject{{"number", number},
                               {"fileName", QString::fromStdString(fileName)},
                               {"size", qint64(wav.size())},
                               {"sampleRate", params.samplingRate},
                               {"bitDepth", params.samplingDepth},
                               {"seconds", seconds}},
                   QStringLiteral("Stored clip %1 (%2, %3 bytes, %4 s at %5 Hz, %6 bits).")
                       .arg(number)
                       .arg(QString::fromStdString(fileName))
                       .arg(wav.size())
                       .arg(seconds, 0, 'f', 2)
                       .arg(params.samplingRate)
                       .arg(params.samplingDepth));
    co_return kExitOk;
}

// Volume is optional all the way through: without the option playClip gets no value and decides
// for itself, and the answer then names no volume in either form.
QCoro::Task<int> playCommand(CliContext& ctx) {
    const CommandArgs args(ctx.args, {"--volume"});
    args.requireCount(1, 1);
    const int number = parseClip(args.at(0));
    // The value is read only after has() has confirmed the option, because dereferencing an empty
    // optional is undefined. An explicit 0 stays distinct from no volume at all.
    const std::optional<int> volume = args.has("--volume")
                                          ? std::optional<int>(parseVolume(*args.value("--volume")))
                                          : std::nullopt;
    VoiceStore voice(ctx.session.sdk());
    co_await voice.playClip(number, volume);
    QJsonObject json{{"playing", number}};
    if (volume)
        json.insert("volume", *volume);
    ctx.out.result(json,
                   volume ? QStringLiteral("Playing clip %1 at volume %2.").arg(number).arg(*volume)
                          : QStringLiteral("Playing clip %1.").arg(number));
    co_return kExitOk;
}

// Deletes one clip after another in the order given. A number given twice is also sent twice, as
// the list is not reduced to distinct values.
QCoro::Task<int> deleteCommand(CliContext& ctx) {
    const CommandArgs args(ctx.args, {});
    // At least one number is required and at most 255 + 1 = 256, one for each number from 0 to
    // 255.
    args.requireCount(1, kMaxClipNumber + 1);
    std::vector<int> numbers;
    // All numbers are parsed before the first deletion, so "3 4 x" is refused with clips 3 and 4
    // still in place.
    for (int i = 0; i < args.count(); ++i)
        numbers.push_back(parseClip(args.at(i)));
    VoiceStore voice(ctx.session.sdk());
    QJsonArray deleted;
    for (int number : numbers) {
        co_await voice.deleteClip(number);
        deleted.append(number);
        // Text is written after each deletion, so if the third of three clips fails, the first two
        // are already reported. JSON has to be one document and is written only when all have
        // succeeded.
        if (!ctx.out.json())
            ctx.out.line(QStringLiteral("Deleted clip %1.").arg(number));
    }
    if (ctx.out.json())
        ctx.out.json(QJsonObject{{"deleted", deleted}});
    co_return kExitOk;
}

QCoro::Task<int> mapCommand(CliContext& ctx) {
    const CommandArgs args(ctx.args, {"--slot", "--volume"});
    args.requireCount(1, 1);
    const int keyCode = parseKeyCode(args.at(0));
    const int number = parseClip(args.required("--slot"), QStringLiteral("--slot"));
    // Unlike play, map settles the default here, so mapKey always gets a number and the answer can
    // always show the volume in use.
    const int volume = args.has("--volume") ? parseVolume(*args.value("--volume"))
                                            : VoiceController::kDefaultVolume;
    VoiceStore voice(ctx.session.sdk());
    co_await voice.mapKey(keyCode, number, volume);
    // JSON keeps the key code as a number for scripts, while the text shows it through
    // formatKeyCode.
    ctx.out.result(QJsonObject{{"keyCode", keyCode}, {"voiceNumber", number}, {"volume", volume}},
                   QStringLiteral("Key %1 plays clip %2 at volume %3.")
                       .arg(formatKeyCode(keyCode))
                       .arg(number)
                       .arg(volume));
    co_return kExitOk;
}

// Needs only the key. The mapping is not read first, so the answer cannot say which clip the key
// used to play.
QCoro::Task<int> unmapCommand(CliContext& ctx) {
    const CommandArgs args(ctx.args, {});
    args.requireCount(1, 1);
    const int keyCode = parseKeyCode(args.at(0));
    VoiceStore voice(ctx.session.sdk());
    co_await voice.unmapKey(keyCode);
    ctx.out.result(QJsonObject{{"unmapped", keyCode}},
                   QStringLiteral("Key %1 plays no clip now.").arg(formatKeyCode(keyCode)));
    co_return kExitOk;
}

// Follows the same pattern as listCommand: one complete read, then either a JSON array, empty if
// nothing is mapped, or aligned text lines.
QCoro::Task<int> mappingsCommand(CliContext& ctx) {
    CommandArgs(ctx.args, {}).requireCount(0, 0);
    VoiceStore voice(ctx.session.sdk());
    const auto mappings = co_await voice.readKeyMappings();
    if (ctx.out.json()) {
        QJsonArray array;
        for (const auto& m : mappings)
            array.append(QJsonObject{
                {"keyCode", m.keyCode}, {"voiceNumber", m.voiceNumber}, {"volume", m.volume}});
        ctx.out.json(array);
        co_return kExitOk;
    }
    if (mappings.empty())
        ctx.out.line(QStringLiteral("No key plays a clip."));
    for (const auto& m : mappings)
        ctx.out.line(QStringLiteral("%1  clip %2  volume %3")
                         .arg(formatKeyCode(m.keyCode))
                         .arg(m.voiceNumber, 3)
                         .arg(m.volume, 3));
    co_return kExitOk;
}

} // namespace

void registerVoiceCommands(CommandRegistry& registry) {
    // Fills in what the voice commands share, so each entry below gives only its name, synopsis,
    // summary and handler. The strings are read as Latin-1: keep them to plain ASCII, because a
    // UTF-8 character outside it would come out as several wrong ones.
    const auto add = [&registry](const char* name, const char* synopsis, const char* summary,
                                 CommandHandler run) {
        registry.add({QString::fromLatin1(name), QString::fromLatin1(synopsis),
                      QString::fromLatin1(summary), true, std::move(run)});
    };
    add("voice params", "", "Show the speakers, the clip format and the clip and key limits.",
        paramsCommand);
    add("voice list", "", "List the stored clips.", listCommand);
    add("voice upload", "FILE --slot N",
        "Convert a WAV, MP3, AAC or M4A file to the keyboard's format and store it as clip N.",
        uploadCommand);
    add("voice play", "N [--volume V]", "Play clip N, at volume V (0-100) if given.", playCommand);
    add("voice delete", "N...", "Delete the clips numbered N.", deleteCommand);
    // The range and the default are written out by hand here. They must be changed together with
    // voiceProtocol::kMaxVolume and VoiceController::kDefaultVolume, and the range in the play
    // entry with them.
    add("voice map", "KEYCODE --slot N [--volume V]",
        "Play clip N when the key KEYCODE is pressed (volume 0-100, default 80).", mapCommand);
    add("voice unmap", "KEYCODE", "Stop the key KEYCODE playing a clip.", unmapCommand);
    add("voice mappings", "", "List the keys that play clips.", mappingsCommand);
}

} // namespace vantrel::cli
