/*
 * Pins the voice messages to exact bytes in both directions. The build tests call functions that
 * make request frames and compare the frames, as hex text, with hand-written bytes. The decode
 * tests go the other way: they feed hand-written answers to the decoding functions and check the
 * fields that come out. Between the two sits the upload test, which cuts a whole file into frames
 * and checks the first piece, the last piece and the count. The helpers that parse, pad and print
 * hex come from the test support code, and no keyboard, link or clock takes part.
 */
#include "protocol/enums.h"
#include "protocol/error.h"
#include "protocol/voice_protocol.h"
#include "support/bytes.h"

#include <functional>
#include <gtest/gtest.h>
#include <string>

namespace vantrel {
namespace {

using namespace vantrel::test;

namespace vp = voiceProtocol;
using enums::RealTimeControl;
using enums::VoicePlayControl;
using enums::VoiceSpaceAction;

namespace vp = voiceProtocol;

// The frame is held as a function, not as bytes, so it is built while its own test runs. A builder
// that throws then fails that one row instead of breaking the registration of the whole table.
struct BuildRow {
    std::string name;
    std::function<Frame()> build;
    std::string frame; // leading bytes; the rest of the frame is zero
};

class VoiceBuild : public testing::TestWithParam<BuildRow> {};

TEST_P(VoiceBuild, FramesAreByteExact) {
    // Both sides are turned into hex text first, so a mismatch prints readable bytes. The expected
    // side is filled up with zeros to a full report, which means stray bytes after the listed ones
    // fail the row too.
    EXPECT_EQ(hexOf(toBytes(GetParam().build())), hexOf(reportOf(GetParam().frame)));
}

// Numbers wider than a byte go out low byte first: 64044 is 0xFA2C and is sent as 2C FA 00 00. In
// the space management rows a field the action does not use is sent as FF, and DeleteAll proves it
// by passing 9 and still expecting FF. The row names become part of the test names, so they must
// be unique and hold no spaces or punctuation.
INSTANTIATE_TEST_SUITE_P(
    Rows, VoiceBuild,
    testing::Values(
        BuildRow{"GetVoiceParams", [] { return vp::getVoiceParams(); }, "0E 01"},
        BuildRow{"GetTrumpets", [] { return vp::getTrumpetListAndPosition(); }, "0E 02"},
        // Clip 5, 64044 bytes, the WAV header riding along.
        BuildRow{"StartUpdate", [] { return vp::startVoiceUpdate(5, 64044, Bytes(44, 0x52)); },
                 "0E 03 05 FF 2C FA 00 00 " + repeated("52", 44)},
        BuildRow{"StopUpdate", [] { return vp::stopVoiceUpdate(5, 64044, "hi.wav"); },
                 "0E 05 05 FF 2C FA 00 00 68 69 2E 77 61 76"},
        // 40 characters are cut to 36 bytes.
        BuildRow{"StopUpdateLongName",
                 [] { return vp::stopVoiceUpdate(1, 1, std::string(40, 'a')); },
                 "0E 05 01 FF 01 00 00 00 " + repeated("61", 36)},
        // 35 ASCII bytes and a 3-byte character: the character does not fit and is dropped whole.
        BuildRow{"StopUpdateNameCutAtCharacter",
                 [] { return vp::stopVoiceUpdate(1, 1, std::string(35, 'a') + "\xE5\xA3\xB0"); },
                 "0E 05 01 FF 01 00 00 00 " + repeated("61", 35)},
        BuildRow{"ReadInfo", [] { return vp::readVoiceInfo(7); }, "0E 06 07"},
        BuildRow{"StartRead", [] { return vp::startReadVoiceFile(7); }, "0E 07 07"},
        BuildRow{"ReadFile", [] { return vp::readVoiceFile(0x0102); }, "0E 08 02 01 00 00"},
        BuildRow{"StopRead", [] { return vp::stopReadVoiceFile(); }, "0E 09"},
        BuildRow{"StreamStartNoData",
                 [] { return vp::playVoiceRealTime(RealTimeControl::Start, 3); }, "0E 0A 01 03"},
        BuildRow{"StreamData",
                 [] {
                     // Sixty bytes is the most one streaming frame can carry: 4 leading bytes plus
                     // 60 of data fill the 64.
                     return vp::playVoiceRealTime(RealTimeControl::TransmitDirect, 3,
                                                  Bytes(60, 0x7E));
                 },
                 "0E 0A 02 03 " + repeated("7E", 60)},
        BuildRow{"PlayClip", [] { return vp::playVoice(VoicePlayControl::Start, 9); },
                 "0E 0B 01 09"},
        BuildRow{"Volume", [] { return vp::playVoice(VoicePlayControl::Volume, 100); },
                 "0E 0B 02 64"},
        BuildRow{"DeleteClip3",
                 [] { return vp::voiceSpaceManagement(VoiceSpaceAction::DeleteVoiceByNumber, 3); },
                 "0E 0C 04 03 FF FF"},
        BuildRow{"DeleteKey4",
                 [] { return vp::voiceSpaceManagement(VoiceSpaceAction::DeleteKeyMapping, 4); },
                 "0E 0C 03 FF 04 00"},
        BuildRow{"DeleteAll",
                 [] { return vp::voiceSpaceManagement(VoiceSpaceAction::DeleteAllVoice, 9); },
                 "0E 0C 01 FF FF FF"},
        BuildRow{"Defragment",
                 [] { return vp::voiceSpaceManagement(VoiceSpaceAction::Defragment); },
                 "0E 0C 05 FF FF FF"},
        BuildRow{"WriteKeyVoice", [] { return vp::writeKeyVoice(0x0104, 80, 3); },
                 "0E 0D 04 01 50 03"},
        BuildRow{"ReadKeyVoice", [] { return vp::readKeyVoice(4); }, "0E 0E 04 00"},
        BuildRow{"ReadByPosition", [] { return vp::readKeyVoiceByPosition(258); }, "0E 0F 02 01"}),
    [](const auto& info) { return info.param.name; });

// Each value lies just past a limit, so a check that is off by one shows here. Volume 100 is
// accepted in the table above and 101 must throw; clip number 256 no longer fits one byte, and key
// code 0x10000 no longer fits two. For data the limit is what the frame has left: 64 - 6 = 58
// bytes for an upload piece, 64 - 4 = 60 for streaming.
TEST(VoiceBuild, OutOfRangeFieldsAreRefused) {
    EXPECT_THROW(vp::playVoice(VoicePlayControl::Volume, 101), Error);
    EXPECT_THROW(vp::writeKeyVoice(4, 101, 0), Error);
    EXPECT_THROW(vp::writeKeyVoice(0x10000, 50, 0), Error);
    EXPECT_THROW(vp::readVoiceInfo(256), Error);
    EXPECT_THROW(vp::sendVoiceFile(0, Bytes(59, 0)), Error);
    EXPECT_THROW(vp::playVoiceRealTime(RealTimeControl::TransmitDirect, 0, Bytes(61, 0)), Error);
}

// A 2-second mono clip at 16000 Hz and 16 bits is a 64044-byte file: 1104 pieces after the
// header, the last carrying 26 bytes at offset 64018.
TEST(VoiceUpload, PiecesOfTheTwoSecondClip) {
    // The sum behind the numbers: 64044 - 44 header bytes leaves 64000, and at 58 bytes a piece
    // that is 1103 full pieces (63974 bytes) plus one of 26, which starts at 44 + 63974 = 64018.
    Bytes file(64044);
    // The pattern repeats only after 256 bytes, so a piece copied from a slightly wrong offset
    // cannot match by chance.
    for (std::size_t i = 0; i < file.size(); ++i)
        file[i] = static_cast<std::uint8_t>(i * 7);
    const auto pieces = vp::sendVoiceFilePieces(file);
    ASSERT_EQ(pieces.size(), 1104U);
    // The four bytes after the command are the offset in the file. It starts at 44 (0x2C), not 0,
    // because the WAV header is not sent as a piece; it travels with the start request.
    EXPECT_EQ(hexOf(Bytes(pieces.front().frame.begin(), pieces.front().frame.begin() + 7)),
              "0E 04 2C 00 00 00 " + hexOf({file[44]}));
    // `end` is the file offset just past the piece, 44 + 58 = 102, so the last piece must end at
    // the file size.
    EXPECT_EQ(pieces.front().end, 102U);
    const Frame& last = pieces.back().frame;
    EXPECT_EQ(hexOf(Bytes(last.begin(), last.begin() + 6)), "0E 04 12 FA 00 00");
    EXPECT_EQ(Bytes(last.begin() + 6, last.begin() + 32), Bytes(file.begin() + 64018, file.end()));
    // The last piece fills 6 + 26 = 32 bytes, and the other half of the frame must be zero rather
    // than left over from the piece before.
    EXPECT_EQ(Bytes(last.begin() + 32, last.end()), Bytes(32, 0));
    EXPECT_EQ(pieces.back().end, 64044U);
    // A file that is nothing but its header gives an empty list, not one empty piece.
    EXPECT_TRUE(vp::sendVoiceFilePieces(Bytes(44, 1)).empty());
}

struct StatusRow {
    int status;
    std::string text;
};

class VoiceStatusTexts : public testing::TestWithParam<StatusRow> {};

TEST_P(VoiceStatusTexts, AttachedToEveryAnswer) {
    Bytes answer = reportOf("0E 0B");
    // Byte 2 of an answer is its status. The rows go up to 255, so the value has to be read as
    // unsigned or the high codes would come out negative.
    answer[2] = static_cast<std::uint8_t>(GetParam().status);
    const StatusAnswer decoded = vp::voiceStatusData(answer);
    EXPECT_EQ(decoded.status, GetParam().status);
    EXPECT_EQ(decoded.statusText, GetParam().text);
}

// The last two rows are codes without a text of their own. They must still give a text, with the
// code as two lower-case hex digits, so 6 is shown as 0x06.
INSTANTIATE_TEST_SUITE_P(Rows, VoiceStatusTexts,
                         testing::Values(StatusRow{0, "成功"}, StatusRow{1, "更新语音数据中"},
                                         StatusRow{3, "数据buf快满，放缓传输"},
                                         StatusRow{5, "数据buf已满，当前数据无法写入"},
                                         StatusRow{249, "空间整理"},
                                         StatusRow{254, "无法找到对应的索引"},
                                         StatusRow{255, "外设故障，无法进行数据传输"},
                                         StatusRow{0x7F, "未知状态 (0x7f)"},
                                         StatusRow{6, "未知状态 (0x06)"}));

TEST(VoiceDecode, ParametersAndPositions) {
    // 2 speakers, 16 bits, 16000 Hz, 128 keys, 3 mappings, clips 0-15, play depth 16.
    const VoiceParams params = vp::voiceParamsData(reportOf("0E 01 02 10 80 3E 80 00 03 00 0F 10"));
    EXPECT_EQ(params.trumpetCount, 2);
    EXPECT_EQ(params.status, 2); // byte 2 doubles as the status
    EXPECT_EQ(params.samplingDepth, 16);
    // The two bytes 80 3E are read low byte first: 0x3E80 is 16000.
    EXPECT_EQ(params.samplingRate, 16000);
    EXPECT_EQ(params.maxKeyCount, 128);
    EXPECT_EQ(params.currentKeyVoiceCount, 3);
    EXPECT_EQ(params.maxVoiceIndex, 15);
    EXPECT_EQ(params.playDepth, 16);

    const TrumpetPositions at = vp::trumpetPositionsData(reportOf("0E 02 00 00 01 00 00 00 0E 00"));
    EXPECT_EQ((std::array{at.row1, at.col1, at.row2, at.col2}), (std::array{0, 1, 0, 14}));
    // Six bytes stop before the later fields, and the decoder must throw instead of reading past
    // the end or filling in zeros.
    EXPECT_THROW(vp::voiceParamsData(bytesOf("0E 01 02 10 80 3E")), Error);
}

TEST(VoiceDecode, ClipAnswers) {
    // Byte 2 is the status, byte 3 the clip number, bytes 4 to 7 the size, and the name starts at
    // byte 8 and ends at the first zero of the padding.
    const VoiceClipAnswer named =
        vp::voiceClipData(reportOf("0E 05 00 05 2C FA 00 00 68 69 2E 77 61 76"));
    EXPECT_EQ(named.status, 0);
    EXPECT_EQ(named.statusText, "成功");
    EXPECT_EQ(named.number, 5);
    EXPECT_EQ(named.size, 64044U);
    EXPECT_EQ(named.fileName, "hi.wav");

    // An erased entry: 36 bytes of 255 read as no name.
    const VoiceClipAnswer erased =
        vp::voiceClipData(reportOf("0E 06 00 02 00 00 00 00 " + repeated("FF", 36)));
    EXPECT_EQ(erased.fileName, "");
    // Only an all-255 field is erased; a name keeps its own bytes.
    EXPECT_EQ(vp::voiceClipData(reportOf("0E 06 00 02 00 00 00 00 41 FF")).fileName, "A\xFF");
    // Eight bytes hold the status, number and size but nothing of the name field, and that counts
    // as too short.
    EXPECT_THROW(vp::voiceClipData(bytesOf("0E 06 00 02 00 00 00 00")), Error);

    // This answer has no clip number, so the offset starts at byte 3. The numbers are those of the
    // first upload piece: offset 44 and, once it is taken, 102 (0x66) received.
    const VoiceFileAnswer piece = vp::voiceFileData(reportOf("0E 04 00 2C 00 00 00 66 00 00 00"));
    EXPECT_EQ(piece.offset, 44U);
    EXPECT_EQ(piece.received, 102U);
}

TEST(VoiceDecode, ReadBackStreamingAndMappings) {
    // A read answer has 8 leading bytes, which leaves 56 for data. Offset 56 (0x38) is therefore
    // where a second full piece begins.
    const VoiceReadAnswer read =
        vp::voiceReadData(reportOf("0E 08 00 02 38 00 00 00 " + repeated("A5", 56)));
    EXPECT_EQ(read.number, 2);
    EXPECT_EQ(read.offset, 56U);
    EXPECT_EQ(read.data, Bytes(56, 0xA5));
    // An answer cut short carries what it holds.
    EXPECT_EQ(vp::voiceReadData(bytesOf("0E 08 00 02 38 00 00 00 01 02")).data, (Bytes{1, 2}));

    const RealTimeAnswer stream = vp::voiceRealTimeData(reportOf("0E 0A 03 07"));
    EXPECT_EQ(stream.index, 7);
    EXPECT_EQ(stream.statusText, "数据buf快满，放缓传输");

    // The key code starts at byte 3, low byte first, so 04 01 reads as 0x104; the clip number
    // follows at byte 7.
    const KeyVoiceAnswer key = vp::keyVoiceData(reportOf("0E 0E 00 04 01 00 00 09"));
    EXPECT_EQ(key.keyCode, 0x104U);
    EXPECT_EQ(key.voiceNumber, 9);

    const KeyVoiceMapping mapping = vp::keyVoiceMappingData(reportOf("0E 0F 00 00 2C 00 50 03"));
    EXPECT_EQ(mapping.keyCode, 0x2C);
    EXPECT_EQ(mapping.volume, 80);
    EXPECT_EQ(mapping.voiceNumber, 3);
    // Status 0xFE is 254. The text must be there even when the rest of the answer is zeros.
    EXPECT_EQ(vp::keyVoiceMappingData(reportOf("0E 0F FE")).statusText, "无法找到对应的索引");
}

} // namespace
} // namespace vantrel
