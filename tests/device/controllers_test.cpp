// The controllers behind the facade: which frames each operation writes, how the answers are
// decoded, and how the operations made of several exchanges schedule them.

#include "device/link_fixture.h"
#include "protocol/error.h"
#include "support/bytes.h"

#include <algorithm>
#include <functional>
#include <set>
#include <string>
#include <vector>

namespace vantrel::test {
namespace {

using namespace enums;

// Counted on the fixture's scripted clock, from the write to its answer. It is far below the time
// after which the link repeats a write, so an answered exchange ends on its first attempt.
constexpr qint64 kAnswerDelay = 3;

class ControllersTest : public LinkTest {
protected:
    void SetUp() override { connect(); }

    // Answers every write with itself, which is how the keyboard echoes a write, except the
    // writes `silent` picks, which get no answer.
    void echoWrites(std::function<bool(const Bytes&)> silent = {}) {
        // The handler keeps its own copy of `silent` because it runs on later writes, after this
        // method has returned. The first half of the condition matters: calling an empty
        // std::function throws. An empty answer list means silence, so the link repeats the write
        // until it times out.
        keyboard->answerWith([silent](const Bytes& written) -> std::vector<ScriptedAnswer> {
            if (silent && silent(written))
                return {};
            return {{written, kAnswerDelay}};
        });
    }
};

TEST_F(ControllersTest, OperationsWriteTheirFrameAndDecodeTheAnswer) {
    // Each case gives the frame the operation must write, the report that answers it and a check
    // that runs the operation. The checks capture the fixture by reference, so they have to run
    // before this test returns.
    const std::vector<ExchangeCase> cases = {
        {"getKeyLayoutStyle", reportOf({3, 5, 2}), reportOf({3, 5, 2, 0x51, 0x08, 0x0C, 0x00}),
         [&] {
             // A row decodes to 21 entries however few bytes of the report are non-zero, so the
             // size is asserted before entries are indexed.
             const auto style = finish(clock, sdk.keyController().getKeyLayoutStyle(2));
             ASSERT_EQ(style.size(), 21u);
             EXPECT_EQ(style[0], (KeyLayoutStyleEntry{0.25, 1.25, 1, "key"}));
             EXPECT_EQ(style[1].type, "knob");
         }},
        {"setKeyCode", reportOf({3, 4, 1, 2, 3, 0x01, 0xF1}), reportOf({3, 4, 1, 2, 3, 0x01, 0xF1}),
         [&] {
             // Key codes travel low byte first: 0xF101 goes out as 0x01, 0xF1 and must come back
             // as the same number.
             EXPECT_EQ(finish(clock, sdk.keyController().setKeyCode(1, 2, 3, 0xF101)),
                       (KeyCodeRecord{1, 2, 3, 0xF101}));
         }},
        {"getDefaultKeyLayout", reportOf({3, 6, 0x12, 3}), reportOf({3, 6, 0x12, 3, 0x29, 0}),
         [&] {
             // System and fn layer share one byte, system in the high half: 1 and 2 give 0x12. The
             // row number follows in a byte of its own, and the decoder splits the shared byte
             // again.
             const auto row = finish(clock, sdk.keyController().getDefaultKeyLayout(1, 2, 3));
             EXPECT_EQ(row.system, 1);
             EXPECT_EQ(row.fn, 2);
             ASSERT_EQ(row.keyCodes.size(), 21u);
             EXPECT_EQ(row.keyCodes[0], 0x29);
         }},
        {"setPerformance", reportOf({4,    2, 1,    2, 1,    0x48, 0x0D, 0, 0, 0x2C, 0x01,
                                     0x64, 0, 0x64, 0, 0x32, 0,    0x32, 0, 2, 0}),
         reportOf({4,    2, 1,    2, 1,    0x48, 0x0D, 0, 0, 0x2C, 0x01,
                   0x64, 0, 0x64, 0, 0x32, 0,    0x32, 0, 2, 1}),
         [&] {
             // Distances travel as thousandths in two bytes, low byte first: 3.4 becomes 3400,
             // which is 0x48, 0x0D, and 0.05 becomes 50, which is 0x32, 0.
             TravelRecord record{1, 3.4, 0, 0.3, 0.1, 0.1, 0.05, 0.05, 2, 2, 0, 0, 0};
             TravelRecord stored = record;
             // The answer differs from the request in its last byte, 1 instead of 0. That byte is
             // the key's calibration status, so the record returned comes from the answer and is
             // not a copy of the argument.
             stored.calibrate = 1;
             EXPECT_EQ(finish(clock, sdk.performanceController().setPerformance(1, 2, record)),
                       stored);
         }},
        {"getADCSample", reportOf({4, 3, 0, 3}), reportOf({4, 3, 0, 3, 0x10, 0x02}),
         [&] {
             const auto adc = finish(clock, sdk.performanceController().getADC(3));
             EXPECT_EQ(adc.kind, 0);
             EXPECT_EQ(adc.row, 3);
             // Thirty two-byte samples behind a four-byte head fill the 64-byte report exactly.
             // The first pair, 0x10, 0x02, reads low byte first as 0x0210.
             ASSERT_EQ(adc.values.size(), 30u);
             EXPECT_EQ(adc.values[0], 0x0210);
         }},
        {"getCalibrationStatus", reportOf({4, 3, 2, 5}), reportOf({4, 3, 2, 5, 2}),
         [&] {
             // Calibration status shares its first two bytes with the ADC read above. The third
             // byte tells them apart, 2 here and 0 there.
             EXPECT_EQ(finish(clock, sdk.performanceController().getCalibrationStatus(5)).values[0],
                       2);
         }},
        {"getHigherKey", reportOf({6, 1, 2, 3, 0}), reportOf({6, 1, 2, 3, 3, 4, 0, 5, 0, 0xC8, 0}),
         [&] {
             // Byte 4 of the answer picks the kind of record: 3 yields a HigherKeyMt. Its two key
             // codes, 4 and 5, and the 200 (0xC8, 0) follow as two-byte numbers.
             EXPECT_EQ(finish(clock, sdk.higherKeyController().getHigherKey(2, 3)),
                       (HigherKeyRecord{2, 3, HigherKeyMt{{4, 5}, 200}}));
         }},
        {"setHigherKeyDKS",
         reportOf({6, 2, 2, 3, 1, 4, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0xDC, 0x05, 0xB8, 0x0B}),
         reportOf({6, 2, 2, 3, 1, 4, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0xDC, 0x05, 0xB8, 0x0B}),
         [&] {
             // Kind 1 is followed by four two-byte key codes, then four single bytes, then the two
             // distances in thousandths: 1.5 is 1500, or 0xDC, 0x05, and 3 is 3000, or 0xB8, 0x0B.
             const HigherKeyDks dks{{4, 0, 0, 0}, {1, 0, 0, 0}, {1.5, 3}};
             EXPECT_EQ(finish(clock, sdk.higherKeyController().setHigherKeyDKS(2, 3, dks)),
                       (HigherKeyRecord{2, 3, dks}));
         }},
        {"getMacroMode", reportOf({7, 1, 2}), reportOf({7, 1, 2, 1, 16, 0, 1, 0, 3}),
         [&] {
             EXPECT_EQ(finish(clock, sdk.macroController().getMacroMode(2)),
                       (MacroModeRecord{2, true, 16, 1, 3}));
         }},
        {"setMacroData", reportOf({7, 4, 2, 0, 4, 0, 0x0A, 0x80, 4, 0, 0x0A, 0}),
         reportOf({7, 4, 2, 0, 4, 0, 0x0A, 0x80, 4, 0, 0x0A, 0}),
         [&] {
             // An action takes four bytes: the key code, then the delay with the top bit set for
             // key down. So {1, 10, 4} becomes 4, 0, 0x0A, 0x80, and the matching key up ends in 0
             // instead of 0x80.
             const auto page =
                 finish(clock, sdk.macroController().setMacroData(2, 0, {{1, 10, 4}, {0, 10, 4}}));
             EXPECT_EQ(page.offset, 0);
             // The decoder returns a whole page, 15 actions of four bytes, although two were
             // written. The rest come from the zero bytes.
             ASSERT_EQ(page.macros.size(), 15u);
             EXPECT_EQ(page.macros[0], (MacroAction{1, 10, 4}));
             EXPECT_EQ(page.macros[1], (MacroAction{0, 10, 4}));
         }},
        {"getSystemType", reportOf({2, 4, 1}), reportOf({2, 4, 1, 1}),
         [&] {
             EXPECT_EQ(finish(clock, sdk.globalSettingController().getSystemType()),
                       (GlobalSettingValue<SystemType>{SystemType::MAC, 1}));
         }},
        {"setConfig", reportOf({2, 3, 2, 2}), reportOf({2, 3, 2, 2}),
         [&] {
             // Slots are numbered from zero on the wire, so Config3 is sent as 2.
             EXPECT_EQ(finish(clock, sdk.globalSettingController().setConfig(ConfigSlot::Config3)),
                       (GlobalSettingValue<ConfigSlot>{ConfigSlot::Config3, 2}));
         }},
        {"calibrationEnd", reportOf({2, 6, 1}), reportOf({2, 6, 1, 1}),
         [&] {
             EXPECT_EQ(finish(clock, sdk.globalSettingController().calibrationEnd()),
                       (GlobalSettingValue<CalibrationSwitch>{CalibrationSwitch::Close, 1}));
         }},
        {"getAxisList", reportOf({2, 7, 0}), reportOf({2, 7, 0, 2, 7, 0, 3, 0}),
         [&] {
             // The first value is the number of entries, and that many two-byte ids follow: 2,
             // then 7, 0 and 3, 0. Zeros after them must not become ids.
             EXPECT_EQ(finish(clock, sdk.globalSettingController().getAxisList()),
                       (AxisLibrary{2, {7, 3}}));
         }},
        {"setConfigName", reportOf({2, 3, 4, 1, 'A', 'b'}), reportOf({2, 3, 4, 1, 9}),
         [&] {
             // The report is handed back undecoded. Its 9 stands where 'A' was sent and the
             // operation still succeeds, so this answer is not compared with the request.
             EXPECT_EQ(finish(clock, sdk.globalSettingController().setConfigName(
                                         ConfigSlot::Config2, "Ab")),
                       reportOf({2, 3, 4, 1, 9}));
         }},
        {"setLightingSleepTime", reportOf({2, 13, 0, 0x2C, 0x01}), reportOf({2, 13, 0, 0x2C, 0x01}),
         [&] {
             EXPECT_EQ(finish(clock, sdk.globalSettingController().setLightingSleepTime(300)), 300);
         }},
        {"getDeviceShellColor", reportOf({10, 1, 1}), reportOf({10, 1, 1, 255, 128, 0}),
         [&] {
             EXPECT_EQ(finish(clock, sdk.globalSettingController().getDeviceShellColor()),
                       (ShellColor{255, 128, 0}));
         }},
    };
    runExchangeCases(cases, kAnswerDelay);
}

TEST_F(ControllersTest, FailuresFailTheOperation) {
    struct FailureCase {
        std::string name;
        std::vector<ScriptedAnswer> answers;
        // A function rather than a task, because a QCoro task starts running as soon as it is
        // created. The operation must not write before the answers of its case are in place.
        std::function<QCoro::Task<KeyLayoutRow>()> start;
        std::string failurePrefix;
        ErrorKind kind;
        std::size_t writes;
    };
    const std::vector<FailureCase> cases = {
        // A report shorter than a frame is no answer: the link waits on, as for silence.
        {"short report",
         {{Bytes{3, 1, 0, 2}, kAnswerDelay}},
         [&] { return sdk.keyController().getKeyLayout(0, 2); },
         failure::kTimeout,
         ErrorKind::Timeout,
         3},
        // Unanswered: the link tries three times, then gives up.
        {"no answer",
         {},
         [&] { return sdk.keyController().getKeyLayout(0, 2); },
         failure::kTimeout,
         ErrorKind::Timeout,
         3},
        {"row off the grid",
         {},
         [&] { return sdk.keyController().getKeyLayout(0, kKeyGridRows); },
         "",
         ErrorKind::BadInput,
         0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The keyboard records writes across all the cases, so each case counts from where the one
        // before it stopped.
        const std::size_t first = keyboard->writes().size();
        keyboard->answerWith([answers = c.answers](const Bytes&) { return answers; });
        const std::optional<Error> failure = errorOf(clock, c.start());
        ASSERT_TRUE(failure.has_value());
        EXPECT_FALSE(failure->text().empty());
        // Searching backwards from position 0 can match at the very start and nowhere else, which
        // makes this a prefix test. The empty prefix of the last case matches whatever the text
        // is.
        EXPECT_EQ(failure->text().rfind(c.failurePrefix, 0), 0u) << failure->text();
        EXPECT_EQ(errorKindName(failure->kind()), errorKindName(c.kind));
        // Three writes mean that the link used up its attempts. Zero means that the row was
        // rejected before a frame reached the keyboard.
        EXPECT_EQ(writtenSince(first).size(), c.writes);
    }
}

TEST_F(ControllersTest, SocdPairYieldsOneResultPerExchange) {
    // A at (3, 1) outputs key A (4), B at (3, 3) outputs key D (7), A has priority.
    const Bytes frameA = reportOf({6, 2, 3, 1, 6, 3, 3, 4, 0, 7, 0, 0, 0, 1});
    // The partner's frame is the same pair seen from B: it names A's position, swaps the two key
    // codes and turns priority 1 into 2.
    const Bytes frameB = reportOf({6, 2, 3, 3, 6, 3, 1, 7, 0, 4, 0, 0, 0, 2});
    // The record holds the partner's position, here (3, 3). The key's own position is passed
    // separately to the operation.
    const HigherKeySocd data{3, 3, {4, 7}, 0, 1};
    const HigherKeyRecord echoA{3, 1, data};
    const HigherKeyRecord echoB{3, 3, HigherKeySocd{3, 1, {7, 4}, 0, 2}};

    struct Row {
        int silentCol; // the key whose exchange gets no answer
        bool okA;
        bool okB;
    };
    // Both halves take their turn at failing. The second row shows that a timeout for A does not
    // keep B's frame from being sent.
    for (const Row row : {Row{3, true, false}, Row{1, false, true}}) {
        SCOPED_TRACE(row.silentCol);
        const std::size_t first = keyboard->writes().size();
        echoWrites([&](const Bytes& written) { return written[3] == row.silentCol; });

        // A failed half does not throw out of the operation: `finish` returns both results, and
        // each carries either a record or an error text.
        const SocdWriteResults results =
            finish(clock, sdk.higherKeyController().setHigherKeySOCD(3, 1, data));

        EXPECT_EQ(results[0].ok, row.okA);
        EXPECT_EQ(results[1].ok, row.okB);
        for (const auto& [result, echo] : {std::pair{results[0], echoA}, {results[1], echoB}}) {
            if (result.ok) {
                EXPECT_EQ(result.record, echo);
            } else {
                EXPECT_EQ(result.error, failure::kTimeout);
            }
        }
        // Two separate commands: the partner's frame goes out only after key A's exchange ended.
        const auto frames = writtenSince(first);
        // At least two, not exactly two, since the silent key's frame is repeated. With B silent,
        // for example, A is written once and B three times.
        ASSERT_GE(frames.size(), 2u);
        EXPECT_EQ(frames.front(), frameA);
        EXPECT_EQ(frames.back(), frameB);
        const auto firstB = std::find(frames.begin(), frames.end(), frameB);
        // From the first B frame on there is no A frame, so the repeats of one exchange do not mix
        // with those of the other.
        EXPECT_TRUE(std::all_of(firstB, frames.end(), [&](const Bytes& f) { return f == frameB; }));
    }
}

TEST_F(ControllersTest, RapidStrikePairIsOneExchangeOfTwoFrames) {
    const Bytes frameA = reportOf({6, 2, 3, 1, 7, 3, 3, 4, 0, 7, 0, 20, 0});
    const Bytes frameB = reportOf({6, 2, 3, 3, 7, 3, 1, 7, 0, 4, 0, 20, 0});
    keyboard->expect(frameA, {{frameA, kAnswerDelay}});
    keyboard->expect(frameB, {{frameB, kAnswerDelay}});

    const HigherKeyRs data{3, 3, {4, 7}, 20};
    // The result is key A's record alone, unlike the SOCD pair, which reports on each key
    // separately. The partner's frame is derived by swapping positions and codes, while the 20 is
    // the same in both.
    EXPECT_EQ(finish(clock, sdk.higherKeyController().setHigherKeyRS(3, 1, data)),
              (HigherKeyRecord{3, 1, data}));

    const auto& writes = keyboard->writes();
    ASSERT_EQ(writes.size(), 2u);
    EXPECT_EQ(writes[0].data, frameA);
    EXPECT_EQ(writes[1].data, frameB);
    // Both written before either answer arrived.
    EXPECT_EQ(writes[1].time, writes[0].time);
    EXPECT_TRUE(keyboard->scriptDone());
}

TEST_F(ControllersTest, MacroWriteQueuesHeaderThenEveryPage) {
    echoWrites();
    std::vector<MacroAction> actions;
    // Even steps press and odd steps release, two steps to a key: action 14 presses code 4 + 7 =
    // 11 and action 15 releases it. With 15 actions to a page, that last release falls onto a
    // second page.
    for (int i = 0; i < 16; ++i)
        actions.push_back(MacroAction{i % 2 == 0 ? 1 : 0, 10, 4 + i / 2});
    const MacroModeRecord header{2, true, 16, 1, 0};

    // `watch` starts the operation without moving the clock, so the macro write is still under way
    // when the next command is issued.
    auto write = watch(sdk.macroController().writeMacro(header, actions));
    // Issued after the macro write: it must not slip in between its exchanges.
    auto later = watch(sdk.globalSettingController().getConfig());
    clock.runDue();
    // Steps from one timer to the next until both are done. It also stops when no timer is left,
    // so a stuck operation fails the assertion below instead of looping forever.
    while (!(write->done && later->done) && clock.advanceToNext()) {
    }
    ASSERT_TRUE(write->done && later->done);
    ASSERT_FALSE(write->error);

    // The last page holds action 15 (key up, 10 ms, code 11) and zeros.
    const std::vector<Bytes> expected = {
        reportOf({7, 2, 2, 1, 16, 0, 1, 0, 0}),
        reportOf({7, 4, 2,    0, 4,  0, 0x0A, 0x80, 4,  0, 0x0A, 0, 5,  0, 0x0A, 0x80,
                  5, 0, 0x0A, 0, 6,  0, 0x0A, 0x80, 6,  0, 0x0A, 0, 7,  0, 0x0A, 0x80,
                  7, 0, 0x0A, 0, 8,  0, 0x0A, 0x80, 8,  0, 0x0A, 0, 9,  0, 0x0A, 0x80,
                  9, 0, 0x0A, 0, 10, 0, 0x0A, 0x80, 10, 0, 0x0A, 0, 11, 0, 0x0A, 0x80}),
        reportOf({7, 4, 2, 1, 11, 0, 0x0A, 0}),
        reportOf({2, 3, 1}),
    };
    // Counting from the first write of the test makes this a check of the complete order: header,
    // page 0, page 1, then the unrelated read.
    EXPECT_EQ(writtenSince(0), expected);
    EXPECT_EQ(write->value->header, header);
    ASSERT_EQ(write->value->pages.size(), 2u);
    // The offset is a page number, not an action index: page 1 starts at action 1 * 15 = 15.
    EXPECT_EQ(write->value->pages[1].offset, 1);
    EXPECT_EQ(write->value->pages[1].macros[0], actions[15]);
}

TEST_F(ControllersTest, MacroReadReadsThePagesTheHeaderNeeds) {
    // Sixteen actions are one more than a page holds and need two pages. Zero actions need none,
    // so the header is then the whole exchange.
    for (const int actNum : {16, 0}) {
        SCOPED_TRACE(actNum);
        keyboard->answerWith([actNum](const Bytes& written) -> std::vector<ScriptedAnswer> {
            // Byte 1 tells the two reads apart, 1 for the header and otherwise a page. The page
            // answer repeats the requested page number from byte 3.
            if (written[1] == 1)
                return {{reportOf({7, 1, 2, 1, actNum, 0, 1, 0, 0}), kAnswerDelay}};
            return {{reportOf({7, 3, 2, written[3], 4, 0, 0x0A, 0x80}), kAnswerDelay}};
        });
        const std::size_t first = keyboard->writes().size();

        const MacroContent content = finish(clock, sdk.macroController().readMacro(2));

        EXPECT_EQ(content.header, (MacroModeRecord{2, true, actNum, 1, 0}));
        const int pages = actNum == 0 ? 0 : 2;
        std::vector<Bytes> expected = {reportOf({7, 1, 2})};
        for (int page = 0; page < pages; ++page)
            expected.push_back(reportOf({7, 3, 2, page}));
        EXPECT_EQ(writtenSince(first), expected);
        // Pages are joined whole and not cut to the header's count: 16 actions give 2 * 15 = 30
        // entries.
        ASSERT_EQ(content.actions.size(), static_cast<std::size_t>(pages * 15));
        if (pages > 0) {
            EXPECT_EQ(content.actions[15], (MacroAction{1, 10, 4}));
        }
    }
}

// A macro read reads no more pages than a macro can hold and stops at its first failed page.
TEST_F(ControllersTest, MacroLongerThanItsPagesCanHoldIsRefusedAfterTheHeader) {
    // The page number is one byte: 256 pages of 15 actions, 3840 at most.
    for (const int claimed : {65535, 3841}) {
        // 3841 is the first count that no longer fits, sent as 0x01, 0x0F. 65535 is the largest
        // that two bytes can carry.
        SCOPED_TRACE(claimed);
        const std::size_t first = keyboard->writes().size();
        keyboard->answerWith([claimed](const Bytes& written) -> std::vector<ScriptedAnswer> {
            if (written[1] == 1)
                return {{reportOf({7, 1, 2, 1, lowByte(claimed), lowByte(claimed >> 8), 1, 0, 0}),
                         kAnswerDelay}};
            // Pages would be answered if asked for, so the failure can come from the header's
            // count alone and not from silence.
            return {{reportOf({7, 3, 2, written[3], 4, 0, 0x0A, 0x80}), kAnswerDelay}};
        });
        const auto error = errorOf(clock, sdk.macroController().readMacro(2));
        ASSERT_TRUE(error.has_value());
        EXPECT_EQ(error->kind(), ErrorKind::BadAnswer);
        EXPECT_NE(error->text().find("macro 2 holds " + std::to_string(claimed) +
                                     " actions, more than the 3840"),
                  std::string::npos)
            << error->text();
        EXPECT_EQ(writtenSince(first), std::vector<Bytes>{reportOf({7, 1, 2})});
    }
}

TEST_F(ControllersTest, MacroReadStopsAtTheFirstSilentPage) {
    // 45 actions on pages 0 to 2; page 1 is never answered, page 2 must not be asked for.
    keyboard->answerWith([](const Bytes& written) -> std::vector<ScriptedAnswer> {
        if (written[1] == 1)
            return {{reportOf({7, 1, 2, 1, 45, 0, 1, 0, 0}), kAnswerDelay}};
        if (written[3] == 1)
            return {};
        return {{reportOf({7, 3, 2, written[3], 4, 0, 0x0A, 0x80}), kAnswerDelay}};
    });
    const auto error = errorOf(clock, sdk.macroController().readMacro(2));
    ASSERT_TRUE(error.has_value());
    EXPECT_EQ(error->kind(), ErrorKind::Timeout);
    // The result is a set, so the repeated attempts at page 1 count once. Page 2 is missing
    // because the read ended with the timeout of page 1.
    EXPECT_EQ(fieldsWritten(7, 3, 3), (std::set<int>{0, 1}));
}

} // namespace
} // namespace vantrel::test
