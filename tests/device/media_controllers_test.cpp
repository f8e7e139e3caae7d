// Screen, voice and haptic controllers: the frames their long transfers write, in order, the
// progress they report after every chunk, and how they react to the keyboard's statuses.

#include "device/link_fixture.h"
#include "protocol/error.h"
#include "support/bytes.h"

#include <functional>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace vantrel::test {
namespace {

constexpr qint64 kMediaAnswerDelay = 3;

// Decides the answer to each write; nullopt leaves it unanswered.
using Responder = std::function<std::optional<Bytes>(const Bytes& written)>;

class MediaControllersTest : public LinkTest {
protected:
    // Opening the keyboard must leave no frame in the write log: the tests below count and index
    // writes from 0, and one expects the log to be empty.
    void SetUp() override { connect(); }

    // The responder sees every write, retries included, so it can silence one address for good. A
    // nullopt becomes an empty list of answers, which the controller experiences as a time-out.
    // Calling this again puts a new responder in place, as the table-driven tests do for each
    // case.
    void respond(Responder responder, qint64 delayMs = kMediaAnswerDelay) {
        keyboard->answerWith([responder, delayMs](const Bytes& written) {
            std::vector<ScriptedAnswer> answers;
            if (auto answer = responder(written))
                answers.push_back({*answer, delayMs});
            return answers;
        });
    }

    // Copies every frame since the fixture was built, not only those of the current case. Tests
    // that loop over cases therefore note the count beforehand and look from there on.
    std::vector<Bytes> writes() const {
        std::vector<Bytes> frames;
        for (const auto& w : keyboard->writes())
            frames.push_back(w.data);
        return frames;
    }
};

// Compares only the leading bytes. A frame shorter than the head does not match, and the size is
// checked before each byte is read.
bool starts(const Bytes& frame, std::initializer_list<int> head) {
    std::size_t i = 0;
    for (int b : head)
        if (i >= frame.size() || frame[i++] != b)
            return false;
    return true;
}

// There is no bounds check: the frame must hold at least `at` + 4 bytes.
std::uint32_t le32(const Bytes& b, std::size_t at) {
    return fromLe32(b[at], b[at + 1], b[at + 2], b[at + 3]);
}

// The request with byte 2 replaced by a status: how the keyboard answers most voice messages.
Bytes withStatus(Bytes request, int status) {
    request[2] = static_cast<std::uint8_t>(status);
    return request;
}

// The callback keeps a reference to the log, so the log must outlive the operation that reports
// into it.
template <typename Progress> ProgressCallback<Progress> recordInto(std::vector<Progress>& log) {
    return [&log](const Progress& p) { log.push_back(p); };
}

// ---- Screen ----------------------------------------------------------------------------------

TEST_F(MediaControllersTest, AnimationUploadWritesEveryChunkAfterTheSlowErase) {
    // The keyboard takes 20 s to erase the slot: the start waits up to 30 s for it.
    keyboard->answerWith([](const Bytes& written) -> std::vector<ScriptedAnswer> {
        // Only the start gets the slow answer. Chunks are echoed after 3 ms, so the whole upload
        // takes at least 20000 + 2342 × 3 = 27026 ms of virtual time.
        if (starts(written, {12, 4}))
            return {{reportOf({12, 4, 1, 0}), 20000}};
        return {{written, kMediaAnswerDelay}};
    });
    std::vector<DisplayerProgress> log;
    const std::vector<Bytes> frames = {Bytes(64800, 0x11), Bytes(64800, 0x22)};
    const bool written = finish(
        clock, sdk.displayerController().updateDisplayerGIF(1, 2, 64800, frames, recordInto(log)),
        120000);
    ASSERT_TRUE(written);

    const auto sent = writes();
    // One start, then 1171 chunks per frame. Each frame is padded from 64800 to 65536 bytes, and
    // 65536 / 56 = 1170.3, rounded up to 1171. Without the padding 1158 chunks would do.
    ASSERT_EQ(sent.size(), 1U + 2 * 1171);
    // Bytes 2 and 3 are the first two arguments. The frame size follows, low byte first: 0xFD20 =
    // 64800.
    EXPECT_EQ(sent[0], reportOf({12, 4, 1, 2, 0x20, 0xFD, 0, 0}));
    // Frame 0 ends at 65520 with 16 bytes; frame 1 starts after the padding, at 65536.
    const Bytes& lastOfFirst = sent[1171];
    // A chunk carries its address in bytes 2 to 5, its length in bytes 6 and 7 and its data from
    // byte 8. With the start at index 0, index 1171 is chunk 1170 of frame 0, and 1170 × 56 =
    // 65520.
    EXPECT_EQ(le32(lastOfFirst, 2), 65520U);
    EXPECT_EQ(fromLe16(lastOfFirst[6], lastOfFirst[7]), 16);
    const Bytes& firstOfSecond = sent[1172];
    EXPECT_EQ(le32(firstOfSecond, 2), 65536U);
    EXPECT_EQ(firstOfSecond[8], 0x22);
    // One chunk at a time: each is written only after the previous answer arrived.
    const auto& timed = keyboard->writes();
    // Starts at 2 so that the pairs compared are chunk to chunk; the gap between the start and the
    // first chunk is the 20 s erase.
    for (std::size_t i = 2; i < timed.size(); ++i)
        ASSERT_GE(timed[i].time - timed[i - 1].time, kMediaAnswerDelay) << i;

    // Two entries for the erase, one for each chunk and one for the end.
    ASSERT_EQ(log.size(), 2U + 2 * 1171 + 1);
    EXPECT_EQ(log[0].updateStatus, "clearOld");
    EXPECT_EQ(log[1].updateStatus, "endClearOld");
    // The total counts the image bytes alone, 2 × 64800, while the addresses also run over the
    // padding. That is why the progress has to be capped.
    EXPECT_EQ(log[1].total, 129600);
    // After the chunk at address a: current = min(a, total).
    EXPECT_EQ(log[2].updateStatus, "isWriting");
    // The address where the chunk begins is reported, not where it ends, so the first chunk still
    // shows 0 and the second 56.
    EXPECT_EQ(log[2].current, 0);
    EXPECT_EQ(log[3].current, 56);
    EXPECT_EQ(log[1172].index, 0); // frame 0's last chunk, at 65520
    EXPECT_EQ(log[1172].current, 65520);
    // Integer division rounds down: 6552000 / 129600 gives 50.
    EXPECT_EQ(log[1172].percentage, 65520 * 100 / 129600);
    EXPECT_EQ(log[1173].index, 1);
    EXPECT_EQ(log[1173].current, 65536);
    // The last chunk lies at 65536 + 65520 = 131056, in the padding of frame 1, beyond the 129600
    // bytes of the total.
    const auto& lastWrite = log[log.size() - 2];
    EXPECT_EQ(lastWrite.current, 129600); // address 131056, capped at the total
    EXPECT_EQ(lastWrite.percentage, 100);
    EXPECT_EQ(log.back().updateStatus, "EndWrite");
    // In the closing entry `current` is 100, not an address as in the entries before it.
    EXPECT_EQ(log.back().current, 100);
    EXPECT_EQ(log.back().index, 1);
}

TEST_F(MediaControllersTest, RefusedAnimationStartSendsNoChunk) {
    respond([](const Bytes& written) -> std::optional<Bytes> {
        // Byte 2 repeats the slot and byte 3 is the status; 255 here refuses the start. The
        // refusal comes back as a plain false, not as a failed operation.
        return starts(written, {12, 4}) ? reportOf({12, 4, 0, 255}) : written;
    });
    std::vector<DisplayerProgress> log;
    EXPECT_FALSE(finish(clock, sdk.displayerController().updateDisplayerGIF(
                                   0, 1, 64800, {Bytes(64800, 0)}, recordInto(log))));
    EXPECT_EQ(writes().size(), 1U);
    ASSERT_EQ(log.size(), 2U);
    EXPECT_EQ(log[1].updateStatus, "error");
}

TEST_F(MediaControllersTest, AnimationChunkTimeoutEndsTheUpload) {
    // The keyboard stops answering at the third chunk (address 112), retries included.
    respond([](const Bytes& written) -> std::optional<Bytes> {
        // Chunks at 0 and 56 are answered. Using >= rather than == keeps later addresses silent
        // too, so an upload that skipped the lost chunk could not go on unnoticed.
        if (starts(written, {12, 3}) && le32(written, 2) >= 112)
            return std::nullopt;
        return starts(written, {12, 4}) ? reportOf({12, 4, 0, 0}) : written;
    });
    EXPECT_EQ(failureOf(clock, sdk.displayerController().updateDisplayerGIF(0, 1, 64800,
                                                                            {Bytes(64800, 0)})),
              "timeout");
    const auto sent = writes();
    // Repeats of address 112 are allowed, anything above it is not. The start frame is skipped
    // because its bytes 2 to 5 hold no address: they would read as 0xFD200100 and fail the check.
    EXPECT_FALSE(
        std::any_of(sent.begin() + 1, sent.end(), [](const Bytes& w) { return le32(w, 2) > 112; }));
}

TEST_F(MediaControllersTest, ScreenInformationAndBootImage) {
    keyboard->expect({12, 1}, {{reportOf({12, 1, 1, 2}), kMediaAnswerDelay}});
    keyboard->expect({12, 5, 1}, {{reportOf({12, 5, 1}), kMediaAnswerDelay}});
    EXPECT_EQ(finish(clock, sdk.displayerController().getDisplayerInfo()),
              (DisplayerInfo{1, 2, true}));
    // This operation yields nothing to compare, so the finished script is the proof that its frame
    // was written.
    finish(clock, sdk.displayerController().setDisplayerBoot(1));
    EXPECT_TRUE(keyboard->scriptDone());
}

// ---- Voice clip upload -----------------------------------------------------------------------

// A keyboard that accepts uploads; `startStatuses` are the statuses of successive starts (then
// 0), `stopStatuses` those of successive stops (then 0).
Responder voiceKeyboard(std::vector<int> startStatuses, std::vector<int> stopStatuses = {}) {
    // The lists are shared because std::function copies the lambda: all copies must use up the
    // same statuses. It also lets the lambda change them without being mutable.
    auto starts_ = std::make_shared<std::vector<int>>(std::move(startStatuses));
    auto stops = std::make_shared<std::vector<int>>(std::move(stopStatuses));
    return [starts_, stops](const Bytes& written) -> std::optional<Bytes> {
        auto next = [](std::vector<int>& statuses) {
            if (statuses.empty())
                return 0;
            const int status = statuses.front();
            statuses.erase(statuses.begin());
            return status;
        };
        // The answer puts the status in byte 2, which moves the clip number from byte 2 to byte 3.
        // The size stays in bytes 4 to 7.
        if (starts(written, {14, 3})) // answer: status, clip, size
            return reportOf({14, 3, next(*starts_), written[2], written[4], written[5], written[6],
                             written[7]});
        if (starts(written, {14, 5})) {
            // The stop answer is the request with the status in byte 2 and the clip number in byte
            // 3, over the 255 that the request has there.
            Bytes answer = written;
            answer[2] = static_cast<std::uint8_t>(next(*stops));
            answer[3] = written[2];
            return answer;
        }
        // A piece request has its offset in bytes 2 to 5; the status inserted before it moves the
        // offset to bytes 3 to 6. Pieces are accepted without exception here, so a test that needs
        // a lost one wraps this responder.
        if (starts(written, {14, 4}))
            return reportOf({14, 4, 0, written[2], written[3], written[4], written[5]});
        return withStatus(written, 0);
    };
}

// The pattern repeats every 251 bytes, which is no multiple of the 58-byte piece, so data taken
// from a neighbouring piece would not compare equal. Byte 300, for example, is 49.
Bytes clipFile(std::size_t size) {
    Bytes file(size);
    for (std::size_t i = 0; i < size; ++i)
        file[i] = static_cast<std::uint8_t>(i % 251);
    return file;
}

TEST_F(MediaControllersTest, TwoSecondClipUploadsIn1104Pieces) {
    respond(voiceKeyboard({}));
    const Bytes wav = clipFile(64044);
    std::vector<UploadProgress> log;
    const VoiceClipAnswer stopped = finish(
        clock, sdk.voiceController().updateVoiceFile({5, "two.wav", wav}, recordInto(log)), 120000);
    EXPECT_EQ(stopped.status, 0);
    EXPECT_EQ(stopped.number, 5);

    const auto sent = writes();
    // The first 44 bytes travel in the start frame, the other 64000 in pieces of 58: 64000 / 58 =
    // 1103.4, so 1104 pieces. The last 1 is the stop.
    ASSERT_EQ(sent.size(), 1U + 1104 + 1);
    EXPECT_EQ(le32(sent[0], 4), 64044U);
    EXPECT_EQ(Bytes(sent[0].begin() + 8, sent[0].begin() + 52),
              Bytes(wav.begin(), wav.begin() + 44));
    EXPECT_EQ(le32(sent[1], 2), 44U);
    const Bytes& lastPiece = sent[1104];
    // 44 + 1103 × 58 = 64018, which leaves 26 bytes for the last piece, in bytes 6 to 31 of the
    // frame.
    EXPECT_EQ(le32(lastPiece, 2), 64018U);
    EXPECT_EQ(Bytes(lastPiece.begin() + 6, lastPiece.begin() + 32),
              Bytes(wav.begin() + 64018, wav.end()));
    // The stop repeats the clip number and the size, 0xFA2C = 64044, and then carries the file
    // name.
    EXPECT_TRUE(starts(sent.back(), {14, 5, 5, 255, 0x2C, 0xFA, 0, 0, 't', 'w', 'o'}));

    ASSERT_EQ(log.size(), 1U + 1104 + 1);
    EXPECT_EQ(log.front().updateStatus, "start");
    EXPECT_EQ(log.front().total, 64044);
    EXPECT_EQ(log[1].updateStatus, "sending");
    // Here the progress is the end of the piece just sent, 44 + 58 = 102, unlike the screen
    // upload, which reports the start address.
    EXPECT_EQ(log[1].current, 102);
    EXPECT_EQ(log[1].percentage, 0);
    EXPECT_EQ(log[1104].current, 64044);
    EXPECT_EQ(log.back().updateStatus, "done");
    EXPECT_EQ(log.back().percentage, 100);
}

struct RestartCase {
    std::string name;
    // Used up one per start; once the list is empty, starts are answered with 0. The stop list
    // works the same way.
    std::vector<int> startStatuses;
    std::vector<int> stopStatuses;
    std::vector<int> expectedSubCommands; // byte 1 of every write
    // The status in the answer handed to the caller, which is that of the start or stop that ended
    // the upload.
    int endStatus;
    std::string lastProgress;
};

TEST_F(MediaControllersTest, StartStatusesDecideTheUpload) {
    // The clip of 100 bytes leaves 56 after the 44 in the start frame. That fits in one piece, so
    // a complete upload shows a single 4 between its 3 and its 5. The stuck case has six starts
    // and five stops: the first try and five restarts. Its ten statuses outlast them, so the limit
    // ends it and not an empty list.
    const std::vector<RestartCase> cases = {
        // Already running: stop it, then the whole upload again from the start.
        {"restart", {1}, {}, {3, 5, 3, 4, 5}, 0, "done"},
        // The stop after "already running" is refused: the upload ends with that answer.
        {"stopRefused", {1}, {251}, {3, 5}, 251, "start"},
        {"noSpace", {250}, {}, {3}, 250, "error:start"},
        {"stopFails", {}, {252}, {3, 4, 5}, 252, "error:stop"},
        // The keyboard keeps saying "already running": bounded restarts, then it gives up.
        {"stuck", std::vector<int>(10, 1), {}, {3, 5, 3, 5, 3, 5, 3, 5, 3, 5, 3}, 1, "error:start"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The cases share one keyboard, whose log keeps the writes of earlier cases.
        const std::size_t before = writes().size();
        respond(voiceKeyboard(c.startStatuses, c.stopStatuses));
        std::vector<UploadProgress> log;
        const VoiceClipAnswer end =
            finish(clock, sdk.voiceController().updateVoiceFile({2, "a.wav", clipFile(100)},
                                                                recordInto(log)));
        EXPECT_EQ(end.status, c.endStatus);
        std::vector<int> subCommands;
        for (std::size_t i = before; i < writes().size(); ++i)
            subCommands.push_back(writes()[i][1]);
        EXPECT_EQ(subCommands, c.expectedSubCommands);
        ASSERT_FALSE(log.empty());
        EXPECT_EQ(log.back().updateStatus, c.lastProgress);
    }
}

TEST_F(MediaControllersTest, UnansweredPieceFailsTheUpload) {
    auto keyboardSide = voiceKeyboard({});
    respond([keyboardSide](const Bytes& written) -> std::optional<Bytes> {
        // Pieces begin at 44, 102, 160 and so on, so this loses the second one. Everything else
        // goes to the accepting keyboard.
        if (starts(written, {14, 4}) && le32(written, 2) == 102)
            return std::nullopt;
        return keyboardSide(written);
    });
    std::vector<UploadProgress> log;
    EXPECT_EQ(failureOf(clock, sdk.voiceController().updateVoiceFile({2, "a.wav", clipFile(300)},
                                                                     recordInto(log))),
              "timeout");
    EXPECT_EQ(log.back().updateStatus, "error:send");
    EXPECT_FALSE(starts(writes().back(), {14, 5})); // no stop after a lost piece
}

// ---- Voice clip read-back ----------------------------------------------------------------------

// A stored clip of `size` bytes named "bell.wav" under clip 4; reads at `silentOffset` go
// unanswered.
Responder storedClip(std::uint32_t size, std::optional<std::uint32_t> silentOffset = {}) {
    return [size, silentOffset](const Bytes& written) -> std::optional<Bytes> {
        // Only the two low bytes of the size are sent, so `size` must stay below 65536. The name
        // starts at byte 8.
        if (starts(written, {14, 7}))
            return reportOf({14, 7, 0, written[2], int(size & 0xFF), int(size >> 8), 0, 0, 'b', 'e',
                             'l', 'l', '.', 'w', 'a', 'v'});
        if (starts(written, {14, 8})) {
            const std::uint32_t offset = le32(written, 2);
            if (silentOffset && offset == *silentOffset)
                return std::nullopt;
            // The status and the clip number come first, so the offset moves from bytes 2 to 5 of
            // the request to bytes 4 to 7 of the answer.
            Bytes answer = reportOf({14, 8, 0, 4, written[2], written[3], written[4], written[5]});
            // Fills the frame to its end, even past the size of the clip. Byte n of the clip holds
            // the low byte of n, so a piece put in the wrong place shows in the joined data.
            for (std::size_t i = 8; i < answer.size(); ++i)
                answer[i] = static_cast<std::uint8_t>(offset + i - 8);
            return answer;
        }
        return withStatus(written, 0);
    };
}

TEST_F(MediaControllersTest, ReadBackJoinsWholePieces) {
    respond(storedClip(120));
    std::vector<ReadProgress> log;
    const VoiceReadResult clip =
        finish(clock, sdk.voiceController().readVoiceFileAll(4, recordInto(log)));
    EXPECT_EQ(clip.status, 0);
    EXPECT_EQ(clip.size, 120U);
    EXPECT_EQ(clip.fileName, "bell.wav");
    // The last piece is kept whole, so the data is longer than the clip; `size` tells where the
    // clip ends.
    ASSERT_EQ(clip.data.size(), 168U); // three whole pieces of 56
    EXPECT_EQ(clip.data[119], 119);

    std::vector<std::uint32_t> offsets;
    for (const auto& w : writes())
        if (starts(w, {14, 8}))
            offsets.push_back(le32(w, 2));
    // Reading goes on while the offset is below the size: 112 is below 120, the next one, 168, is
    // not.
    EXPECT_EQ(offsets, (std::vector<std::uint32_t>{0, 56, 112}));
    EXPECT_TRUE(starts(writes().back(), {14, 9}));

    std::vector<std::string> statuses;
    for (const auto& p : log)
        statuses.push_back(p.readStatus);
    EXPECT_EQ(statuses, (std::vector<std::string>{"start", "started", "reading", "reading",
                                                  "reading", "done"}));
    EXPECT_EQ(log[1].fileName, "bell.wav");
    // 168 × 100 / 120 would be 140.
    EXPECT_EQ(log[4].percentage, 100); // 168 of 120 bytes, capped
}

TEST_F(MediaControllersTest, ReadBackFailures) {
    // Silences the second piece, so the read fails after it has been opened and partly done.
    respond(storedClip(120, 56));
    std::vector<ReadProgress> log;
    EXPECT_EQ(failureOf(clock, sdk.voiceController().readVoiceFileAll(4, recordInto(log))),
              "timeout");
    EXPECT_EQ(log.back().readStatus, "error:read");
    EXPECT_TRUE(starts(writes().back(), {14, 9})); // the read is closed all the same

    respond([](const Bytes& written) -> std::optional<Bytes> { return withStatus(written, 254); });
    log.clear();
    const VoiceReadResult unknown =
        finish(clock, sdk.voiceController().readVoiceFileAll(9, recordInto(log)));
    // A refused start is not a failed operation: the result carries the status and its text, which
    // says that no matching index was found. Only the missing answer above ends in an error.
    EXPECT_EQ(unknown.status, 254);
    EXPECT_EQ(unknown.statusText, "无法找到对应的索引");
    EXPECT_EQ(log.back().readStatus, "error:start");
}

// ---- Real-time streams -------------------------------------------------------------------------

struct StreamCase {
    std::string name;
    std::vector<int> pieceStatuses; // statuses of the data pieces in order
    // Byte 2 of each write: 1 opens the stream, 2 carries a piece and 0 closes it.
    std::vector<int> expectedControls;
    int endStatus;
    std::string lastProgress;
};

TEST_F(MediaControllersTest, VoiceStreamGoesOnThroughBufferWarnings) {
    // The 130 bytes make three pieces. Statuses 3 and 4 do not hold up the next piece. Status 254
    // on the second piece drops the third, yet the closing 0 is still written and 254 is what the
    // caller gets.
    const std::vector<StreamCase> cases = {
        {"warnings", {0, 3, 4}, {1, 2, 2, 2, 0}, 0, "rtDone"},
        {"fault", {0, 254}, {1, 2, 2, 0}, 254, "error:rtSend"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::size_t before = writes().size();
        auto statuses = std::make_shared<std::vector<int>>(c.pieceStatuses);
        respond([statuses](const Bytes& written) -> std::optional<Bytes> {
            int status = 0;
            // Only data pieces use up a status, so opening and closing are answered with 0 in both
            // cases. Byte 2 is the control in the request but the status in the answer.
            if (written[2] == 2 && !statuses->empty()) {
                status = statuses->front();
                statuses->erase(statuses->begin());
            }
            return reportOf({14, 10, status, written[3]});
        });
        std::vector<StreamProgress> log;
        const RealTimeAnswer end = finish(clock, sdk.voiceController().playVoiceRealTimeFlow(
                                                     {7, Bytes(130, 0x40)}, recordInto(log)));
        EXPECT_EQ(end.status, c.endStatus);
        std::vector<int> controls;
        for (std::size_t i = before; i < writes().size(); ++i) {
            EXPECT_EQ(writes()[i][3], 7);
            controls.push_back(writes()[i][2]);
        }
        EXPECT_EQ(controls, c.expectedControls);
        EXPECT_EQ(log.back().rtStatus, c.lastProgress);
        if (c.name == "warnings") {
            // 130 bytes: 60, 60, then the 10 left (the rest of the frame is zero).
            const Bytes lastPiece = writes()[before + 3];
            // Data starts at byte 4, so the 10 bytes left fill bytes 4 to 13. The opening frame is
            // at `before`, which puts the third piece at `before` + 3.
            EXPECT_EQ(lastPiece[4 + 9], 0x40);
            EXPECT_EQ(lastPiece[4 + 10], 0);
            EXPECT_EQ(log[log.size() - 2].current, 130);
        }
    }
}

TEST_F(MediaControllersTest, HapticStreamUsesTheTouchClass) {
    respond([](const Bytes& written) -> std::optional<Bytes> {
        return reportOf({15, 6, 0, written[3]});
    });
    std::vector<StreamProgress> log;
    EXPECT_EQ(
        finish(clock, sdk.touchController().hapticRealTimeFlow({1, Bytes(60, 9)}, recordInto(log)))
            .status,
        0);
    const auto sent = writes();
    // 60 bytes fill exactly one piece, and no empty piece follows it: open, data, close.
    ASSERT_EQ(sent.size(), 3U);
    EXPECT_EQ(sent[0], reportOf({15, 6, 1, 1}));
    EXPECT_TRUE(starts(sent[1], {15, 6, 2, 1, 9}));
    EXPECT_EQ(sent[2], reportOf({15, 6, 0, 1}));
    EXPECT_EQ(log.back().rtStatus, "rtDone");
}

// ---- Haptic waveform
// -----------------------------------------------------------------------------

TEST_F(MediaControllersTest, WaveformUploadIn56BytePieces) {
    respond([](const Bytes& written) -> std::optional<Bytes> {
        // Returns bytes 2 and 3 of the request, the size or offset, in bytes 4 and 5. The size
        // checked at the end is read from the answer to the closing frame.
        return reportOf({15, written[1], 0, 0, written[2], written[3]});
    });
    std::vector<UploadProgress> log;
    const HapticSizeAnswer end =
        finish(clock, sdk.touchController().updateHapticFile(Bytes(120, 5), recordInto(log)));
    EXPECT_EQ(end.size, 120);
    const auto sent = writes();
    // Start, three pieces (120 / 56 = 2.1, rounded up) and the closing frame.
    ASSERT_EQ(sent.size(), 5U);
    EXPECT_EQ(sent[0], reportOf({15, 3, 120, 0}));
    // The low byte of the offset is enough here because all three offsets are below 256.
    EXPECT_EQ((std::vector<int>{sent[1][2], sent[2][2], sent[3][2]}),
              (std::vector<int>{0, 56, 112}));
    EXPECT_EQ(sent[4], reportOf({15, 5, 120, 0}));
    EXPECT_EQ(log[3].current, 120);
    EXPECT_EQ(log.back().updateStatus, "done");

    // 65536 is the first length that the two size bytes cannot hold.
    EXPECT_FALSE(failureOf(clock, sdk.touchController().updateHapticFile(Bytes(65536, 0))).empty());
    EXPECT_EQ(writes().size(), 5U); // too long: nothing sent
}

// ---- Lists and events
// ----------------------------------------------------------------------------

TEST_F(MediaControllersTest, ClipListKeepsNamedClipsAnsweredWithSuccess) {
    respond([](const Bytes& written) -> std::optional<Bytes> {
        const int number = written[2];
        switch (number) {
        case 0:
            return reportOf({14, 6, 0, 0, 10, 0, 0, 0, 'a'});
        case 1: { // erased entry
            // The status is a success, so only the name bytes, all 0xFF, mark the entry as one to
            // leave out.
            Bytes answer = reportOf({14, 6, 0, 1});
            std::fill(answer.begin() + 8, answer.begin() + 44, 0xFF);
            return answer;
        }
        case 2:
            return reportOf({14, 6, 254, 2});
        case 3:
            return std::nullopt; // lost: counts as no clip
        default:
            return reportOf({14, 6, 0, number, 20, 0, 0, 0, 'z'});
        }
    });
    VoiceParams params;
    // The highest index, itself included: 0 to 4 are read. Clip 4 in the result shows that neither
    // the refused entry 2 nor the silent entry 3 ends the list.
    params.maxVoiceIndex = 4;
    params.samplingRate = 16000;
    params.samplingDepth = 16;
    const auto clips = finish(clock, sdk.voiceController().readVoiceList(params));
    // Number, size and name come from the answers, the sampling rate and depth from `params`.
    EXPECT_EQ(clips,
              (std::vector<VoiceClip>{{0, 10, "a", 16000, 16, 1}, {4, 20, "z", 16000, 16, 1}}));
}

TEST_F(MediaControllersTest, MappingsDropKeyCodeZeroAndFailedStatuses) {
    respond([](const Bytes& written) -> std::optional<Bytes> {
        switch (written[2]) {
        case 0:
            // Byte 4 is the key code. The last two bytes change places in the mapping: 80, 3 in
            // the answer becomes 3, 80.
            return reportOf({14, 15, 0, 0, 0x2C, 0, 80, 3});
        case 1:
            return reportOf({14, 15, 0, 0, 0, 0, 80, 3});
        default:
            return reportOf({14, 15, 254});
        }
    });
    VoiceParams params;
    params.currentKeyVoiceCount = 3;
    EXPECT_EQ(finish(clock, sdk.voiceController().readKeyVoiceMappings(params)),
              (std::vector<VoiceKeyMapping>{{0x2C, 3, 80}}));
    // The responder would still give a valid mapping for index 0, so the empty list means that
    // default parameters ask for none.
    EXPECT_TRUE(finish(clock, sdk.voiceController().readKeyVoiceMappings({})).empty());
}

// A hostile keyboard claiming more mappings than a keyboard holds is refused before the
// first read; a list stops at its first failed read.
TEST_F(MediaControllersTest, KeyMappingCountsBeyondWhatAKeyboardHoldsAreRefusedUnread) {
    // Any read would succeed with a valid mapping, so the error can only come from the counts.
    respond([](const Bytes&) -> std::optional<Bytes> {
        return reportOf({14, 15, 0, 0, 4, 0, 80, 1});
    });
    struct Row {
        int claimed;
        int maxKeyCount;
        const char* says;
    };
    // The smaller limit applies. A maximum of 0 is not taken as a limit of none, and one above
    // 1008 does not raise the bound; 1009 is the first count too many. In the last row 40 is under
    // 1008 but over the keyboard's own 20.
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

TEST_F(MediaControllersTest, KeyMappingListStopsAtTheFirstSilentRead) {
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
    // A set, so repeated requests for index 1 count once and the test does not depend on the
    // number of retries.
    EXPECT_EQ(fieldsWritten(14, 15, 2), (std::set<int>{0, 1}));
}

TEST_F(MediaControllersTest, BufferAlmostEmptyReportsRaiseFlowEvents) {
    std::vector<std::string> seen;
    sdk.deviceBase().events().voiceFlow.subscribe([&](bool flowing) {
        if (flowing)
            seen.push_back("voice");
    });
    sdk.deviceBase().events().touchFlow.subscribe([&](bool flowing) {
        if (flowing)
            seen.push_back("touch");
    });
    // Reports that answer no request. Status 4 raises the event of its own class, 14 for voice and
    // 15 for touch. The last one, with status 3, must not add a second "voice".
    keyboard->inject(reportOf({14, 10, 4}));
    keyboard->inject(reportOf({15, 6, 4}), 1);
    keyboard->inject(reportOf({14, 10, 3}), 2);
    // Injected reports are delivered in virtual time, so the clock has to move past them before
    // the check.
    clock.advance(10);
    EXPECT_EQ(seen, (std::vector<std::string>{"voice", "touch"}));
}

} // namespace
} // namespace vantrel::test
