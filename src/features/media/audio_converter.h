#pragma once

#include <QByteArray>
#include <QString>

namespace vantrel::media {

// A sound file as the bytes of a mono WAV file at the keyboard's rate and depth (the bytes a
// voice clip upload sends). Checks the file first; failures are vantrel::Error with the user's
// texts ("文件大小超过限制: 10MB", "不支持的文件格式", "音频转换失败: <cause>").
QByteArray convertAudio(const QString& path, int rateHz, int bitDepth);

} // namespace vantrel::media
