#pragma once

// Input files named on the command line. What is wrong with one is a BadFileError (its own exit
// status), whether it is found before or after the keyboard was asked anything.

#include <QByteArray>
#include <QString>

namespace vantrel::cli {

// Throws BadFileError when `path` is not a readable file.
void requireFile(const QString& path);

// The audio file converted to a mono WAV at `rateHz` and `depthBits` (media::convertAudio); a
// file that cannot be read or decoded is a BadFileError.
QByteArray convertAudioFile(const QString& path, int rateHz, int depthBits);

} // namespace vantrel::cli
