// The virtual keyboard's screen, voice clips and haptic motors, through the facade in virtual
// time: what the keyboard stores, and the statuses it answers.

#include "keyboard_flow.h"
#include "protocol/displayer_protocol.h"
#include "protocol/enums.h"
#include "sim/display_part.h"
#include "sim/touch_part.h"
#include "sim/voice_part.h"

#include <gtest/gtest.h>

namespace vantrel::test {
namespace {

using enums::RealTimeControl;
using enums::VoicePlayControl;
using enums::VoiceSpaceAction;

// Byte i is (13 * i + seed) % 256, so pattern(300, 7) begins 7, 20, 33. Neighbouring bytes differ
// and different small seeds differ everywhere, which exposes lost or swapped chunks. The sequence
// repeats every 256 bytes, so a shift by a multiple of 256 would not show.
Bytes pattern(std::size_t size, int seed) {
    Bytes bytes(size);
    for (std::size_t i = 0; i < size; ++i)
        bytes[i] = static_cast<std::uint8_t>((i * 13 + static_cast<std::size_t>(seed)) % 256);
    return bytes;
}

// ---- Screen -------------------------------------------------------------------------------------

TEST(ScreenPart, AnimationLandsInItsSlotFrameByFrame) {
    KeyboardFlow flow("vantrel75");
    EXPECT_EQ(flow.run(flow.sdk.displayerController().getDisplayerInfo()),
              (DisplayerInfo{1, 2, true}));
    // One seed per frame, so a frame stored under the wrong index fails the comparison.
    const std::vector<Bytes> frames = {pattern(64800, 1), pattern(64800, 2), pattern(64800, 3)};
    EXPECT_TRUE(flow.run(flow.sdk.displayerController().updateDisplayerGIF(1, 3, 64800, frames)));

    const auto* screen = flow.keyboard->part<sim::DisplayPart>();
    // Stops the test here if the model has no screen part, since the pointer is dereferenced
    // below.
    ASSERT_NE(screen, nullptr);
    for (int k = 0; k < 3; ++k)
        EXPECT_EQ(screen->frame(1, k), frames[static_cast<std::size_t>(k)]) << k;
    const auto& slot = screen->imageSlots()[1];
    // Each frame of 64800 bytes takes 65536 in the slot, 736 of them padding, which makes 196608
    // for the three.
    EXPECT_EQ(slot.bytesWritten, 3U * 65536); // every chunk, padding included
    EXPECT_EQ(slot.data[64800], 0xFF);        // padding stays erased
    // Slot 0 was never written, so the upload to slot 1 must not have spilled into it.
    EXPECT_TRUE(screen->frame(0, 0).empty());

    flow.run(flow.sdk.displayerController().setDisplayerBoot(1));
    EXPECT_EQ(screen->bootSlot(), 1);
}

TEST(ScreenPart, StartsThatDoNotFitAreRefused) {
    KeyboardFlow flow("vantrel75");
    struct Row {
        const char* why;
        int slot;
        int count;
        std::uint32_t frameBytes;
        bool refused;
    };
    // The first row marks the upper edge: 64 frames are accepted from slot 0 and 65 are not. Each
    // later row changes the slot, the count or the frame size, so a wrong answer points at one
    // check.
    const Row rows[] = {
        {"fits", 0, 64, 64800, false},
        {"no third slot", 2, 1, 64800, true},
        {"more than two slots hold", 0, 65, 64800, true},
        {"no frames", 0, 0, 64800, true},
        {"another screen's frames", 0, 1, 110080, true},
    };
    for (const Row& row : rows)
        EXPECT_EQ(flow.run(flow.sdk.displayerController().setDisplayerGIF(row.slot, row.count,
                                                                          row.frameBytes))
                      .error,
                  row.refused)
            << row.why;

    // A model without a screen reports that in its info, and the upload flow returns false instead
    // of waiting for a screen.
    KeyboardFlow wired("vantrel108");
    EXPECT_FALSE(wired.run(wired.sdk.displayerController().getDisplayerInfo()).hasDisplay);
    EXPECT_FALSE(wired.run(
        wired.sdk.displayerController().updateDisplayerGIF(0, 1, 64800, {Bytes(64800, 0)})));
}

// ---- Voice --------------------------------------------------------------------------------------

TEST(VoicePart, ClipsUploadListAndReadBack) {
    KeyboardFlow flow("vantrel75");
    const VoiceParams params = flow.run(flow.sdk.voiceController().getVoiceParams());
    EXPECT_EQ(params.samplingRate, 16000);
    EXPECT_EQ(params.samplingDepth, 16);
    EXPECT_EQ(params.maxVoiceIndex, 15);

    // Not a real WAV file: only the bytes matter here, and the keyboard part stores them as they
    // come.
    const Bytes wav = pattern(300, 7);
    EXPECT_EQ(flow.run(flow.sdk.voiceController().updateVoiceFile({3, "bell.wav", wav})).status, 0);
    const auto* voice = flow.keyboard->part<sim::VoicePart>();
    ASSERT_NE(voice, nullptr);
    // Guards the at(3) below, which would throw if the clip were absent. The stored data must then
    // match in length too, so no transfer padding may be kept.
    ASSERT_EQ(voice->clips().count(3), 1U);
    EXPECT_EQ(voice->clips().at(3).data, wav);

    // The 16000 and 16 in the entry agree with the keyboard's parameters; the pattern bytes hold
    // no such header values.
    EXPECT_EQ(flow.run(flow.sdk.voiceController().readVoiceList(params)),
              (std::vector<VoiceClip>{{3, 300, "bell.wav", 16000, 16, 1}}));
    const VoiceReadResult back = flow.run(flow.sdk.voiceController().readVoiceFileAll(3));
    EXPECT_EQ(back.fileName, "bell.wav");
    // The read may return more than the 300 bytes of the clip, so only the front is compared. The
    // assertion keeps begin() + 300 inside the buffer.
    ASSERT_GE(back.data.size(), wav.size());
    EXPECT_EQ(Bytes(back.data.begin(), back.data.begin() + 300), wav);
    // Clip 4 was never uploaded, and an absent number answers 0xFE.
    EXPECT_EQ(flow.run(flow.sdk.voiceController().readVoiceFileAll(4)).status, 0xFE);
}

TEST(VoicePart, AnUploadLeftRunningIsStoppedAndStartedAgain) {
    KeyboardFlow flow("vantrel75");
    // Someone started clip 1 and went away.
    EXPECT_EQ(flow.run(flow.sdk.voiceController().startVoiceUpdate(1, 500, Bytes(44, 1))).status,
              0);
    // While clip 1 is still open, a start for another clip answers 1. This is the answer the full
    // upload flow has to get past below.
    EXPECT_EQ(flow.run(flow.sdk.voiceController().startVoiceUpdate(2, 100, Bytes(44, 1))).status,
              1);

    std::vector<std::string> statuses;
    const Bytes wav = pattern(200, 3);
    // The flow's first start meets the open upload, so it stops that one and starts again. The
    // progress callback therefore reports "start" twice.
    const VoiceClipAnswer end = flow.run(flow.sdk.voiceController().updateVoiceFile(
        {2, "two.wav", wav}, [&](const UploadProgress& p) { statuses.push_back(p.updateStatus); }));
    EXPECT_EQ(end.status, 0);
    EXPECT_EQ(std::count(statuses.begin(), statuses.end(), "start"), 2);
    const auto* voice = flow.keyboard->part<sim::VoicePart>();
    EXPECT_EQ(voice->clips().count(1), 0U); // the abandoned clip is not kept
    EXPECT_EQ(voice->clips().at(2).data, wav);
}

TEST(VoicePart, SpaceRunsOutAndIsTidied) {
    KeyboardFlow flow("vantrel75");
    sim::VoiceFacts facts = sim::modelByName("vantrel75").voice;
    // With 1000 bytes of space one clip of 600 fits and a second does not, as 1200 would be
    // needed.
    facts.spaceBytes = 1000;
    // The new part takes over from the model's own voice part and holds no clips, so it has to be
    // added before the first upload.
    flow.keyboard->addPart(std::make_unique<sim::VoicePart>(facts));

    auto upload = [&](int number) {
        return flow
            .run(
                flow.sdk.voiceController().updateVoiceFile({number, "c.wav", pattern(600, number)}))
            .status;
    };
    EXPECT_EQ(upload(0), 0);
    EXPECT_EQ(upload(1), 0xFA); // 空间不足
    const auto deleteClip = VoiceSpaceAction::DeleteVoiceByNumber;
    EXPECT_EQ(flow.run(flow.sdk.voiceController().voiceSpaceManagement(deleteClip, 0)).status, 0);
    // The clip is already gone, so the second delete answers that the index cannot be found.
    EXPECT_EQ(flow.run(flow.sdk.voiceController().voiceSpaceManagement(deleteClip, 0)).statusText,
              "无法找到对应的索引");
    // Deleting clip 0 does not make its 600 bytes usable at once. A start that needs them is
    // answered with a request to tidy the space, and the same upload succeeds only after the
    // defragment call.
    const VoiceClipAnswer tidy =
        flow.run(flow.sdk.voiceController().startVoiceUpdate(1, 600, Bytes(44, 0)));
    EXPECT_EQ(tidy.statusText, "空间整理");
    EXPECT_EQ(
        flow.run(flow.sdk.voiceController().voiceSpaceManagement(VoiceSpaceAction::Defragment))
            .status,
        0);
    EXPECT_EQ(upload(1), 0);
}

TEST(VoicePart, KeyMappingsPlaybackAndVolume) {
    KeyboardFlow flow("vantrel75");
    // A clip has to exist before a key can be mapped to it; the mapping to clip 9 below is refused
    // for that reason.
    EXPECT_EQ(
        flow.run(flow.sdk.voiceController().updateVoiceFile({5, "k.wav", pattern(100, 1)})).status,
        0);

    EXPECT_EQ(flow.run(flow.sdk.voiceController().writeKeyVoice(0x2C, 70, 9)).status,
              0xFE); // no clip 9
    // The arguments are key, volume, clip number, whereas a VoiceKeyMapping lists key, clip
    // number, volume.
    EXPECT_EQ(flow.run(flow.sdk.voiceController().writeKeyVoice(0x2C, 70, 5)).status, 0);
    EXPECT_EQ(flow.run(flow.sdk.voiceController().writeKeyVoice(0x04, 30, 5)).status, 0);
    EXPECT_EQ(flow.run(flow.sdk.voiceController().writeKeyVoice(0x2C, 90, 5)).status,
              0); // replaces
    // Fetched after the writes because the parameters carry the mapping count. Three successful
    // writes leave two mappings: the second one for 0x2C changes its volume from 70 to 90 and
    // keeps its place at the front.
    const VoiceParams params = flow.run(flow.sdk.voiceController().getVoiceParams());
    EXPECT_EQ(params.currentKeyVoiceCount, 2);
    EXPECT_EQ(flow.run(flow.sdk.voiceController().readKeyVoiceMappings(params)),
              (std::vector<VoiceKeyMapping>{{0x2C, 5, 90}, {0x04, 5, 30}}));
    EXPECT_EQ(flow.run(flow.sdk.voiceController().readKeyVoice(0x04)).voiceNumber, 5);

    // For this action the number is a key code, not a clip number as with DeleteVoiceByNumber.
    // Clip 5 itself stays and is played below.
    const auto deleteKey = VoiceSpaceAction::DeleteKeyMapping;
    EXPECT_EQ(flow.run(flow.sdk.voiceController().voiceSpaceManagement(deleteKey, 0x04)).status, 0);
    EXPECT_EQ(flow.run(flow.sdk.voiceController().readKeyVoice(0x04)).status, 0xFE);

    const auto* voice = flow.keyboard->part<sim::VoicePart>();
    EXPECT_EQ(flow.run(flow.sdk.voiceController().playVoice(VoicePlayControl::Start, 4)).status,
              0xFE);
    EXPECT_EQ(flow.run(flow.sdk.voiceController().playVoice(VoicePlayControl::Start, 5)).status, 0);
    EXPECT_EQ(voice->playing(), 5);
    // The second argument is a clip number for Start but a level for Volume.
    EXPECT_EQ(flow.run(flow.sdk.voiceController().playVoice(VoicePlayControl::Volume, 35)).status,
              0);
    EXPECT_EQ(voice->volume(), 35);
    // Sent as a raw frame, so the keyboard's own range check is what answers. Byte 2 of the answer
    // is the status.
    EXPECT_EQ(flow.exchange(buildFrame({14, 11, 2, 101}))[2], 0xFD); // volume above 100
    EXPECT_EQ(flow.run(flow.sdk.voiceController().playVoice(VoicePlayControl::Stop, 0)).status, 0);
    EXPECT_FALSE(voice->playing().has_value());
}

TEST(VoicePart, RealTimeStreamKeepsWhatArrives) {
    KeyboardFlow flow("vantrel75");
    // Data before the start is out of turn.
    EXPECT_EQ(flow.run(flow.sdk.voiceController().playVoiceRealTime(RealTimeControl::TransmitDirect,
                                                                    0, Bytes(60, 1)))
                  .status,
              0xFB);
    const Bytes audio = pattern(300, 9);
    // The flow sends the start itself, so its data is accepted. The stored stream equals this
    // audio alone, which shows that the 60 bytes refused above were not kept.
    const RealTimeAnswer end =
        flow.run(flow.sdk.voiceController().playVoiceRealTimeFlow({4, audio}));
    EXPECT_EQ(end.status, 0);
    EXPECT_EQ(end.index, 4);
    EXPECT_EQ(flow.keyboard->part<sim::VoicePart>()->streamed(), audio);
}

TEST(VoicePart, KeyboardWithoutSpeakers) {
    KeyboardFlow flow("vantrel108");
    // A missing part still answers the parameter query, with a count of zero, while playing a clip
    // gets the same 0xFB as data sent out of turn.
    EXPECT_EQ(flow.run(flow.sdk.voiceController().getVoiceParams()).trumpetCount, 0);
    EXPECT_EQ(flow.run(flow.sdk.voiceController().playVoice(VoicePlayControl::Start, 0)).status,
              0xFB);
    EXPECT_EQ(flow.run(flow.sdk.touchController().getHapticParams()).total, 0);
}

// ---- Haptics ------------------------------------------------------------------------------------

TEST(HapticPart, WaveformMotorsAndFunctions) {
    KeyboardFlow flow("vantrel75");
    const HapticParams params = flow.run(flow.sdk.touchController().getHapticParams());
    EXPECT_EQ(params.total, 2);
    EXPECT_EQ(params.samplingRate, 8000);
    EXPECT_EQ(flow.run(flow.sdk.touchController().getHapticListAndPosition()).positions,
              (std::vector<HapticPosition>{{5, 3}, {5, 10}}));

    const Bytes waveform = pattern(1000, 5);
    EXPECT_EQ(flow.run(flow.sdk.touchController().updateHapticFile(waveform)).status, 0);
    const auto* touch = flow.keyboard->part<sim::TouchPart>();
    EXPECT_EQ(touch->waveform(), waveform);

    // The second value is the motor number. This keyboard has two motors and none numbered 7; the
    // call after it differs only in naming motor 1, and is accepted.
    const StatusAnswer noMotor =
        flow.run(flow.sdk.touchController().hapticFunction({2, 7, 100, 1, 0, 0, {}}));
    EXPECT_EQ(noMotor.statusText, "无法找到对应的触感电机");
    EXPECT_EQ(flow.run(flow.sdk.touchController().hapticFunction({2, 1, 100, 1, 0, 0, {}})).status,
              0);
    ASSERT_TRUE(touch->lastFunction().has_value());
    // The values 100 and 1 each travel as two bytes, low byte first, giving 100, 0 and 1, 0.
    EXPECT_EQ(Bytes(touch->lastFunction()->begin(), touch->lastFunction()->begin() + 6),
              (Bytes{2, 1, 100, 0, 1, 0}));

    // Round brackets matter here: Bytes(120, 3) is 120 bytes of value 3, while braces would make a
    // list of two bytes.
    EXPECT_EQ(flow.run(flow.sdk.touchController().hapticRealTimeFlow({0, Bytes(120, 3)})).status,
              0);
    EXPECT_EQ(touch->streamed(), Bytes(120, 3));
}

} // namespace
} // namespace vantrel::test
