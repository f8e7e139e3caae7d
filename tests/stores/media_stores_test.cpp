// The screen and voice stores over virtual keyboards: what each keyboard offers, refusals before
// anything is sent, and the keyboard's own refusals raised with its text.

#include "store_bench.h"

#include "protocol/displayer_protocol.h"
#include "protocol/error.h"
#include "sim/display_part.h"

#include <gtest/gtest.h>

using namespace vantrel;
using namespace vantrel::test;

namespace {

constexpr std::uint8_t kDisplayerClass = 12;
constexpr std::uint8_t kVoiceClass = 14;

// The Error a task fails with; Failed with "" when it succeeded.
template <class T>
std::pair<ErrorKind, std::string> errorOf(StoreBench& bench, QCoro::Task<T> task) {
    try {
        bench.run(std::move(task));
    } catch (const Error& e) {
        return {e.kind(), e.text()};
    }
    return {ErrorKind::Failed, std::string()};
}

std::unique_ptr<StoreBench> connected(const char* model) {
    auto bench = std::make_unique<StoreBench>(model);
    EXPECT_TRUE(bench->run(bench->session->device().connectDevice(true)));
    return bench;
}

TEST(DisplayerStore, AnimationsGoToTheSlotsTheScreenHas) {
    const auto bench = connected("vantrel75");
    DisplayerStore& screen = bench->session->displayer();
    const ScreenSpec spec = bench->run(screen.readScreen());
    EXPECT_EQ(spec.size.width, 240);
    EXPECT_EQ(spec.size.height, 135);
    EXPECT_EQ(spec.frameLimit, displayerProtocol::frameLimit(1, 2));

    const std::vector<Bytes> frames = {Bytes(64800, 0x11)};
    bench->run(screen.uploadAnimation(2, frames));
    bench->run(screen.setBootSlot(2));
    const auto* part = bench->keyboard()->part<sim::DisplayPart>();
    EXPECT_EQ(part->frame(1, 0), frames[0]);
    EXPECT_EQ(part->bootSlot(), 1);

    // Slots count from 1; one the keyboard lacks is refused before anything is sent.
    for (const int slot : {0, 3}) {
        bench->keyboard()->clearTraffic();
        EXPECT_EQ(errorOf(*bench, screen.setBootSlot(slot)).first, ErrorKind::BadInput) << slot;
        EXPECT_EQ(errorOf(*bench, screen.uploadAnimation(slot, frames)).first, ErrorKind::BadInput)
            << slot;
        EXPECT_EQ(countOf(requestsTo(*bench->keyboard()), {kDisplayerClass}), 0) << slot;
    }
    // More frames than a slot holds: the keyboard refuses the start.
    const auto refused =
        errorOf(*bench, screen.uploadAnimation(1, std::vector<Bytes>(65, Bytes(64800, 0))));
    EXPECT_EQ(refused.first, ErrorKind::Refused);
    EXPECT_EQ(refused.second, "The keyboard refused the animation (65 frames for slot 1).");
}

TEST(VoiceStore, ClipsAndKeysThroughTheStore) {
    const auto bench = connected("vantrel75");
    VoiceStore& voice = bench->session->voice();
    const VoiceParams params = bench->run(voice.readSpeakers());
    EXPECT_EQ(params.maxVoiceIndex, 15);

    // A clip of 44 header bytes and 100 samples of 16 bits at 16000 Hz.
    bench->run(voice.uploadClip({3, "bell.wav", Bytes(244, 0x10)}));
    const std::vector<VoiceClip> clips = bench->run(voice.readClips());
    ASSERT_EQ(clips.size(), 1u);
    EXPECT_EQ(clips[0].fileName, "bell.wav");
    EXPECT_DOUBLE_EQ(voice.clipSeconds(clips[0].size), 100.0 / 16000);

    bench->run(voice.playClip(3, 60));
    bench->run(voice.mapKey(0x2C, 3));
    const std::vector<VoiceKeyMapping> mappings = bench->run(voice.readKeyMappings());
    ASSERT_EQ(mappings.size(), 1u);
    EXPECT_EQ(mappings[0].keyCode, 0x2C);
    EXPECT_EQ(mappings[0].volume, VoiceController::kDefaultVolume);
    bench->run(voice.unmapKey(0x2C));
    bench->run(voice.deleteClip(3));
    EXPECT_TRUE(bench->run(voice.readClips()).empty());

    // The keyboard's refusals carry its own text; a clip number it lacks is refused unsent.
    const auto missing = errorOf(*bench, voice.playClip(4));
    EXPECT_EQ(missing.first, ErrorKind::Refused);
    EXPECT_NE(missing.second.find("The keyboard did not play clip 4: "), std::string::npos);
    EXPECT_EQ(errorOf(*bench, voice.unmapKey(0x2C)).first, ErrorKind::Refused);
    bench->keyboard()->clearTraffic();
    const auto pastTheLast = errorOf(*bench, voice.uploadClip({16, "x.wav", Bytes(244, 0)}));
    EXPECT_EQ(pastTheLast, std::make_pair(ErrorKind::BadInput,
                                          std::string("this keyboard numbers its clips 0-15")));
    EXPECT_EQ(countOf(requestsTo(*bench->keyboard()), {kVoiceClass}), 0);
}

TEST(MediaStores, AKeyboardWithoutScreenOrSpeakersSaysSo) {
    const auto bench = connected("vantrel108");
    EXPECT_EQ(errorOf(*bench, bench->session->displayer().readScreen()).second,
              "This keyboard has no screen.");
    EXPECT_EQ(errorOf(*bench, bench->session->voice().readSpeakers()).second,
              "This keyboard has no speakers.");
}

} // namespace
