// The salted passphrase encryption against the openssl command line tool, both ways, and the
// clear failures of text that is not what it should be.

#include "features/config_transfer/config_cipher.h"
#include "protocol/error.h"

#include <QProcess>
#include <QStandardPaths>

#include <gtest/gtest.h>

using namespace vantrel;
using namespace vantrel::config;

namespace {

// Tests encryptText and decryptText against the openssl tool, against each other, and on damaged
// input that has to end in an Error of kind BadFile. The openssl tests share a fixture that skips
// them when the tool is not installed, and the others run without it. The last test leaves the
// cipher aside and checks which of its two lookups resolvePassphrase prefers.
const QString kSecret = QString::fromLatin1(kDefaultPassphrase);
// One copy is 45 bytes in UTF-8, more than its characters because of the accented letters, so the
// whole text is 900 bytes.
const QByteArray kText = QByteArray(R"({"keyboards":[],"note":"žluťoučký kůň"})").repeated(20);

// Runs `openssl enc -aes-256-cbc -md md5 -a` with `extra` arguments over `input`.
QByteArray openssl(const QStringList& extra, const QByteArray& input) {
    QProcess process;
    process.start(
        QStringLiteral("openssl"),
        QStringList{"enc", "-aes-256-cbc", "-md", "md5", "-a", "-pass", "pass:" + kSecret} + extra);
    EXPECT_TRUE(process.waitForStarted());
    process.write(input);
    // Closing the channel is how openssl sees the end of its input; left open, it would wait for
    // more until the 20 second limit below.
    process.closeWriteChannel();
    EXPECT_TRUE(process.waitForFinished(20000));
    EXPECT_EQ(process.exitCode(), 0) << process.readAllStandardError().toStdString();
    return process.readAllStandardOutput();
}

class OpensslTool : public ::testing::Test {
protected:
    void SetUp() override {
        // A skip in SetUp keeps the test body from running, so no test of this fixture tries to
        // start a missing program.
        if (QStandardPaths::findExecutable(QStringLiteral("openssl")).isEmpty())
            GTEST_SKIP() << "the openssl tool is not installed (scripts/bootstrap.sh installs it)";
    }
};

TEST_F(OpensslTool, DecryptsWhatTheProgramWrites) {
    const QByteArray sealed = encryptText(kText, kSecret);
    EXPECT_FALSE(sealed.contains('\n'));
    // -A has openssl read the Base64 as a single line, which is why the sealed text may hold no
    // line break of its own; the one added here only ends the input.
    EXPECT_EQ(openssl({"-d", "-A"}, sealed + "\n"), kText);
}

TEST_F(OpensslTool, WhatItWritesOnOneLineOrWrappedIsRead) {
    const QByteArray single = openssl({"-A"}, kText);
    const QByteArray wrapped = openssl({}, kText);
    // The 900 bytes are padded to 912 and follow a 16-byte salt header, which makes 1240 Base64
    // characters, or 20 lines of at most 64. Without several lines the wrapped case would test
    // nothing new.
    ASSERT_GT(wrapped.count('\n'), 2) << "openssl wraps at 64 characters";
    EXPECT_EQ(decryptText(single, kSecret), kText);
    EXPECT_EQ(decryptText(wrapped, kSecret), kText);
}

TEST(ConfigCipher, EachSealingHasItsOwnSalt) {
    EXPECT_NE(encryptText(kText, kSecret), encryptText(kText, kSecret));
    // Empty text can be sealed and opened again, whereas an empty sealed text is a failure in the
    // cases below.
    EXPECT_EQ(decryptText(encryptText(QByteArray(), kSecret), kSecret), QByteArray());
}

TEST(ConfigCipher, BadTextIsAClearFailureNeverACrash) {
    const QByteArray sealed = encryptText(kText, kSecret);
    struct Case {
        const char* what;
        QByteArray text;
        QString passphrase;
        const char* says;
    };
    // The two cuts fail at different depths. Taking 3 characters off leaves a broken Base64 group;
    // taking 8 off leaves whole groups, but 908 bytes after the header, which is no multiple of
    // the 16-byte cipher block. The first 24 characters decode to 18 bytes: the header and 2 bytes
    // of a block.
    const std::vector<Case> cases = {
        {"wrong passphrase", sealed, QStringLiteral("not the one"), "wrong passphrase"},
        {"cut in the middle of a group", sealed.left(sealed.size() - 3), kSecret, "cut short"},
        {"cut at a group", sealed.left(sealed.size() - 8), kSecret, "cut short"},
        {"not Base64", QByteArray("@@@@").repeated(10), kSecret, "not Base64"},
        {"empty", QByteArray(), kSecret, "empty"},
        {"no salt header", QByteArray("aGVpvL3nn66toBIdNN=="), kSecret, "Salted__"},
        {"header only", encryptText(kText, kSecret).left(24), kSecret, "cut short"},
    };
    for (const Case& c : cases) {
        try {
            decryptText(c.text, c.passphrase);
            ADD_FAILURE() << c.what << ": decrypted";
        } catch (const Error& error) {
            EXPECT_EQ(error.kind(), ErrorKind::BadFile) << c.what;
            EXPECT_NE(std::string(error.what()).find(c.says), std::string::npos)
                << c.what << ": " << error.what();
        }
    }
}

TEST(ConfigCipher, ThePassphraseIsASettingWithTheBuiltInDefault) {
    const SettingLookup none = [](const QString&) { return std::optional<QString>(); };
    // Answers to its own name only, so getting "mine" also proves that resolvePassphrase asked for
    // the right preference.
    const SettingLookup preference = [](const QString& name) {
        return name == QLatin1String(kPassphrasePreference) ? std::optional<QString>("mine")
                                                            : std::nullopt;
    };
    const SettingLookup environment = [](const QString& name) {
        return name == QLatin1String(kPassphraseVariable) ? std::optional<QString>("env")
                                                          : std::nullopt;
    };
    // The first lookup wins over the second, and the built-in default applies when neither has a
    // value.
    EXPECT_EQ(resolvePassphrase(none, none), kSecret);
    EXPECT_EQ(resolvePassphrase(none, preference), "mine");
    EXPECT_EQ(resolvePassphrase(environment, preference), "env");
}

} // namespace
