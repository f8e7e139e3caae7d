// The voice store's lists and flags over the virtual keyboard: refreshes after uploads,
// deletions and mapping writes, the busy flags cleared however a flow ends, and a cancelled or
// failed upload that leaves the keyboard's clips as they were.

#include "store_bench.h"

#include "protocol/error.h"
#include "sim/voice_part.h"

#include <gtest/gtest.h>

using namespace vantrel;
using namespace vantrel::test;

namespace {

using enums::VoicePlayControl;
using enums::VoiceSpaceAction;

// A WAV file of `bytes` bytes whose samples all read `fill`.
Bytes clipFile(std::size_t bytes, std::uint8_t fill) {
    return Bytes(bytes, fill);
}

// Each test gets its own connected keyboard, so clips and mappings never carry over from one test
// to the next.
struct VoiceBench {
    VoiceBench() : bench("vantrel75") {
        EXPECT_TRUE(bench.run(bench.session->device().connectDevice(true)));
        // Reads the parameters before a test touches the store, because the mapping refresh
        // depends on the count they bring.
        bench.run(voice().getVoiceParams());
    }
    VoiceStore& voice() { return bench.session->voice(); }
    const sim::VoicePart& part() { return *bench.keyboard()->part<sim::VoicePart>(); }
    StoreBench bench;
};

TEST(VoiceStoreRefresh, UploadsDeletionsAndMappingsKeepTheListsCurrent) {
    VoiceBench b;
    VoiceStore& voice = b.voice();
    EXPECT_TRUE(voice.voiceList().empty());

    // The flag is sampled inside the progress callback, the one place where the test can look
    // while the upload is still running.
    std::vector<bool> updatingDuringUpload;
    b.bench.run(
        voice.updateVoiceFile({2, "bell.wav", clipFile(300, 0x11)}, [&](const UploadProgress&) {
            updatingDuringUpload.push_back(voice.isUpdating());
        }));
    // all_of is true for an empty vector, so without this check an upload that reported no
    // progress would pass the next one.
    EXPECT_FALSE(updatingDuringUpload.empty());
    EXPECT_TRUE(std::all_of(updatingDuringUpload.begin(), updatingDuringUpload.end(),
                            [](bool on) { return on; }));
    EXPECT_FALSE(voice.isUpdating());
    // The test has not asked for a list refresh, so the entry can only come from the upload flow
    // itself.
    ASSERT_EQ(voice.voiceList().size(), 1u);
    EXPECT_EQ(voice.voiceList()[0], (VoiceClip{2, 300, "bell.wav", 16000, 16, 1}));

    const StatusAnswer mapped = b.bench.run(voice.writeKeyVoice(0x2C, 40, 2));
    EXPECT_EQ(mapped.status, 0);
    // The write succeeded, yet the list stays empty: the new count is only known after
    // getVoiceParams, which therefore has to run before refreshKeyVoiceMappings.
    ASSERT_EQ(voice.keyVoiceMappings().size(), 0u) << "the count comes with the parameters";
    b.bench.run(voice.getVoiceParams());
    b.bench.run(voice.refreshKeyVoiceMappings());
    ASSERT_EQ(voice.keyVoiceMappings().size(), 1u);
    // The last two values swap places: writeKeyVoice takes 0x2C, 40, 2, while the mapping holds
    // 0x2C, 2, 40.
    EXPECT_EQ(voice.keyVoiceMappings()[0], (VoiceKeyMapping{0x2C, 2, 40}));

    // The argument is 0 but the volume ends at 80, so the store does not simply keep the number it
    // was given.
    b.bench.run(voice.playVoice(VoicePlayControl::Volume, 0));
    EXPECT_EQ(voice.currentVolume(), 80);
    b.bench.run(voice.playVoice(VoicePlayControl::Start, 2));
    EXPECT_TRUE(voice.isPlaying());
    EXPECT_EQ(voice.currentVoiceNumber(), 2);
    b.bench.run(voice.playVoice(VoicePlayControl::Stop, 0));
    EXPECT_FALSE(voice.isPlaying());
    EXPECT_FALSE(voice.currentVoiceNumber());

    // As with the upload, no refresh is requested here; the deletion has to bring the list up to
    // date.
    b.bench.run(voice.voiceSpaceManagement(VoiceSpaceAction::DeleteVoiceByNumber, 2));
    EXPECT_TRUE(voice.voiceList().empty());
}

TEST(VoiceStoreRefresh, AFailedMappingReadEmptiesTheListAndPassesTheFailure) {
    VoiceBench b;
    VoiceStore& voice = b.voice();
    // One mapping must be in the list first, or finding it empty after the failure would prove
    // nothing.
    b.bench.run(voice.updateVoiceFile({1, "a.wav", clipFile(200, 0)}));
    b.bench.run(voice.writeKeyVoice(0x04, 80, 1));
    b.bench.run(voice.getVoiceParams());
    b.bench.run(voice.refreshKeyVoiceMappings());
    ASSERT_EQ(voice.keyVoiceMappings().size(), 1u);

    b.bench.keyboard()->stayQuietFor(100);
    EXPECT_THROW(b.bench.run(voice.refreshKeyVoiceMappings()), Error);
    EXPECT_TRUE(voice.keyVoiceMappings().empty());
    b.bench.keyboard()->stayQuietFor(0);
}

TEST(VoiceStoreRefresh, ClipNumbersReadUpToMaxVoiceIndex) {
    VoiceBench b;
    // Drops the requests made while connecting, so that only those of the refresh are counted.
    b.bench.keyboard()->clearTraffic();
    b.bench.run(b.voice().refreshVoiceList());
    // 14, 6 (ReadVoiceInfo) for every number 0 … maxVoiceIndex (15).
    EXPECT_EQ(countOf(requestsTo(*b.bench.keyboard()), {14, 6}), 16);
}

// What the keyboard holds after an upload that did not finish: the earlier clips, the earlier
// clip under the same number included, and no upload left running.
TEST(VoiceStoreRefresh, ACancelledOrFailedUploadLeavesTheOtherClips) {
    struct Case {
        const char* name;
        bool cancel; // else the keyboard stops answering halfway
    };
    for (const Case& c : {Case{"cancelled", true}, Case{"failed", false}}) {
        VoiceBench b;
        VoiceStore& voice = b.voice();
        b.bench.run(voice.updateVoiceFile({0, "keep.wav", clipFile(500, 0x22)}));
        b.bench.run(voice.updateVoiceFile({3, "old.wav", clipFile(400, 0x33)}));
        // A copy, so the later uploads cannot change what the comparison below relies on.
        const auto before = b.part().clips();

        int reports = 0;
        auto interrupt = [&](const UploadProgress&) {
            // Acts on the tenth report only; the counter moves on, so a later report cannot
            // interrupt again. With fewer than ten reports the upload would complete and reach
            // ADD_FAILURE.
            if (++reports != 10)
                return;
            if (c.cancel)
                voice.cancelUpload();
            else
                b.bench.keyboard()->stayQuietFor(1000);
        };
        try {
            // Number 3 already holds old.wav, so a partial overwrite would show up in the
            // comparison with the earlier clips.
            b.bench.run(voice.updateVoiceFile({3, "new.wav", clipFile(4000, 0x44)}, interrupt));
            ADD_FAILURE() << c.name << ": the upload ended";
        } catch (const Error& e) {
            EXPECT_EQ(e.kind(), c.cancel ? ErrorKind::Cancelled : ErrorKind::Timeout) << c.name;
        }
        EXPECT_FALSE(voice.isUpdating()) << c.name;
        b.bench.keyboard()->stayQuietFor(0);
        // An equal count, together with finding each earlier number below, also rules out an extra
        // clip.
        ASSERT_EQ(b.part().clips().size(), before.size()) << c.name;
        for (const auto& [number, clip] : before) {
            EXPECT_EQ(b.part().clips().at(number).name, clip.name) << c.name;
            EXPECT_EQ(b.part().clips().at(number).data, clip.data) << c.name;
        }
        // After a cancel the keyboard has no upload open. After the silence it still has one, and
        // the next upload must succeed from that state too.
        EXPECT_EQ(b.part().uploading(), !c.cancel) << c.name;

        // The next upload goes through either way.
        b.bench.run(voice.updateVoiceFile({3, "new.wav", clipFile(4000, 0x44)}));
        // The new clip replaces old.wav, so the list holds two clips, numbers 0 and 3.
        EXPECT_EQ(b.part().clips().at(3).name, "new.wav") << c.name;
        EXPECT_EQ(voice.voiceList().size(), 2u) << c.name;
    }
}

} // namespace
