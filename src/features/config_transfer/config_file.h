#pragma once

// Configuration files: JSON text of { "data": … } where `data` is the encrypted document. Plain
// files hold the document itself (read also when wrapped in `data`, as an object or as text).

#include "features/config_transfer/config_document.h"

#include <QByteArray>
#include <QString>

namespace vantrel::config {

inline constexpr auto kDefaultFileName = "keyboard_config.json";

// The failure texts of export and import (shown after "Import failed").
inline constexpr auto kEncryptFailed = "加密数据失败: ";
inline constexpr auto kExportFailed = "导出文件失败: ";
inline constexpr auto kReadFailed = "读取文件失败";
inline constexpr auto kParseFailed = "解析文件失败: ";
inline constexpr auto kOtherModel = "导入的键盘型号与当前键盘型号不一致";
inline constexpr auto kImportFailed = "导入文件失败: ";
inline constexpr auto kAdvancedKeyFailed = "高级键设置失败: ";

enum class Encryption { Encrypted, Plain };

// The form a file is in: Plain when it holds the document itself (a `keyboards` member, or a
// `data` member that is an object), else Encrypted — which a file of neither form then fails as.
Encryption encryptionOfFile(const QByteArray& bytes);

// The file's bytes; throws vantrel::Error ("加密数据失败: …") when encryption fails.
QByteArray configFileBytes(const ConfigDocument& document, const QString& passphrase,
                           Encryption encryption = Encryption::Encrypted);
// Reads a file's bytes back into a document. Throws vantrel::Error (BadFile) "解析文件失败: "
// followed by what is wrong and where: not JSON, no text `data`, Base64, decryption, the
// plaintext, or the first bad value of the document.
ConfigDocument documentFromFile(const QByteArray& bytes, const QString& passphrase,
                                Encryption encryption = Encryption::Encrypted);

// Writes `bytes` to `path` in one go (a temporary file renamed into place). Throws
// vantrel::Error (BadFile) "导出文件失败: …".
void saveFile(const QString& path, const QByteArray& bytes);
// The file's bytes; throws vantrel::Error (BadFile) "读取文件失败" (with the reason after it)
// when it cannot be read or is larger than any configuration file.
QByteArray loadFile(const QString& path);

} // namespace vantrel::config
