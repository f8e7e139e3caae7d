/*
 * Encrypts text under a passphrase into one line of Base64 and turns such text back, with OpenSSL
 * doing the cryptography. Writing draws a salt, derives key and IV with it, runs the cipher, puts
 * header and salt in front and encodes the whole. Reading goes backwards through the same layout
 * and checks it before the cipher runs, since the stored salt is needed to derive the same key.
 * Bad input ends in an Error of kind BadFile, trouble inside OpenSSL in one of kind Failed.
 */
#include "features/config_transfer/config_cipher.h"

#include "protocol/error.h"

#include <QStringDecoder>

#include <openssl/evp.h>
#include <openssl/rand.h>

#include <array>
#include <memory>

namespace vantrel::config {

namespace {

constexpr QByteArrayView kSaltHeader = "Salted__";
constexpr int kSaltSize = 8;
constexpr int kBlockSize = 16;

struct CipherContextFree {
    void operator()(EVP_CIPHER_CTX* context) const { EVP_CIPHER_CTX_free(context); }
};
using CipherContext = std::unique_ptr<EVP_CIPHER_CTX, CipherContextFree>;
struct EncodeContextFree {
    void operator()(EVP_ENCODE_CTX* context) const { EVP_ENCODE_CTX_free(context); }
};
using EncodeContext = std::unique_ptr<EVP_ENCODE_CTX, EncodeContextFree>;

// EVP_BytesToKey fills both arrays without knowing their sizes: AES-256 takes 32 key bytes and CBC
// a 16-byte IV, so another cipher would need these sizes checked again.
struct KeyAndIv {
    std::array<unsigned char, 32> key{};
    std::array<unsigned char, 16> iv{};
};

[[noreturn]] void fail(ErrorKind kind, const std::string& text) {
    throw Error(kind, text);
}

// The result depends on passphrase and salt alone, so decryptText gets the key of encryptText by
// passing the salt stored in the file. Reads 8 bytes at `salt`.
KeyAndIv deriveKey(const QString& passphrase, const unsigned char* salt) {
    const QByteArray secret = passphrase.toUtf8();
    KeyAndIv derived;
    if (EVP_BytesToKey(EVP_aes_256_cbc(), EVP_md5(), salt,
                       reinterpret_cast<const unsigned char*>(secret.constData()),
                       int(secret.size()), 1, derived.key.data(), derived.iv.data()) <= 0)
        fail(ErrorKind::Failed, "the key could not be derived from the passphrase");
    return derived;
}

// Runs the cipher over `input`; false when the final block does not check out.
bool runCipher(bool encrypt, const KeyAndIv& derived, QByteArrayView input, QByteArray& output) {
    CipherContext context(EVP_CIPHER_CTX_new());
    if (!context || EVP_CipherInit_ex(context.get(), EVP_aes_256_cbc(), nullptr, derived.key.data(),
                                      derived.iv.data(), encrypt ? 1 : 0) != 1)
        fail(ErrorKind::Failed, "the cipher could not be set up");
    // Padding adds 1 to 16 bytes when encrypting, so 16 bytes of input become 32; the extra block
    // keeps both cipher calls inside the buffer.
    output.resize(input.size() + kBlockSize);
    int written = 0;
    if (EVP_CipherUpdate(context.get(), reinterpret_cast<unsigned char*>(output.data()), &written,
                         reinterpret_cast<const unsigned char*>(input.data()),
                         int(input.size())) != 1)
        return false;
    int last = 0;
    // When encrypting, this writes the padded last block; when decrypting, it checks and strips
    // the padding. With 32 bytes of ciphertext for 20 of text, the update gives 16 bytes and this
    // call 4.
    if (EVP_CipherFinal_ex(context.get(), reinterpret_cast<unsigned char*>(output.data()) + written,
                           &last) != 1)
        return false;
    output.resize(written + last);
    return true;
}

QByteArray toBase64(const QByteArray& bytes) {
    // EVP_EncodeBlock writes one line: 4 characters per 3 bytes and a terminating zero.
    QByteArray text((bytes.size() + 2) / 3 * 4 + 1, '\0');
    const int length = EVP_EncodeBlock(reinterpret_cast<unsigned char*>(text.data()),
                                       reinterpret_cast<const unsigned char*>(bytes.constData()),
                                       int(bytes.size()));
    text.resize(length);
    return text;
}

QByteArray fromBase64(const QByteArray& text) {
    QByteArray compact;
    compact.reserve(text.size());
    // Line breaks and blanks go first, or a wrapped text could fail the length check below.
    for (char c : text)
        if (c != '\n' && c != '\r' && c != ' ' && c != '\t')
            compact.append(c);
    if (compact.isEmpty())
        fail(ErrorKind::BadFile, "the encrypted text is empty");
    if (compact.size() % 4 != 0)
        fail(ErrorKind::BadFile, "the encrypted text is cut short (Base64 length " +
                                     std::to_string(compact.size()) + " is not a multiple of 4)");
    EncodeContext context(EVP_ENCODE_CTX_new());
    if (!context)
        fail(ErrorKind::Failed, "the Base64 decoder could not be set up");
    EVP_DecodeInit(context.get());
    QByteArray bytes(compact.size() / 4 * 3 + 3, '\0');
    int written = 0;
    if (EVP_DecodeUpdate(context.get(), reinterpret_cast<unsigned char*>(bytes.data()), &written,
                         reinterpret_cast<const unsigned char*>(compact.constData()),
                         int(compact.size())) < 0)
        fail(ErrorKind::BadFile, "the encrypted text is not Base64");
    int last = 0;
    if (EVP_DecodeFinal(context.get(), reinterpret_cast<unsigned char*>(bytes.data()) + written,
                        &last) < 0)
        fail(ErrorKind::BadFile, "the encrypted text is not Base64");
    // The decoder leaves out the bytes that `=` stands for: "QUI=" gets a 6-byte buffer and is cut
    // to 2 bytes here.
    bytes.resize(written + last);
    return bytes;
}

bool isUtf8Text(const QByteArray& bytes) {
    QStringDecoder decoder(QStringConverter::Utf8, QStringConverter::Flag::Stateless);
    // The decoder converts lazily, when its result is assigned to the QString, so hasError() has
    // to be asked after this line. Stateless makes a sequence cut off at the end an error.
    const QString text = decoder(bytes);
    return !decoder.hasError();
}

} // namespace

QString resolvePassphrase(const SettingLookup& environment, const SettingLookup& preference) {
    // The order of this list is the precedence. A source without a function is skipped, and one
    // that returns an empty text lets the next be asked.
    for (const SettingLookup* lookup : {&environment, &preference}) {
        if (!*lookup)
            continue;
        const std::optional<QString> value =
            (*lookup)(lookup == &environment ? QString::fromLatin1(kPassphraseVariable)
                                             : QString::fromLatin1(kPassphrasePreference));
        if (value && !value->isEmpty())
            return *value;
    }
    return QString::fromLatin1(kDefaultPassphrase);
}

QByteArray encryptText(const QByteArray& plain, const QString& passphrase) {
    std::array<unsigned char, kSaltSize> salt{};
    if (RAND_bytes(salt.data(), kSaltSize) != 1)
        fail(ErrorKind::Failed, "no random salt could be made");
    QByteArray cipherText;
    if (!runCipher(true, deriveKey(passphrase, salt.data()), plain, cipherText))
        fail(ErrorKind::Failed, "the cipher failed");
    // The header fills bytes 0 to 7, the salt 8 to 15, and the ciphertext starts at 16. A text of
    // 20 bytes gives 32 of ciphertext, 48 in all and 64 Base64 characters.
    QByteArray whole = kSaltHeader.toByteArray();
    whole.append(reinterpret_cast<const char*>(salt.data()), kSaltSize);
    whole.append(cipherText);
    return toBase64(whole);
}

QByteArray decryptText(const QByteArray& base64, const QString& passphrase) {
    const QByteArray whole = fromBase64(base64);
    // Both tests together guarantee 16 bytes in front, so the salt pointer and the slice below
    // stay inside `whole`.
    if (!whole.startsWith(kSaltHeader.toByteArray()) ||
        whole.size() < kSaltHeader.size() + kSaltSize)
        fail(ErrorKind::BadFile, "the encrypted text has no \"Salted__\" header");
    const QByteArrayView body = QByteArrayView(whole).sliced(kSaltHeader.size() + kSaltSize);
    // Padding makes even an empty text one full block, so a body of no bytes is as incomplete as
    // one of 20.
    if (body.isEmpty() || body.size() % kBlockSize != 0)
        fail(ErrorKind::BadFile, "the encrypted text is cut short");
    const auto* salt =
        reinterpret_cast<const unsigned char*>(whole.constData()) + kSaltHeader.size();
    QByteArray plain;
    // The padding of a wrong passphrase's output checks out once in 256 tries; the documents are
    // UTF-8 text, which such output is not.
    if (!runCipher(false, deriveKey(passphrase, salt), body, plain) || !isUtf8Text(plain))
        fail(ErrorKind::BadFile, "it cannot be decrypted: a wrong passphrase or damaged data");
    return plain;
}

} // namespace vantrel::config
