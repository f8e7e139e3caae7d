// convert-audio: the voice clip converter on its own, so its output can be checked with other
// tools.

#include "cli/cli_errors.h"
#include "cli/cli_parsing.h"
#include "cli/command_registry.h"
#include "cli/input_files.h"
#include "features/media/audio_converter.h"
#include "features/media/wav_encoder.h"

#include <QFileInfo>
#include <QJsonObject>
#include <QSaveFile>

namespace vantrel::cli {

namespace {

// The keyboard reports its sampling rate in 16 bits; below 1000 Hz nothing is audible.
constexpr int kMinRateHz = 1000;
constexpr int kMaxRateHz = 0xFFFF;

// The range check refuses numbers outside 8 to 16 with the parser's own message; the second check
// then refuses those in between, such as 10.
int parseDepth(const QString& text) {
    const int depth = parseInteger(text, QStringLiteral("--depth"), 8, 16);
    if (depth != 8 && depth != 12 && depth != 16)
        throw UsageError("--depth takes 8, 12 or 16");
    return depth;
}

// QSaveFile writes to a temporary file and puts it in place at commit, so a failed or short write
// leaves an existing output file as it was. Each step runs only if the one before it succeeded.
void writeFile(const QString& path, const QByteArray& bytes) {
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit())
        throw Error("cannot write " + path.toStdString() + ": " + file.errorString().toStdString());
}

// Works on files alone and never uses the keyboard session. All arguments are checked before the
// conversion starts.
QCoro::Task<int> convertAudioCommand(CliContext& ctx) {
    const CommandArgs args(ctx.args, {"--rate", "--depth"});
    args.requireCount(2, 2);
    const QString input = args.at(0);
    const QString output = args.at(1);
    const int rate =
        parseInteger(args.required("--rate"), QStringLiteral("--rate"), kMinRateHz, kMaxRateHz);
    const int depth = parseDepth(args.required("--depth"));
    requireFile(input);
    const QFileInfo inputInfo(input);
    if (!output.endsWith(QLatin1String(".wav"), Qt::CaseInsensitive))
        throw UsageError("the output file must end in .wav");
    // Canonical paths resolve links and relative parts, so clip.wav and ./clip.wav count as the
    // same file. The path is empty for a file that does not exist, hence the exists test first.
    if (QFileInfo(output).exists() &&
        QFileInfo(output).canonicalFilePath() == inputInfo.canonicalFilePath())
        throw UsageError("the output file must not be the input file");

    // The whole clip is built in memory before the output is opened, so a conversion that throws
    // creates no file.
    const QByteArray wav = convertAudioFile(input, rate, depth);
    writeFile(output, wav);

    // What follows the header is samples of equal size on one channel: at 2 bytes each, 32000
    // bytes are 16000 samples.
    const qsizetype samples = (wav.size() - media::kWavHeaderBytes) / media::bytesPerSample(depth);
    ctx.out.result(QJsonObject{{"output", output},
                               {"sampleRate", rate},
                               {"bitDepth", depth},
                               {"channels", 1},
                               {"samples", qint64(samples)},
                               {"bytes", qint64(wav.size())}},
                   QStringLiteral("Wrote %1: %2 samples, mono, %3 Hz, %4 bits, %5 bytes.")
                       .arg(output)
                       .arg(samples)
                       .arg(rate)
                       .arg(depth)
                       .arg(wav.size()));
    co_return kExitOk;
}

} // namespace

void registerMediaCommands(CommandRegistry& registry) {
    // Registered with needsKeyboard false, so it can run with no keyboard attached.
    registry.add({QStringLiteral("convert-audio"),
                  QStringLiteral("IN OUT.wav --rate HZ --depth 8|12|16"),
                  QStringLiteral("Convert a WAV, MP3, AAC or M4A file to a keyboard voice clip "
                                 "(mono WAV at the given rate and depth)."),
                  false, convertAudioCommand});
}

} // namespace vantrel::cli
