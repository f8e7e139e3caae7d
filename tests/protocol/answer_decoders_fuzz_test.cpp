// Every answer decoder of every command class, fed random reports and variants of valid answers
// (bytes changed, cut short, extended): a decoder either yields a record or fails with the
// project's Error, never anything else. Run longer with VANTREL_FUZZ_ITERATIONS; a failure
// names the seed to replay it with VANTREL_FUZZ_SEED.

#include "protocol/device_protocol.h"
#include "protocol/displayer_protocol.h"
#include "protocol/error.h"
#include "protocol/global_setting_protocol.h"
#include "protocol/handle_protocol.h"
#include "protocol/higher_key_protocol.h"
#include "protocol/key_protocol.h"
#include "protocol/lighting_protocol.h"
#include "protocol/macro_protocol.h"
#include "protocol/performance_protocol.h"
#include "protocol/three_mode_protocol.h"
#include "protocol/touch_protocol.h"
#include "protocol/upgrade_protocol.h"
#include "protocol/voice_protocol.h"
#include "support/bytes.h"
#include "support/fuzz.h"

#include <cctype>
#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <vector>

using namespace vantrel;
using namespace vantrel::test;

namespace {

// Reports longer than a frame are tried too: a decoder must not trust the length either way.
constexpr std::size_t kMaxReport = 2 * kFrameSize;
// Rounds per decoder by default: the whole file stays well under a second in a sanitizer build.
constexpr std::uint64_t kRoundsPerDecoder = 2000;

// One table entry for the fuzz loop. The decoders return unrelated record types, so the entry
// stores them behind one signature, and the loop can only see whether a call returns or throws. A
// decoder that returns a wrong record passes here; values have to be checked by tests of the
// single protocols.
struct Decoder {
    // Appears only in failure messages, next to the family name, so it need not be unique across
    // families.
    const char* name;
    std::function<void(const Bytes&)> decode;
    // It has to decode without an exception, because the test checks that first. A sample that is
    // refused early would also make the variants poor ones, since most would stop at the same
    // check.
    Bytes sample; // a valid answer the variants start from
};

// Each family becomes one gtest case. Its position in the table is the test parameter and also
// goes into the seed.
struct Family {
    // After familyName has replaced spaces and punctuation the result must still be unique, since
    // gtest refuses duplicate parameter names. "key map" and "key-map" would collide.
    const char* name;
    std::vector<Decoder> decoders;
};

// Takes the decoder by value, so a function name decays to a pointer and a lambda is copied. The
// returned closure owns that copy and can outlive the call that built the table.
template <class F> std::function<void(const Bytes&)> decoding(F decoder) {
    // The cast marks the dropped record as intended, so a decoder declared nodiscard causes no
    // warning.
    return [decoder](const Bytes& answer) { (void)decoder(answer); };
}

// Builds the whole table anew on each call. The instantiation, the name function and the test body
// all call it and share nothing but the index, so the order must be the same every time. Inserting
// a family in the middle shifts the index, and with it the seed, of each family after it;
// appending at the end leaves the existing ones as they were.
std::vector<Family> families() {
    using namespace globalSettingProtocol;
    // Samples begin with the command class and the sub-command, followed by the payload. In the
    // identity entry bytes 4 to 7 are 00 38 00 01, the board id. That entry lists 12 bytes
    // although getDeviceInfoData refuses fewer than 41, so the table counts on reportOf to fill
    // out the report. A new decoder needs only an entry here to be fuzzed.
    return {
        {"device",
         {{"protocol", decoding(deviceProtocol::getDeviceProtocolData),
           reportOf({1, 1, 1, 1, 5, 0})},
          {"identity", decoding(deviceProtocol::getDeviceInfoData),
           reportOf({1, 2, 1, 1, 0, 0x38, 0, 1, 1, 1, 5, 0})},
          {"features", decoding(deviceProtocol::getDeviceFeatureData),
           reportOf({1, 3, 0xFF, 0x0F})}}},
        {"global",
         {{"restore", decoding(GFSRestoreData), reportOf({2, 1, 0, 0})},
          {"save", decoding(GFSParamSaveData), reportOf({2, 2, 0, 4})},
          {"system list", decoding(getSystemTypeListData), reportOf({2, 4, 0, 2, 0, 1})},
          {"system", decoding(GFSSystemSettingData), reportOf({2, 4, 1, 1})},
          {"rate list", decoding(GFSRateOfReturnListData), reportOf({2, 5, 0, 3, 0, 3, 6})},
          {"rate", decoding(GFSRateOfReturnData), reportOf({2, 5, 1, 3})},
          {"profile list", decoding(getConfigListData), reportOf({2, 3, 0, 4})},
          {"profile", decoding(GFSConfigSwitchData), reportOf({2, 3, 1, 2})},
          {"profile name", decoding(getConfigNameData), reportOf({2, 3, 3, 0, 'G', 'a', 'm', 'e'})},
          {"calibration", decoding(GFSCalibrationData), reportOf({2, 6, 0, 0})},
          {"switch library", decoding(getAxisListData), reportOf({2, 7, 0, 2, 7, 0, 3, 0})},
          {"lighting areas", decoding(getLightingAreaData),
           reportOf({2, 8, 0, 2, 0, 126, 6, 21, 1, 10, 1, 10})},
          {"double lighting", decoding(getDoubleLightingData), reportOf({2, 10, 0, 1})},
          {"special lighting", decoding(getSpecialLightingData), reportOf({2, 11, 0, 1})},
          {"sleep", decoding(getLightingSleepTimeData), reportOf({2, 13, 1, 0x2C, 1})},
          {"macro space", decoding(getMacroSpaceInfoData), reportOf({2, 14, 0, 16, 0xC0, 3})},
          {"precision", decoding(getRtPrecisionData), reportOf({2, 12, 0, 10})},
          {"shell colour", decoding(getDeviceShellColorData), reportOf({10, 1, 1, 255, 128, 0})}}},
        {"key map",
         {{"layout", decoding(keyProtocol::getKeyLayoutData), reportOf({3, 1, 1, 2, 0x29, 0})},
          {"layout write", decoding(keyProtocol::setKeyLayoutData),
           reportOf({3, 2, 1, 2, 0x29, 0})},
          {"code", decoding(keyProtocol::getKeyCodeData), reportOf({3, 3, 1, 2, 3, 4, 0})},
          {"code write", decoding(keyProtocol::setKeyCodeData), reportOf({3, 4, 1, 2, 3, 4, 0})},
          {"style", decoding(keyProtocol::getKeyLayoutStyleData), reportOf({3, 5, 0, 0x14, 0x00})},
          {"defaults", decoding(keyProtocol::getKeyLayoutDefaultData),
           reportOf({3, 6, 0x12, 3, 0x29, 0})}}},
        {"performance",
         {{"travel", decoding(performanceProtocol::getPerformanceData),
           reportOf({4, 1, 1, 2, 0, 0xB0, 4, 0, 0, 0x2C, 1})},
          {"travel write", decoding(performanceProtocol::setPerformanceData),
           reportOf({4, 2, 1, 2, 1, 0xB0, 4})},
          {"sensor data", decoding(performanceProtocol::axisDataResult),
           reportOf({4, 3, 1, 2, 9, 1})}}},
        {"lighting",
         {{"base", decoding([](const Bytes& a) { return lightingProtocol::lightingBaseData(a); }),
           reportOf({5, 1, 0, 0, 1, 3, 50, 1, 0, 2})},
          {"base, two lights", decoding([](const Bytes& a) {
               // A plain function pointer cannot supply the second argument, so a lambda fixes it.
               // The two-light reading of the answer is thereby fuzzed as a decoder of its own.
               return lightingProtocol::lightingBaseData(a, LampKind::DoubleLighting);
           }),
           reportOf({5, 1, 0, 0, 3, 3, 50, 1, 1, 2})},
          {"palette", decoding(lightingProtocol::lightingPaletteData),
           reportOf({5, 1, 0, 1, 255, 0, 0, 0, 0, 255, 0, 0})},
          {"colour correction", decoding(lightingProtocol::lightingColorCorrectionData),
           reportOf({5, 1, 0, 2, 255, 200, 100})},
          {"per-LED page", decoding(lightingProtocol::lightingCustomData),
           reportOf({5, 3, 0, 1, 10, 20, 30, 255})}}},
        {"advanced keys",
         {{"any type", decoding(higherKeyProtocol::higherKeyUnpackData),
           reportOf({6, 1, 2, 3, 1, 4, 0, 5, 0, 6, 0, 7, 0, 0x11, 0x22, 0, 0, 0x2C, 1, 0x58, 2})},
          {"none", decoding(higherKeyProtocol::higherKeyNoneData), reportOf({6, 1, 2, 3, 0})},
          {"DKS", decoding(higherKeyProtocol::higherKeyDKSData), reportOf({6, 1, 2, 3, 1, 4})},
          {"MPT", decoding(higherKeyProtocol::higherKeyMPTData), reportOf({6, 1, 2, 3, 2, 4})},
          {"MT", decoding(higherKeyProtocol::higherKeyMTData), reportOf({6, 1, 2, 3, 3, 4})},
          {"TGL", decoding(higherKeyProtocol::higherKeyTGLData), reportOf({6, 1, 2, 3, 4, 4})},
          {"END", decoding(higherKeyProtocol::higherKeyENDData), reportOf({6, 1, 2, 3, 5, 4})},
          {"SOCD", decoding(higherKeyProtocol::higherKeySOCDData), reportOf({6, 1, 2, 3, 6, 2, 4})},
          {"RS", decoding(higherKeyProtocol::higherKeyRSData), reportOf({6, 1, 2, 3, 7, 2, 4})}}},
        {"macros",
         {{"header", decoding(macroProtocol::macroModeRecData),
           reportOf({7, 1, 2, 1, 3, 0, 1, 0, 0})},
          {"page", decoding(macroProtocol::macroRecData),
           reportOf({7, 3, 2, 0, 4, 0, 0x0A, 0x80, 4, 0, 0x0A, 0})}}},
        {"firmware upgrade",
         {{"validation", decoding(upgradeProtocol::getValiDateData), reportOf({8, 3, 1})}}},
        {"screen",
         {{"information", decoding(displayerProtocol::displayerInfoData), reportOf({12, 1, 2, 4})},
          {"animation start", decoding(displayerProtocol::displayerGifData),
           reportOf({12, 4, 0, 0})}}},
        {"wireless",
         {{"basic information", decoding(threeModeProtocol::getBasicInfoData),
           reportOf({13, 1, 1, 0, 80})},
          {"sleep times", decoding(threeModeProtocol::getSleepTimeData),
           reportOf({13, 3, 5, 0, 0, 0, 30, 0, 0, 0})}}},
        {"gamepad",
         {{"state", decoding(handleProtocol::getKeyboardModeData), reportOf({16, 1, 0x83, 1})}}},
        {"voice",
         {{"parameters", decoding(voiceProtocol::voiceParamsData),
           reportOf({14, 1, 2, 16, 0x80, 0x3E, 0, 1, 3, 0, 20, 16})},
          {"speakers", decoding(voiceProtocol::trumpetPositionsData),
           reportOf({14, 2, 0, 0, 1, 0, 2})},
          {"upload", decoding(voiceProtocol::voiceFileData), reportOf({14, 3, 0, 1, 0, 1})},
          {"clip", decoding(voiceProtocol::voiceClipData),
           reportOf({14, 6, 0, 1, 0, 1, 0, 0, 'a'})},
          {"read", decoding(voiceProtocol::voiceReadData), reportOf({14, 8, 0, 1, 0, 0, 0, 0, 9})},
          {"real time", decoding(voiceProtocol::voiceRealTimeData), reportOf({14, 10, 0, 4})},
          {"key mapping", decoding(voiceProtocol::keyVoiceData),
           reportOf({14, 14, 0, 4, 0, 0, 0, 2})},
          {"mapping by position", decoding(voiceProtocol::keyVoiceMappingData),
           reportOf({14, 15, 0, 0, 4, 0, 50, 2})},
          {"status", decoding(voiceProtocol::voiceStatusData), reportOf({14, 11, 251})}}},
        {"haptics",
         {{"parameters", decoding(touchProtocol::hapticParamsData),
           reportOf({15, 1, 1, 2, 0x80, 0x3E, 0xAA, 0, 1, 0})},
          {"motors", decoding(touchProtocol::hapticPositionsData), reportOf({15, 2, 1, 0, 2, 0})},
          {"size", decoding(touchProtocol::hapticSizeData), reportOf({15, 3, 0, 0, 0, 1})},
          {"data", decoding(touchProtocol::hapticDataData), reportOf({15, 4, 0, 0, 60, 0})},
          {"real time", decoding(touchProtocol::hapticRealTimeData), reportOf({15, 6, 0, 4})},
          {"status", decoding(touchProtocol::hapticStatusData), reportOf({15, 7, 254})}}},
    };
}

// The parameter is an index and not the Family itself, which keeps it cheap to copy and easy for
// gtest to print.
class AnswerDecoderFuzz : public ::testing::TestWithParam<std::size_t> {};

// Takes the decoders of one family in table order. Only an exception can fail a round: returning
// normally and throwing Error both count as correct. Reads outside the report may go unnoticed in
// a plain build, which is why a sanitizer build makes this test much stronger.
TEST_P(AnswerDecoderFuzz, YieldsARecordOrFailsWithError) {
    // Has to be a copy: families() returns a temporary, and a reference to one of its elements
    // would dangle after this statement.
    const Family family = families().at(GetParam());
    // Adding the index gives each family its own byte stream; with a base seed of 100, family 3
    // uses 103.
    const std::uint64_t seed = fuzzSeed() + GetParam();
    // One generator serves all decoders of the family in turn. The reports a decoder gets
    // therefore depend on the decoders before it and on the number of rounds, so adding an entry
    // or changing the round count changes what the later ones are fed.
    FuzzBytes fuzz(seed);
    // The count applies to each decoder, not to the family: three decoders at the default of 2000
    // make 6000 reports.
    const std::uint64_t rounds = fuzzIterations(kRoundsPerDecoder);
    for (const Decoder& decoder : family.decoders) {
        // The valid sample itself decodes.
        EXPECT_NO_THROW(decoder.decode(decoder.sample)) << family.name << ": " << decoder.name;
        for (std::uint64_t round = 0; round < rounds; ++round) {
            // Every fourth round, starting with round 0, uses purely random bytes, so 2000 rounds
            // give 500 random reports and 1500 variants. Random reports seldom look like an answer
            // and mostly exercise the first checks, while variants keep enough of a valid one to
            // reach the code behind them.
            const Bytes report =
                round % 4 == 0 ? fuzz.any(kMaxReport) : fuzz.mutate(decoder.sample, kMaxReport);
            // Handlers are tried in order, so the one for Error must stay first; if Error derives
            // from std::exception, the general handler would otherwise turn each proper refusal
            // into a failure.
            try {
                decoder.decode(report);
            } catch (const Error&) {
                // A refusal the program reports like any other bad answer.
            } catch (const std::exception& e) {
                // FAIL returns from the test body, so the remaining rounds and decoders of this
                // family are skipped, while other families still run. The message holds the whole
                // report in hex, which is enough to hand the same bytes straight to the decoder.
                FAIL() << family.name << ": " << decoder.name << " threw '" << e.what() << "' on "
                       << hexOf(report) << " (seed " << seed << ", round " << round << ")";
            }
        }
    }
}

// gtest accepts only letters, digits and underscores in a parameter name, so "firmware upgrade"
// becomes "firmware_upgrade".
std::string familyName(const ::testing::TestParamInfo<std::size_t>& info) {
    std::string name = families().at(info.param).name;
    // The cast to unsigned char matters because isalnum is undefined for negative values other
    // than EOF, and plain char may be signed.
    for (char& c : name)
        if (!std::isalnum(static_cast<unsigned char>(c)))
            c = '_';
    return name;
}

// Range leaves out its end, so the indexes run from 0 to size − 1 and a family added to the table
// gets its test without a change here.
INSTANTIATE_TEST_SUITE_P(EveryCommandClass, AnswerDecoderFuzz,
                         ::testing::Range(std::size_t{0}, families().size()), familyName);

} // namespace
