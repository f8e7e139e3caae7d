/*
 * Converts a ConfigDocument to file bytes and back, and moves such bytes to and from disk. Writing
 * goes from document to JSON and then, unless plain, to cipher text inside a `data` member;
 * reading undoes this in reverse and reports an Error from decryption or document parsing as
 * BadFile. The conversions and the disk functions do not call each other, so a caller can ask
 * encryptionOfFile about loaded bytes before decoding them.
 */
#include "features/config_transfer/config_file.h"

#include "features/config_transfer/config_cipher.h"
#include "protocol/error.h"

#include <QFile>
#include <QJsonDocument>
#include <QJsonParseError>
#include <QSaveFile>

namespace vantrel::config {

namespace {

// A full keyboard's document is well under a megabyte; anything far larger is not one.
constexpr qint64 kMaxFileBytes = 16 * 1024 * 1024;

// [[noreturn]] lets documentFromFile end in a catch block that calls this without returning a
// value.
[[noreturn]] void refuseFile(const QString& why) {
    throw Error(ErrorKind::BadFile, (QString::fromUtf8(kParseFailed) + why).toStdString());
}

// `what` names the text being parsed, so a failure in the outer file can be told from one in the
// decrypted document. A top-level array is valid JSON but is still refused.
QJsonObject parseObject(const QByteArray& bytes, const QString& what) {
    QJsonParseError error{};
    const QJsonDocument json = QJsonDocument::fromJson(bytes, &error);
    if (error.error != QJsonParseError::NoError)
        refuseFile(QStringLiteral("%1 is not JSON (%2 at offset %3)")
                       .arg(what, error.errorString())
                       .arg(error.offset));
    if (!json.isObject())
        refuseFile(QStringLiteral("%1 is not a JSON object").arg(what));
    return json.object();
}

} // namespace

// Never reports a parse failure: bytes that are not JSON give an empty object, which has neither
// member and counts as Encrypted. A document stored as JSON text in `data` counts as Encrypted
// too, because only an object there means Plain; reading it takes an explicit Plain.
Encryption encryptionOfFile(const QByteArray& bytes) {
    const QJsonObject outer = QJsonDocument::fromJson(bytes).object();
    const bool plain = outer.contains(QStringLiteral("keyboards")) ||
                       outer.value(QStringLiteral("data")).isObject();
    return plain ? Encryption::Plain : Encryption::Encrypted;
}

QByteArray configFileBytes(const ConfigDocument& document, const QString& passphrase,
                           Encryption encryption) {
    const QJsonObject json = documentJson(document);
    if (encryption == Encryption::Plain)
        return QJsonDocument(json).toJson(QJsonDocument::Indented);
    QByteArray sealed;
    try {
        sealed = encryptText(QJsonDocument(json).toJson(QJsonDocument::Compact), passphrase);
    } catch (const Error& error) {
        // Keeps the kind of the original error and only puts the prefix before its text.
        throw Error(error.kind(), std::string(kEncryptFailed) + error.what());
    }
    // Latin-1 maps each byte to one character, and documentFromFile converts back the same way
    // before decrypting.
    return QJsonDocument(QJsonObject{{"data", QString::fromLatin1(sealed)}})
        .toJson(QJsonDocument::Compact);
}

ConfigDocument documentFromFile(const QByteArray& bytes, const QString& passphrase,
                                Encryption encryption) {
    const QJsonObject outer = parseObject(bytes, QStringLiteral("the file"));
    // A missing member is Undefined but a JSON null is not, so a plain file with "data": null is
    // refused rather than read as a bare document.
    const QJsonValue data = outer.value(QStringLiteral("data"));
    QJsonObject inner;
    if (encryption == Encryption::Plain) {
        // The document itself, or wrapped in `data` as an object or as JSON text.
        if (data.isUndefined())
            inner = outer;
        else if (data.isObject())
            inner = data.toObject();
        else if (data.isString())
            inner = parseObject(data.toString().toUtf8(), QStringLiteral("data"));
        else
            refuseFile(QStringLiteral("data: expected the document"));
    } else {
        if (!data.isString())
            refuseFile(data.isUndefined() ? QStringLiteral("the file has no \"data\" member")
                                          : QStringLiteral("data: expected the encrypted text"));
        QByteArray plain;
        try {
            plain = decryptText(data.toString().toLatin1(), passphrase);
        } catch (const Error& error) {
            // Whatever kind decryptText threw, the caller sees BadFile.
            refuseFile(QStringLiteral("data: ") + QString::fromUtf8(error.what()));
        }
        inner = parseObject(plain, QStringLiteral("the decrypted document"));
    }
    try {
        return documentFromJson(inner);
    } catch (const Error& error) {
        refuseFile(QString::fromUtf8(error.what()));
    }
}

void saveFile(const QString& path, const QByteArray& bytes) {
    QSaveFile file(path);
    // The short circuit keeps the order open, write, commit, and a partial write counts as a
    // failure. Until commit() succeeds, the file already at `path` keeps its content.
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit())
        throw Error(ErrorKind::BadFile, (QString::fromUtf8(kExportFailed) + path +
                                         QStringLiteral(": ") + file.errorString())
                                            .toStdString());
}

QByteArray loadFile(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw Error(ErrorKind::BadFile, (QString::fromUtf8(kReadFailed) + QStringLiteral(": ") +
                                         path + QStringLiteral(": ") + file.errorString())
                                            .toStdString());
    // Checked before reading, so an oversized file is not loaded into memory. Exactly 16 MiB is
    // still accepted.
    if (file.size() > kMaxFileBytes)
        throw Error(ErrorKind::BadFile,
                    (QString::fromUtf8(kReadFailed) + QStringLiteral(": ") + path +
                     QStringLiteral(" is larger than any configuration file"))
                        .toStdString());
    // The read has its own bound, so a file that grows after the size check yields at most one
    // byte over the limit.
    return file.read(kMaxFileBytes + 1);
}

} // namespace vantrel::config
