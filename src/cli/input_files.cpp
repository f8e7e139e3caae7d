/*
 * Checks that input files exist and can be read, and turns audio conversion errors that come from
 * the file into BadFileError, while other errors pass through unchanged.
 */
#include "cli/input_files.h"

#include "cli/cli_errors.h"
#include "features/media/audio_converter.h"

#include <QFileInfo>

namespace vantrel::cli {

void requireFile(const QString& path) {
    const QFileInfo info(path);
    // isFile() is false for a directory as well as for a missing path, so both get this message.
    if (!info.isFile())
        throw BadFileError("no such file: " + path.toStdString());
    if (!info.isReadable())
        throw BadFileError("cannot read " + path.toStdString());
}

QByteArray convertAudioFile(const QString& path, int rateHz, int depthBits) {
    try {
        return media::convertAudio(path, rateHz, depthBits);
    } catch (const Error& e) {
        if (e.kind() == ErrorKind::BadInput || e.kind() == ErrorKind::Failed)
            throw BadFileError(e.text());
        throw;
    }
}

} // namespace vantrel::cli
