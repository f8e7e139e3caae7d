#pragma once

// The passphrase encryption of configuration files, in the form the OpenSSL command line writes
// with `openssl enc -aes-256-cbc -md md5 -a`: "Salted__", an 8-byte salt and the AES-256-CBC
// ciphertext (key and IV from EVP_BytesToKey with MD5, one iteration), Base64-encoded.

#include "features/webservice/web_service_settings.h"

#include <QByteArray>
#include <QString>

#include <functional>
#include <optional>

namespace vantrel::config {

// The passphrase files are written with unless the user set another one.
inline constexpr auto kDefaultPassphrase = "Qm7rXw2kTz9bLp4VnHs8";
// The setting: the environment variable wins over the preference.
inline constexpr auto kPassphraseVariable = "VANTREL_CONFIG_PASSPHRASE";
inline constexpr auto kPassphrasePreference = "configPassphrase";

using SettingLookup = webservice::SettingLookup;
// The passphrase from `environment`, else `preference`, else the default; empty values count
// as unset.
QString resolvePassphrase(const SettingLookup& environment, const SettingLookup& preference);

// Encrypts `plain` with a fresh random salt; yields one line of Base64. Throws vantrel::Error
// when OpenSSL fails.
QByteArray encryptText(const QByteArray& plain, const QString& passphrase);
// Decrypts Base64 on one line or wrapped over several. Throws vantrel::Error (BadFile) naming
// what is wrong: not Base64, too short, no "Salted__" header, or a wrong passphrase / damaged
// data (the padding does not check out, or what comes out is not UTF-8 text).
QByteArray decryptText(const QByteArray& base64, const QString& passphrase);

} // namespace vantrel::config
