// Lists whose length the keyboard states: a hostile keyboard that claims far more entries than
// the protocol allows is refused before the first entry is read, and a list stops at its first
// failed read instead of waiting out every entry.

#include "device/link_fixture.h"
#include "protocol/error.h"
#include "support/bytes.h"

#include <optional>
#include <set>
#include <string>
#include <vector>

namespace vantrel::test {
namespace {

constexpr qint64 kAnswerDelay = 3;

// Decides the answer to each write; nullopt leaves it unanswered.
using Responder = std::function<std::optional<Bytes>(const Bytes& written)>;

class ClaimedCountsTest : public LinkTest {
protected:
    void SetUp() override { connect(); }

    void respond(Responder responder) {
        keyboard->answerWith([responder](const Bytes& written) {
            std::vector<ScriptedAnswer> answers;
            if (auto answer = responder(written))
                answers.push_back({*answer, kAnswerDelay});
            return answers;
        });
    }

    // The distinct values of byte `at` among the frames written with this class and command.
    std::set<int> fieldsWritten(int commandClass, int command, std::size_t at) const {
        std::set<int> values;
        for (const auto& w : keyboard->writes())
            if (w.data[0] == commandClass && w.data[1] == command)
                values.insert(w.data[at]);
        return values;
    }
};

TEST_F(ClaimedCountsTest, KeyMappingCountsBeyondWhatAKeyboardHoldsAreRefusedUnread) {
    respond([](const Bytes&) -> std::optional<Bytes> {
        return reportOf({14, 15, 0, 0, 4, 0, 80, 1});
    });
    struct Row {
        int claimed;
        int maxKeyCount;
        const char* says;
    };
    const Row rows[] = {
        {65535, 0, "more than the 1008 a keyboard can hold"},
        {65535, 65535, "more than the 1008 a keyboard can hold"},
        {1009, 2000, "more than the 1008 a keyboard can hold"},
        {40, 20, "more than the 20 it says it can hold"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.claimed);
        VoiceParams params;
        params.currentKeyVoiceCount = row.claimed;
        params.maxKeyCount = row.maxKeyCount;
        const auto error = errorOf(clock, sdk.voiceController().readKeyVoiceMappings(params));
        ASSERT_TRUE(error.has_value());
        EXPECT_EQ(error->kind(), ErrorKind::BadAnswer);
        EXPECT_NE(error->text().find(row.says), std::string::npos) << error->text();
        EXPECT_TRUE(keyboard->writes().empty());
    }
}

TEST_F(ClaimedCountsTest, KeyMappingListStopsAtTheFirstSilentRead) {
    // Index 1 is never answered; indexes 2 to 4 must not be asked for.
    respond([](const Bytes& written) -> std::optional<Bytes> {
        if (written[2] == 1)
            return std::nullopt;
        return reportOf({14, 15, 0, 0, 4, 0, 80, 1});
    });
    VoiceParams params;
    params.currentKeyVoiceCount = 5;
    params.maxKeyCount = 64;
    const auto error = errorOf(clock, sdk.voiceController().readKeyVoiceMappings(params));
    ASSERT_TRUE(error.has_value());
    EXPECT_EQ(error->kind(), ErrorKind::Timeout);
    EXPECT_EQ(fieldsWritten(14, 15, 2), (std::set<int>{0, 1}));
}

TEST_F(ClaimedCountsTest, MacroLongerThanItsPagesCanHoldIsRefusedAfterTheHeader) {
    // The page number is one byte: 256 pages of 15 actions, 3840 at most.
    for (const int claimed : {65535, 3841}) {
        SCOPED_TRACE(claimed);
        const std::size_t first = keyboard->writes().size();
        respond([claimed](const Bytes& written) -> std::optional<Bytes> {
            if (written[1] == 1)
                return reportOf({7, 1, 2, 1, lowByte(claimed), lowByte(claimed >> 8), 1, 0, 0});
            return reportOf({7, 3, 2, written[3], 4, 0, 0x0A, 0x80});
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

TEST_F(ClaimedCountsTest, MacroReadStopsAtTheFirstSilentPage) {
    // 45 actions on pages 0 to 2; page 1 is never answered, page 2 must not be asked for.
    respond([](const Bytes& written) -> std::optional<Bytes> {
        if (written[1] == 1)
            return reportOf({7, 1, 2, 1, 45, 0, 1, 0, 0});
        if (written[3] == 1)
            return std::nullopt;
        return reportOf({7, 3, 2, written[3], 4, 0, 0x0A, 0x80});
    });
    const auto error = errorOf(clock, sdk.macroController().readMacro(2));
    ASSERT_TRUE(error.has_value());
    EXPECT_EQ(error->kind(), ErrorKind::Timeout);
    EXPECT_EQ(fieldsWritten(7, 3, 3), (std::set<int>{0, 1}));
}

} // namespace
} // namespace vantrel::test
