#pragma once

#include <QString>

namespace vantrel::media {

inline constexpr qint64 kMaxAudioFileMiB = 10;
inline constexpr qint64 kMaxAudioFileBytes = kMaxAudioFileMiB * 1024 * 1024;

// Refuses a sound file before decoding: too large, or neither a known audio type nor a known
// extension (.wav, .mp3, .aac, .m4a in any case). Throws vantrel::Error with the user's text.
void checkAudioFile(const QString& fileName, qint64 sizeBytes, const QString& mimeType);

// The same for a file on disk; the type is guessed from its content.
void checkAudioFile(const QString& path);

} // namespace vantrel::media
