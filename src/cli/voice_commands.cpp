// voice …: clips stored on a keyboard with speakers, playing them, and the keys that play them.
// Clips keep the keyboard's own numbers (0 to the highest clip number it reports).

#include "cli/cli_errors.h"
#include "cli/cli_parsing.h"
#include "cli/cli_session.h"
#include "cli/command_registry.h"
#include "cli/progress_bar.h"
#include "features/media/audio_converter.h"
#include "features/media/audio_file_check.h"
#include "protocol/enums.h"
#include "protocol/error.h"
#include "protocol/voice_protocol.h"

#include <QFileInfo>
#include <QJsonArray>
#include <QJsonObject>

namespace vantrel::cli {

namespace {

constexpr int kMaxClipNumber = 255;
constexpr int kBitsPerByte = 8;

// Fails with the keyboard's own text when it did not answer "成功".
void requireSuccess(const StatusAnswer& answer, const std::string& what) {
    if (answer.status != 0)
        throw Error(ErrorKind::Refused, what + ": " + answer.statusText + " (status " +
                                            std::to_string(answer.status) + ")");
}

QCoro::Task<VoiceParams> readSpeakers(DeviceSdk& sdk) {
    const VoiceParams params = co_await sdk.voiceController().getVoiceParams();
    if (params.trumpetCount == 0)
        throw Error("This keyboard has no speakers.");
    co_return params;
}

int parseClip(const QString& text, const QString& what = QStringLiteral("clip number")) {
    return parseInteger(text, what, 0, kMaxClipNumber);
}

int parseVolume(const QString& text) {
    return parseInteger(text, QStringLiteral("--volume"), 0, voiceProtocol::kMaxVolume);
}

// Playing time of a stored clip file at the keyboard's rate and depth.
double clipSeconds(std::uint32_t size, const VoiceParams& params) {
    const int bytesPerSample = params.samplingDepth > kBitsPerByte ? 2 : 1;
    if (params.samplingRate <= 0 || size < voiceProtocol::kWavHeaderBytes)
        return 0;
    return double(size - voiceProtocol::kWavHeaderBytes) / bytesPerSample / params.samplingRate;
}

QCoro::Task<int> paramsCommand(CliContext& ctx) {
    CommandArgs(ctx.args, {}).requireCount(0, 0);
    auto& sdk = ctx.session.sdk();
    const VoiceParams params = co_await readSpeakers(sdk);
    const TrumpetPositions at = co_await sdk.voiceController().getTrumpetListAndPosition();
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
    ctx.out.line(QStringLiteral("Clip numbers:  0-%1").arg(params.maxVoiceIndex));
    ctx.out.line(QStringLiteral("Key mappings:  %1 of %2")
                     .arg(params.currentKeyVoiceCount)
                     .arg(params.maxKeyCount));
    ctx.out.line(QStringLiteral("Play depth:    %1").arg(params.playDepth));
    co_return kExitOk;
}

QCoro::Task<int> listCommand(CliContext& ctx) {
    CommandArgs(ctx.args, {}).requireCount(0, 0);
    auto& sdk = ctx.session.sdk();
    const VoiceParams params = co_await readSpeakers(sdk);
    const auto clips = co_await sdk.voiceController().readVoiceList(params);
    if (ctx.out.json()) {
        QJsonArray array;
        for (const auto& clip : clips)
            array.append(QJsonObject{{"number", clip.number},
                                     {"fileName", QString::fromStdString(clip.fileName)},
                                     {"size", qint64(clip.size)},
                                     {"sampleRate", clip.sampleRate},
                                     {"bitDepth", clip.bitDepth},
                                     {"channels", clip.channels},
                                     {"seconds", clipSeconds(clip.size, params)}});
        ctx.out.json(array);
        co_return kExitOk;
    }
    if (clips.empty())
        ctx.out.line(QStringLiteral("No clips stored."));
    for (const auto& clip : clips)
        ctx.out.line(QStringLiteral("%1  %2  %3 bytes  %4 s")
                         .arg(clip.number, 3)
                         .arg(QString::fromStdString(clip.fileName), -36)
                         .arg(clip.size, 8)
                         .arg(clipSeconds(clip.size, params), 0, 'f', 2));
    co_return kExitOk;
}

QCoro::Task<int> uploadCommand(CliContext& ctx) {
    const CommandArgs args(ctx.args, {"--slot"});
    args.requireCount(1, 1);
    const QString path = args.at(0);
    const int number = parseClip(args.required("--slot"), QStringLiteral("--slot"));
    if (!QFileInfo(path).isFile())
        throw UsageError("no such file: " + path.toStdString());
    try {
        media::checkAudioFile(path);
    } catch (const Error& e) {
        throw UsageError(e.text());
    }

    auto& sdk = ctx.session.sdk();
    const VoiceParams params = co_await readSpeakers(sdk);
    if (number > params.maxVoiceIndex)
        throw UsageError("--slot: this keyboard numbers its clips 0-" +
                         std::to_string(params.maxVoiceIndex));
    // Converted to the keyboard's own rate and depth before anything is sent.
    const QByteArray wav = media::convertAudio(path, params.samplingRate, params.samplingDepth);
    const std::string fileName = QFileInfo(path).fileName().toStdString();

    ProgressBar bar(ctx.err, ctx.out.json());
    // Named objects rather than temporaries: GCC 12 mishandles temporaries inside co_await.
    VoiceUpload upload{number, fileName, Bytes(wav.begin(), wav.end())};
    ProgressCallback<UploadProgress> progress = [&bar](const UploadProgress& p) {
        if (p.updateStatus == "start" || p.updateStatus == "sending" || p.updateStatus == "done")
            bar.update(QStringLiteral("uploading"), p.percentage);
    };
    const VoiceClipAnswer stored =
        co_await sdk.voiceController().updateVoiceFile(std::move(upload), std::move(progress));
    bar.finish();
    requireSuccess(stored, "The keyboard did not store the clip");

    const double seconds = clipSeconds(static_cast<std::uint32_t>(wav.size()), params);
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

QCoro::Task<int> playCommand(CliContext& ctx) {
    const CommandArgs args(ctx.args, {"--volume"});
    args.requireCount(1, 1);
    const int number = parseClip(args.at(0));
    const std::optional<int> volume = args.has("--volume")
                                          ? std::optional<int>(parseVolume(*args.value("--volume")))
                                          : std::nullopt;
    auto& sdk = ctx.session.sdk();
    // Answers are awaited into named objects before they are checked: GCC 12 mishandles
    // temporaries in an expression that holds a co_await.
    if (volume) {
        const StatusAnswer set =
            co_await sdk.voiceController().playVoice(enums::VoicePlayControl::Volume, *volume);
        requireSuccess(set, "The keyboard refused the volume");
    }
    const StatusAnswer played =
        co_await sdk.voiceController().playVoice(enums::VoicePlayControl::Start, number);
    requireSuccess(played, "The keyboard did not play clip " + std::to_string(number));
    QJsonObject json{{"playing", number}};
    if (volume)
        json.insert("volume", *volume);
    ctx.out.result(json,
                   volume ? QStringLiteral("Playing clip %1 at volume %2.").arg(number).arg(*volume)
                          : QStringLiteral("Playing clip %1.").arg(number));
    co_return kExitOk;
}

QCoro::Task<int> deleteCommand(CliContext& ctx) {
    const CommandArgs args(ctx.args, {});
    args.requireCount(1, kMaxClipNumber + 1);
    std::vector<int> numbers;
    for (int i = 0; i < args.count(); ++i)
        numbers.push_back(parseClip(args.at(i)));
    QJsonArray deleted;
    for (int number : numbers) {
        const StatusAnswer answer =
            co_await ctx.session.sdk().voiceController().voiceSpaceManagement(
                enums::VoiceSpaceAction::DeleteVoiceByNumber, number);
        requireSuccess(answer, "Clip " + std::to_string(number) + " was not deleted");
        deleted.append(number);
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
    const int volume = args.has("--volume") ? parseVolume(*args.value("--volume"))
                                            : VoiceController::kDefaultVolume;
    const StatusAnswer answer =
        co_await ctx.session.sdk().voiceController().writeKeyVoice(keyCode, volume, number);
    requireSuccess(answer, "The keyboard did not map the key");
    ctx.out.result(QJsonObject{{"keyCode", keyCode}, {"voiceNumber", number}, {"volume", volume}},
                   QStringLiteral("Key %1 plays clip %2 at volume %3.")
                       .arg(formatKeyCode(keyCode))
                       .arg(number)
                       .arg(volume));
    co_return kExitOk;
}

QCoro::Task<int> unmapCommand(CliContext& ctx) {
    const CommandArgs args(ctx.args, {});
    args.requireCount(1, 1);
    const int keyCode = parseKeyCode(args.at(0));
    const StatusAnswer answer = co_await ctx.session.sdk().voiceController().voiceSpaceManagement(
        enums::VoiceSpaceAction::DeleteKeyMapping, keyCode);
    requireSuccess(answer, "The key's clip was not removed");
    ctx.out.result(QJsonObject{{"unmapped", keyCode}},
                   QStringLiteral("Key %1 plays no clip now.").arg(formatKeyCode(keyCode)));
    co_return kExitOk;
}

QCoro::Task<int> mappingsCommand(CliContext& ctx) {
    CommandArgs(ctx.args, {}).requireCount(0, 0);
    auto& sdk = ctx.session.sdk();
    const VoiceParams params = co_await readSpeakers(sdk);
    const auto mappings = co_await sdk.voiceController().readKeyVoiceMappings(params);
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
    add("voice map", "KEYCODE --slot N [--volume V]",
        "Play clip N when the key KEYCODE is pressed (volume 0-100, default 80).", mapCommand);
    add("voice unmap", "KEYCODE", "Stop the key KEYCODE playing a clip.", unmapCommand);
    add("voice mappings", "", "List the keys that play clips.", mappingsCommand);
}

} // namespace vantrel::cli
