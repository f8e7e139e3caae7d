/*
 * Checks the messages for the keyboard-wide settings in both directions, without a device:
 * builders are compared with whole frames, and decoders get answers written as hex text. Builder
 * rows hold a callable, so a frame is built inside the running test and an Error thrown there can
 * be caught or reported for that row. Decoders with different result types are wrapped to share
 * one table signature. Each table loop sets a SCOPED_TRACE, so a failure names its row. In the
 * sample answers the data starts at byte 3, after three header bytes.
 */
#include "protocol/error.h"
#include "protocol/global_setting_protocol.h"
#include "support/bytes.h"

#include <functional>
#include <gtest/gtest.h>
#include <optional>
#include <string>
#include <type_traits>
#include <vector>

namespace vantrel {
namespace {

using namespace vantrel::test;

namespace gs = globalSettingProtocol;

using namespace enums;

// A 64-byte frame written as its leading bytes; the rest is zero.
std::string frameHex(std::string_view head) {
    Bytes bytes = bytesOf(head);
    bytes.resize(kFrameSize, 0);
    return hexOf(bytes);
}

// "名" (U+540D) is three bytes in UTF-8: E5 90 8D.
const std::string kThreeByteChar = "\xE5\x90\x8D";

constexpr ShellColor kShellColor{255, 128, 1};
// The colour parts can hold more than a byte, so 256 survives in the struct and it is the builder
// that has to reject it.
constexpr ShellColor kGreenTooLarge{0, 256, 0};

// Adds no separator: the hex rows pass text with a leading blank, so " E5 90 8D" taken 10 times
// can follow a header directly.
std::string repeat(const std::string& text, int times) {
    std::string out;
    for (int i = 0; i < times; ++i)
        out += text;
    return out;
}

struct BuilderRow {
    const char* name;
    std::function<Frame()> build;
    std::string expected; // leading bytes of the frame
};

class GlobalSettingBuilders : public testing::TestWithParam<BuilderRow> {};

TEST_P(GlobalSettingBuilders, BuildsExactFrame) {
    const BuilderRow& row = GetParam();
    EXPECT_EQ(hexOf(toBytes(row.build())), frameHex(row.expected));
}

// For messages with list, read and write modes the third byte is 0, 1 or 2, and a written value
// follows it: writing R500Hz gives 02 05 02 and then 04. The names become parts of test names, so
// they must be unique and made of letters, digits and underscores.
const BuilderRow kBuilderRows[] = {
    {"RestoreAll", [] { return gs::GFSRestore(RestoreScope::All); }, "02 01 00"},
    {"RestoreMacro", [] { return gs::GFSRestore(RestoreScope::Macro); }, "02 01 06"},
    {"ParamSaveAxis", [] { return gs::GFSParamSave(SaveScope::Axis); }, "02 02 07"},
    {"SystemTypeList", [] { return gs::getSystemTypeList(); }, "02 04 00"},
    {"SystemTypeRead", [] { return gs::GFSSystemSetting(ListReadWrite::Read); }, "02 04 01"},
    {"SystemTypeWriteMac",
     [] { return gs::GFSSystemSetting(ListReadWrite::Write, SystemType::MAC); }, "02 04 02 01"},
    {"RateList", [] { return gs::GFSRateOfReturnList(); }, "02 05 00"},
    {"RateRead", [] { return gs::GFSRateOfReturn(ListReadWrite::Read); }, "02 05 01"},
    {"RateWriteUnknownByte", [] { return gs::GFSRateOfReturnCode(0x0F); }, "02 05 02 0F"},
    {"RateWrite500Hz",
     [] { return gs::GFSRateOfReturn(ListReadWrite::Write, ReportRateCode::R500Hz); },
     "02 05 02 04"},
    {"DefaultAxisSet", [] { return gs::setDefaultAxis(9); }, "02 09 00 09"},
    {"DefaultAxisGet", [] { return gs::getDefaultAxis(); }, "02 09 01"},
    {"ConfigList", [] { return gs::getConfigList(); }, "02 03 00"},
    {"ConfigRead", [] { return gs::GFSConfigSwitch(ListReadWrite::Read); }, "02 03 01"},
    {"ConfigWriteConfig2",
     [] { return gs::GFSConfigSwitch(ListReadWrite::Write, ConfigSlot::Config2); }, "02 03 02 01"},
    {"ConfigNameGet", [] { return gs::getConfigName(ConfigSlot::Config4); }, "02 03 03 03"},
    {"ConfigNameSetAscii", [] { return gs::setConfigName(ConfigSlot::Config1, "FPS"); },
     "02 03 04 00 46 50 53"},
    // 11 three-byte characters are 33 bytes: the 11th is dropped whole, leaving 30 bytes.
    {"ConfigNameCutAtWholeCharacter",
     [] { return gs::setConfigName(ConfigSlot::Config2, repeat(kThreeByteChar, 11)); },
     "02 03 04 01" + repeat(" E5 90 8D", 10)},
    // Exactly 32 bytes fits as it is.
    {"ConfigNameExactly32Bytes",
     [] { return gs::setConfigName(ConfigSlot::Config1, repeat(kThreeByteChar, 10) + "ab"); },
     "02 03 04 00" + repeat(" E5 90 8D", 10) + " 61 62"},
    {"CalibrationStart", [] { return gs::GFSCalibration(CalibrationSwitch::Open); }, "02 06 00"},
    {"CalibrationEnd", [] { return gs::GFSCalibration(CalibrationSwitch::Close); }, "02 06 01"},
    {"AxisListAll", [] { return gs::getAxisList(); }, "02 07 00"},
    {"LightingArea", [] { return gs::getLightingArea(); }, "02 08 00"},
    {"DoubleLighting", [] { return gs::getDoubleLighting(); }, "02 0A 00"},
    {"SpecialLighting", [] { return gs::getSpecialLighting(); }, "02 0B 00"},
    {"RtPrecision", [] { return gs::getRtPrecision(); }, "02 0C 00"},
    // The sleep time reads with mode 1 and writes with mode 0, unlike the rest of the class.
    {"SleepTimeGetUsesMode1", [] { return gs::getLightingSleepTime(); }, "02 0D 01"},
    {"SleepTimeSetUsesMode0", [] { return gs::setLightingSleepTime(30); }, "02 0D 00 1E 00"},
    {"SleepTimeSetLittleEndian", [] { return gs::setLightingSleepTime(300); }, "02 0D 00 2C 01"},
    {"MacroSpaceInfo", [] { return gs::getMacroSpaceInfo(); }, "02 0E 00"},
    {"ShellColorGet", [] { return gs::getDeviceShellColor(); }, "0A 01 01"},
    {"ShellColorSet", [] { return gs::setDeviceShellColor(kShellColor); }, "0A 01 02 FF 80 01 00"},
};

INSTANTIATE_TEST_SUITE_P(Rows, GlobalSettingBuilders, testing::ValuesIn(kBuilderRows),
                         [](const auto& info) { return std::string(info.param.name); });

// Scopes, access modes, rates and slots are typed: a name the protocol does not have does not
// compile (names typed by the user are looked up with fromName).
static_assert(!std::is_invocable_v<decltype(&gs::GFSRestore), const char*>);
// A function pointer carries no default arguments, so the check has to pass the second one as
// well; with the mode alone the assertion would hold whatever the type of the first parameter.
static_assert(!std::is_invocable_v<decltype(&gs::GFSSystemSetting), const char*, SystemType>);
static_assert(!std::is_invocable_v<decltype(&gs::GFSRateOfReturn), ListReadWrite, const char*>);
static_assert(!std::is_invocable_v<decltype(&gs::getConfigName), const char*>);

TEST(GlobalSettingBuilders, RejectBadInputs) {
    // The numeric rows lie one step outside what their field can hold: 256 for a byte, -1 and
    // 65536 for 16 bits. buildFrame keeps low bytes, so without these checks 256 would go out as 0
    // and 65536 as a sleep time of 0.
    const std::vector<std::pair<const char*, std::function<Frame()>>> rows = {
        {"write without a value", [] { return gs::GFSConfigSwitch(ListReadWrite::Write); }},
        {"list mode on a read/write message",
         [] { return gs::GFSRateOfReturn(ListReadWrite::ReadList); }},
        {"axis above a byte", [] { return gs::setDefaultAxis(256); }},
        {"rate above a byte", [] { return gs::GFSRateOfReturnCode(256); }},
        {"negative sleep time", [] { return gs::setLightingSleepTime(-1); }},
        {"sleep time above 16 bits", [] { return gs::setLightingSleepTime(65536); }},
        {"colour above a byte", [] { return gs::setDeviceShellColor(kGreenTooLarge); }},
    };
    for (const auto& [name, build] : rows) {
        SCOPED_TRACE(name);
        EXPECT_THROW(build(), Error);
    }
}

// A decoded setting as the name of its member (none without one) and its byte.
struct NamedByte {
    // Empty when the byte matches no member; value still keeps the byte, so an unknown setting is
    // not lost.
    std::optional<std::string> key;
    int value;

    bool operator==(const NamedByte&) const = default;
};

// Takes a decoder for one enumeration and hides the enumeration type behind std::function, so
// decoders for rates, slots and scopes fit in the same table. The type is deduced from the
// function pointer, so callers need not write it.
template <NamedEnum E>
std::function<NamedByte(const Bytes&)> named(GlobalSettingValue<E> (*decode)(const Bytes&)) {
    return [decode](const Bytes& answer) {
        const GlobalSettingValue<E> decoded = decode(answer);
        return NamedByte{decoded.key ? std::optional<std::string>(nameOf(*decoded.key))
                                     : std::nullopt,
                         decoded.value};
    };
}

struct NamedValueRow {
    const char* name;
    std::function<NamedByte(const Bytes&)> decode;
    std::string answer;
    std::optional<std::string> key;
    int value;
};

// In these answers byte 3 holds the value: 02 05 01 03 gives 3 and R1KHz, while 9 in the same
// place gives no name and 9.
TEST(GlobalSettingDecoders, EnumeratedAnswersGiveNameAndValue) {
    const NamedValueRow rows[] = {
        {"restore", named(gs::GFSRestoreData), "02 01 00 00", "All", 0},
        {"param save", named(gs::GFSParamSaveData), "02 02 05 05", "HigherKey", 5},
        {"system type", named(gs::GFSSystemSettingData), "02 04 01 01", "MAC", 1},
        {"report rate", named(gs::GFSRateOfReturnData), "02 05 01 03", "R1KHz", 3},
        {"current profile", named(gs::GFSConfigSwitchData), "02 03 01 03", "Config4", 3},
        {"calibration", named(gs::GFSCalibrationData), "02 06 01 01", "Close", 1},
        {"rate with no member", named(gs::GFSRateOfReturnData), "02 05 01 09", std::nullopt, 9},
        // The keyboard's own profile switch report: 2, 3, 1, slot.
        {"switchConfig report", named(gs::switchConfigData), "02 03 01 02", "Config3", 2},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(row.decode(bytesOf(row.answer)), (NamedByte{row.key, row.value}));
    }
}

TEST(GlobalSettingDecoders, RateListGivesOptionsInKeyboardOrder) {
    using Rates = GlobalMemberList<ReportRateCode>;
    // Byte 3 is the count and the codes follow it. With a count of 4 the codes 3, 4, 5 and 6 are
    // read and the last 00 is not; as a code it would have added R8KHz.
    const Rates rates = gs::GFSRateOfReturnListData(bytesOf("02 05 00 04 03 04 05 06 00"));
    EXPECT_EQ(rates, (Rates{ReportRateCode::R1KHz, ReportRateCode::R500Hz, ReportRateCode::R250Hz,
                            ReportRateCode::R125Hz}));
    const auto codes = gs::GFSRateOfReturnCodes(bytesOf("02 05 00 04 03 04 05 06 00"));
    // An option holds its label, its position in the list, the member if there is one, and the
    // byte. It is made from raw codes rather than from members, since std::nullopt would have lost
    // the byte.
    EXPECT_EQ(gs::reportRateOptions(codes), (std::vector<ReportRateOption>{
                                                {"1KHz", 0, ReportRateCode::R1KHz, 3},
                                                {"500Hz", 1, ReportRateCode::R500Hz, 4},
                                                {"250Hz", 2, ReportRateCode::R250Hz, 5},
                                                {"125Hz", 3, ReportRateCode::R125Hz, 6},
                                            }));
    // A byte the program does not know keeps its place, named by its value, so the options
    // after it still mean the bytes listed there.
    const auto bytes = bytesOf("02 05 00 03 0F 00 06");
    // The count is 3: 0F has no member, 00 is R8KHz and 06 is R125Hz. Skipping 0F would move R8KHz
    // from position 1 to 0.
    EXPECT_EQ(gs::GFSRateOfReturnListData(bytes),
              (Rates{std::nullopt, ReportRateCode::R8KHz, ReportRateCode::R125Hz}));
    EXPECT_EQ(gs::reportRateOptions(gs::GFSRateOfReturnCodes(bytes)),
              (std::vector<ReportRateOption>{{"0x0F", 0, std::nullopt, 0x0F},
                                             {"8KHz", 1, ReportRateCode::R8KHz, 0},
                                             {"125Hz", 2, ReportRateCode::R125Hz, 6}}));
}

TEST(GlobalSettingDecoders, SlotAndSystemLists) {
    using Slots = GlobalMemberList<ConfigSlot>;
    // This answer carries a count and no slot numbers, so the members are counted up from Config1:
    // 2 gives Config1 and Config2.
    EXPECT_EQ(gs::getConfigListData(bytesOf("02 03 00 02")),
              (Slots{ConfigSlot::Config1, ConfigSlot::Config2}));
    // Slots past the fourth have no member but still count.
    EXPECT_EQ(gs::getConfigListData(bytesOf("02 03 00 05")),
              (Slots{ConfigSlot::Config1, ConfigSlot::Config2, ConfigSlot::Config3,
                     ConfigSlot::Config4, std::nullopt}));
    EXPECT_EQ(gs::getConfigListData(bytesOf("02 03 00 00")), Slots{});
    EXPECT_EQ(gs::getSystemTypeListData(bytesOf("02 04 00 02 00 01")),
              (GlobalMemberList<SystemType>{SystemType::WIN, SystemType::MAC}));
}

TEST(GlobalSettingDecoders, ProfileNameDropsZeroBytes) {
    struct Row {
        const char* name;
        std::string field; // bytes 4 onward
        std::string expected;
    };
    // In the ill-formed row the lone FF and the cut-off E5 90 each become one U+FFFD (EF BF BD),
    // so the two bytes of the unfinished character share one mark. The expected literal is split
    // before B because B is a hex digit and would otherwise be read as part of the \xBD escape.
    const Row rows[] = {
        {"zero padded", "46 50 53", "FPS"},
        {"zeros inside", "41 00 00 42 00 43", "ABC"},
        // Zeros are dropped before decoding, so a character split by one is whole again.
        {"zero inside a character", "E5 00 90 8D", kThreeByteChar},
        {"full field", repeat(" E5 90 8D", 10) + " 61 62", repeat(kThreeByteChar, 10) + "ab"},
        {"ill-formed bytes", "41 FF 42 E5 90",
         "A\xEF\xBF\xBD"
         "B\xEF\xBF\xBD"},
        {"empty", "", ""},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        Bytes answer = bytesOf("02 03 03 01" + row.field);
        // Padding to a whole frame is needed because the name decoder throws when bytes 4 to 35
        // are not all there.
        answer.resize(kFrameSize, 0);
        EXPECT_EQ(gs::getConfigNameData(answer), row.expected);
    }
    // Only bytes 4-35 belong to the name.
    Bytes answer(kFrameSize, 0x41);
    EXPECT_EQ(gs::getConfigNameData(answer), std::string(32, 'A'));
}

TEST(GlobalSettingDecoders, SpecialLightingMapsIndexToLedCount) {
    const std::pair<int, int> rows[] = {{0, 1}, {1, 3}, {2, 5}, {3, 1}, {7, 1}, {255, 1}};
    for (const auto& [index, leds] : rows) {
        SCOPED_TRACE(index);
        // The cast is needed because a braced list does not allow narrowing a non-constant int to
        // a byte.
        EXPECT_EQ(gs::getSpecialLightingData({2, 11, 0, static_cast<std::uint8_t>(index)}), leds);
    }
}

TEST(GlobalSettingDecoders, QueryAnswers) {
    EXPECT_EQ(gs::getAxisListData(bytesOf("02 07 00 03 01 00 34 12 FF FF")),
              (AxisLibrary{3, {0x0001, 0x1234, 0xFFFF}}));
    EXPECT_EQ(gs::getAxisListData(bytesOf("02 07 00 00")), (AxisLibrary{0, {}}));

    // After the count come four bytes for each area, so 00 10 06 15 becomes {0, 16, 6, 21}.
    EXPECT_EQ(gs::getLightingAreaData(bytesOf("02 08 00 02 00 10 06 15 01 04 01 08")),
              (LightingAreas{2, {{0, 16, 6, 21}, {1, 4, 1, 8}}}));

    EXPECT_EQ(gs::getDoubleLightingData(bytesOf("02 0A 00 01")), 1);
    EXPECT_EQ(gs::getDoubleLightingData(bytesOf("02 0A 00 00")), 0);

    // The time is stored low byte first: 2C 01 is 0x012C, or 300. The mode byte is 1 in one answer
    // and 0 in the other, and both decode.
    EXPECT_EQ(gs::getLightingSleepTimeData(bytesOf("02 0D 01 78 00")), 120);
    EXPECT_EQ(gs::getLightingSleepTimeData(bytesOf("02 0D 00 2C 01")), 300);

    EXPECT_EQ(gs::getMacroSpaceInfoData(bytesOf("02 0E 00 10 C0 03")), (MacroSpaceInfo{16, 960}));

    // The byte counts thousandths, so 0A is 0.01. EXPECT_EQ compares floating-point values
    // exactly, so even a small rounding difference would fail.
    EXPECT_EQ(gs::getRtPrecisionData(bytesOf("02 0C 00 01")).min, 0.001);
    EXPECT_EQ(gs::getRtPrecisionData(bytesOf("02 0C 00 0A")).min, 0.01);

    EXPECT_EQ(gs::getDeviceShellColorData(bytesOf("0A 01 01 FF 80 01")), kShellColor);
    EXPECT_EQ(gs::customCommandData(bytesOf("0A 01 01 03")), CustomCommandNotice{3});
}

TEST(GlobalSettingDecoders, ShortAnswersThrow) {
    struct Row {
        const char* name;
        std::function<void(const Bytes&)> decode;
        std::string answer;
    };
    // The rows stop short of the last byte their decoder needs. For lists that length depends on
    // the count byte: 31 axis ids need 4 + 62 = 66 bytes, and the row has 64.
    const Row rows[] = {
        {"named value", [](const Bytes& a) { gs::GFSConfigSwitchData(a); }, "02 03 01"},
        {"switchConfig report", [](const Bytes& a) { gs::switchConfigData(a); }, "02 03"},
        {"config list", [](const Bytes& a) { gs::getConfigListData(a); }, "02 03 00"},
        {"rate list shorter than its count", [](const Bytes& a) { gs::GFSRateOfReturnListData(a); },
         "02 05 00 04 03 04 05"},
        {"profile name", [](const Bytes& a) { gs::getConfigNameData(a); },
         "02 03 03 00" + repeat(" 41", 31)},
        // 31 axis ids cannot fit in one 64-byte answer.
        {"axis count beyond the answer", [](const Bytes& a) { gs::getAxisListData(a); },
         "02 07 00 1F" + repeat(" 01 00", 30)},
        {"lighting areas shorter than their count",
         [](const Bytes& a) { gs::getLightingAreaData(a); }, "02 08 00 02 00 10 06 15"},
        {"sleep time", [](const Bytes& a) { gs::getLightingSleepTimeData(a); }, "02 0D 01 78"},
        {"macro space", [](const Bytes& a) { gs::getMacroSpaceInfoData(a); }, "02 0E 00 10 C0"},
        {"rt precision", [](const Bytes& a) { gs::getRtPrecisionData(a); }, "02 0C 00"},
        {"shell colour", [](const Bytes& a) { gs::getDeviceShellColorData(a); }, "0A 01 01 FF 80"},
        {"mode notice", [](const Bytes& a) { gs::customCommandData(a); }, "0A 01 01"},
        {"empty", [](const Bytes& a) { gs::getSpecialLightingData(a); }, ""},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        // The answers are passed unpadded: filled up to 64 bytes, a row such as the sleep time
        // would be long enough and would not throw.
        EXPECT_THROW(row.decode(bytesOf(row.answer)), Error);
    }
}

} // namespace
} // namespace vantrel
