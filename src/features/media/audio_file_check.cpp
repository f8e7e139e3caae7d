/*
 * Decides from a sound file's size, guessed type and name whether it goes on to decoding, and
 * throws the user's text if not. The path overload gathers these three facts and hands them to the
 * other overload, which holds the rules. No audio is decoded here, so a file that passes can still
 * fail later.
 */
#include "features/media/audio_file_check.h"

#include "features/media/media_texts.h"
#include "protocol/error.h"

#include <QFileInfo>
#include <QMimeDatabase>
#include <array>
#include <string>

namespace vantrel::media {

namespace {

constexpr std::array kAudioTypes{"audio/wav", "audio/mp3", "audio/aac", "audio/mpeg"};
constexpr std::array kAudioExtensions{".wav", ".mp3", ".aac", ".m4a"};

bool isAudioType(const QString& mimeType) {
    for (const char* type : kAudioTypes)
        if (mimeType == QLatin1String(type))
            return true;
    return false;
}

bool hasAudioExtension(const QString& fileName) {
    for (const char* extension : kAudioExtensions)
        if (fileName.endsWith(QLatin1String(extension), Qt::CaseInsensitive))
            return true;
    return false;
}

// The guessed type of a file, or one of its aliases when that is a type we take
// (the MIME database calls WAV "audio/x-wav" and lists "audio/wav" as an alias).
QString audioTypeOf(const QString& path) {
    const QMimeType type = QMimeDatabase().mimeTypeForFile(path, QMimeDatabase::MatchContent);
    if (isAudioType(type.name()))
        return type.name();
    for (const QString& alias : type.aliases())
        if (isAudioType(alias))
            return alias;
    // With no accepted name or alias the database's own name goes back, and the file's extension
    // then decides.
    return type.name();
}

} // namespace

void checkAudioFile(const QString& fileName, qint64 sizeBytes, const QString& mimeType) {
    // A file of exactly 10485760 bytes still passes.
    if (sizeBytes > kMaxAudioFileBytes)
        throw Error(ErrorKind::BadInput,
                    std::string(text::kFileTooLarge) + std::to_string(kMaxAudioFileMiB) + "MB");
    // Either clue is enough: a file guessed as text/plain passes when its name ends in .MP3, and
    // audio/mpeg passes without any extension.
    if (!isAudioType(mimeType) && !hasAudioExtension(fileName))
        throw Error(ErrorKind::BadInput, text::kUnsupportedFormat);
}

void checkAudioFile(const QString& path) {
    const QFileInfo info(path);
    checkAudioFile(info.fileName(), info.size(), audioTypeOf(path));
}

} // namespace vantrel::media
