// The voice and screen pages over the in-process virtual keyboard: what they read and offer,
// refusals with the user's texts, a table of bad files, uploads read back from the keyboard, and
// the screen upload's delayed failure toast in virtual time.

#include "window_fixture.h"

#include "features/media/screen_frames.h"
#include "media/media_test_files.h"
#include "sim/display_part.h"
#include "sim/voice_part.h"
#include "support/bytes.h"
#include "ui/dialogs.h"
#include "ui/screen/device_screen.h"
#include "ui/screen/frame_preview.h"
#include "ui/voice/voice_clip_list.h"
#include "ui/voice/voice_mapping_card.h"
#include "ui/voice/voice_mapping_dialog.h"
#include "ui/voice/voice_page.h"
#include "ui/voice/voice_slot_dialog.h"

#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QThread>
#include <cmath>

namespace vantrel::ui {
namespace {

// Fixture for tests that drive the real pages against a simulated keyboard. Two clocks matter:
// requests and toasts follow the virtual clock, moved by runUntil, while file conversion and
// parsing follow real time and are awaited with waitForBackground. Waiting on the wrong one never
// sees the work finish.
class MediaPages : public WindowFlow {
protected:
    // Starts the program with the keyboard attached, connects, and switches to the page named by
    // `menu`. An ASSERT in here leaves only this function, so tests check the page pointer before
    // they go on.
    void open(sim::Model model, const QString& menu) {
        backend.startWatching();
        keyboard = backend.addKeyboard(model);
        program =
            std::make_unique<DesktopProgram>(backend, clock, preferences, QStringLiteral("en-US"));
        program->show();
        // A condition that never holds makes runUntil use up its whole limit. With 0 it just lets
        // pending events run; the 5000 below gives the page virtual time for its first reads.
        runUntil([] { return false; }, 0);
        ASSERT_TRUE(connectAndOpen());
        program->session().config().setActiveMenu(menu);
        runUntil([] { return false; }, 5000);
    }

    // Work on the thread pool runs in real time: turns events (virtual time standing still)
    // until `done` holds, within a generous bound.
    bool waitForBackground(const std::function<bool()>& done) {
        QElapsedTimer elapsed;
        elapsed.start();
        while (!done() && elapsed.elapsed() < 20000) {
            QCoreApplication::processEvents();
            // The short sleep leaves the pool threads time to work instead of spinning on the
            // event loop.
            QThread::msleep(2);
        }
        // Asks once more, so a condition met in the last round before the time limit still counts.
        return done();
    }

    // Counts the messages sent to the keyboard whose first two bytes are the given pair. Replies
    // are left out, since they can begin with the same bytes. Call clearTraffic first to count
    // just what one action causes.
    int requestsStartingWith(int commandClass, int command) {
        int count = 0;
        for (const auto& record : keyboard->traffic())
            if (record.direction == sim::TrafficRecord::Direction::ToKeyboard &&
                record.data.size() > 1 && record.data[0] == commandClass &&
                record.data[1] == command)
                ++count;
        return count;
    }

    // Looks the page up by type in the current device page; null when another page is open.
    VoicePage* voicePage() { return window().devicePage()->findChild<VoicePage*>(); }

    // The voice page of a vantrel75 once its parameters are read, with a second of tone picked
    // and converted; null when any step did not finish.
    VoicePage* voicePageWithToneConverted() {
        open(sim::modelByName("vantrel75"), QStringLiteral("voice"));
        VoicePage* page = voicePage();
        if (!page)
            return nullptr;
        // The voice parameters come from the keyboard in virtual time, so they are awaited with
        // runUntil; the conversion below runs on the pool and needs the real-time wait.
        runUntil([&] { return program->session().voice().voiceParams().samplingRate > 0; });
        page->pickFile(fileOf("tone.wav", toneWav()));
        return waitForBackground([&] { return !page->convertedClip().isEmpty(); }) ? page : nullptr;
    }
    DeviceScreen* screenPage() { return window().devicePage()->findChild<DeviceScreen*>(); }

    // Writes the bytes into the test's temporary folder and returns the full path. A failed write
    // is reported but the path is still returned.
    QString fileOf(const QString& name, const QByteArray& bytes) {
        const QString path = dir.filePath(name);
        EXPECT_TRUE(test::writeFile(path, bytes));
        return path;
    }

    // A second of a 440 Hz tone, 16-bit stereo at 44100 Hz.
    QByteArray toneWav() {
        std::vector<std::int16_t> samples;
        for (int i = 0; i < 44100; ++i) {
            const auto v = std::int16_t(12000 * std::sin(2 * M_PI * 440 * i / 44100.0));
            // Pushed twice, for the left and the right channel: 44100 values become 88200 samples.
            samples.push_back(v);
            samples.push_back(v);
        }
        return test::buildPcmWav(44100, 2, samples);
    }

    // A GIF of `frames` frames of width × height, each of one colour of the palette.
    QByteArray gifOf(int width, int height, int frames) {
        std::vector<test::GifFrameSpec> specs;
        // Every frame covers the whole picture, and the palette index k % 4 makes neighbouring
        // frames differ in colour, so a comparison notices frames sent off by one. Colours repeat
        // from the fifth frame on.
        for (int k = 0; k < frames; ++k)
            specs.push_back(
                {0, 0, width, height,
                 std::vector<std::uint8_t>(std::size_t(width * height), std::uint8_t(k % 4))});
        return test::buildGif(width, height, {0xFF0000, 0x00FF00, 0x0000FF, 0xFFFFFF}, specs);
    }

    // Runs until the screen page's upload ended, then checks that slot `slot` of the keyboard
    // holds the cropped frames from `first` on, `count` of them, at the 240 × 135 screen's size.
    void expectCroppedFramesSent(DeviceScreen* page, int slot, int first, int count) {
        // The upload needs both clocks: frames are converted on the pool, then sent in virtual
        // time. Each round of the real-time wait therefore also moves the virtual clock by 100 ms.
        ASSERT_TRUE(waitForBackground([&] {
            runUntil([] { return false; }, 100);
            return !page->isUpdating();
        }));
        const auto* part = keyboard->part<sim::DisplayPart>();
        // The keyboard numbers the received frames from 0, while the page's cropped frames keep
        // their places in the GIF, so frame k in the slot is compared with cropped frame first +
        // k.
        for (int k = 0; k < count; ++k) {
            const QByteArray expected = media::frameToKeyboardBytes(
                page->croppedFrames()[std::size_t(first + k)], 240, 135);
            EXPECT_EQ(part->frame(slot, k), Bytes(expected.begin(), expected.end())) << k;
        }
    }

    // Holds the files made by fileOf and is removed together with the fixture.
    QTemporaryDir dir;
    // Set by open. Tests use it to read back what arrived and to change how the keyboard answers.
    std::shared_ptr<sim::VirtualKeyboard> keyboard;
};

// The vantrel75 with its screen replaced by one of the given display type and number of slots; the
// rest of the model stays as it is.
sim::Model withScreen(int displayType, int slots) {
    sim::Model model = sim::modelByName("vantrel75");
    model.screen = {true, displayType, slots};
    return model;
}

TEST_F(MediaPages, VoiceListReadsToMaxVoiceIndexAndTheSlotDialogOffersOneLess) {
    sim::Model model = sim::modelByName("vantrel75");
    // Has to be set before open, because the model is handed to the simulated keyboard there.
    model.voice.maxVoiceIndex = 9;
    open(model, QStringLiteral("voice"));
    VoicePage* page = voicePage();
    ASSERT_TRUE(page);
    ASSERT_TRUE(
        runUntil([&] { return program->session().voice().voiceParams().maxVoiceIndex == 9; }));
    // Drops the reads made while the page opened, so only those of the refresh are counted.
    keyboard->clearTraffic();
    page->clipList()->refresh();
    runUntil([] { return false; }, 2000);
    // Numbers 0 to 9 inclusive make ten reads, one more than the nine slots offered below.
    EXPECT_EQ(requestsStartingWith(14, 6), 10);

    page->pickFile(fileOf("tone.wav", toneWav()));
    ASSERT_TRUE(waitForBackground([&] { return !page->convertedClip().isEmpty(); }));
    VoiceSlotDialog* dialog = page->requestUpload();
    ASSERT_TRUE(dialog);
    EXPECT_EQ(dialog->offeredNumbers(), (QList<int>{0, 1, 2, 3, 4, 5, 6, 7, 8}));
    dialog->close();
}

TEST_F(MediaPages, AClipUploadedFromTheVoicePageReadsBackEqual) {
    VoicePage* page = voicePageWithToneConverted();
    ASSERT_TRUE(page);
    // A copy, so the comparison at the end does not depend on what the page keeps after the
    // upload.
    const QByteArray converted = page->convertedClip();
    // 16000 samples of 16 bits after the header.
    EXPECT_EQ(converted.size(), 44 + 16000 * 2);
    page->upload(5);
    // The page drops its picked file once the upload has succeeded, which serves as the end
    // signal. The limit is ten minutes of virtual time.
    ASSERT_TRUE(runUntil([&] { return page->pickedFile().isEmpty(); }, 600000));
    const auto& clips = keyboard->part<sim::VoicePart>()->clips();
    ASSERT_EQ(clips.count(5), 1u);
    EXPECT_EQ(clips.at(5).name, "tone.wav");
    EXPECT_EQ(clips.at(5).data, Bytes(converted.begin(), converted.end()));
    EXPECT_TRUE(toastTexts().contains(QStringLiteral("Voice uploaded successfully")));
    // The program's own list must show the new clip too, not just the keyboard.
    ASSERT_EQ(program->session().voice().voiceList().size(), 1u);
}

// Closing mid-upload asks, says the clip stays incomplete, and stops the upload as its Cancel
// does before the window closes.
TEST_F(MediaPages, ClosingDuringAnUploadStopsItAsCancelDoes) {
    VoicePage* page = voicePageWithToneConverted();
    ASSERT_TRUE(page);
    keyboard->clearTraffic();
    page->upload(5);
    // More than 40 recorded messages make sure that the transfer is well under way; closing
    // earlier might catch it before any data was sent.
    ASSERT_TRUE(stepUntil([&] {
        return program->session().isUploading() && keyboard->traffic().size() > 40;
    }));
    const qint64 took = closeConfirmingThatItNames(QStringLiteral("upload"));
    // A negative time means that the window did not close as expected.
    ASSERT_GE(took, 0);
    // Staying under the limit shows that the window closed because the upload had stopped, not
    // because the wait ran out.
    EXPECT_LT(took, MainWindow::kCloseWaitLimitMs);
    EXPECT_FALSE(program->session().isWriting());
    // The clip broken off halfway must not appear in slot 5.
    EXPECT_EQ(keyboard->part<sim::VoicePart>()->clips().count(5), 0u);
}

TEST_F(MediaPages, BadSoundFilesAreRefusedWithTheirTexts) {
    open(sim::modelByName("vantrel75"), QStringLiteral("voice"));
    VoicePage* page = voicePage();
    ASSERT_TRUE(page);
    runUntil([&] { return program->session().voice().voiceParams().samplingRate > 0; });
    const QByteArray wav = toneWav();
    struct Case {
        QString name;
        QByteArray bytes;
        QString toastStart; // empty: converted
    };
    // The texts say, in order of appearance: audio conversion failed, file size over the limit of
    // 10MB, and unsupported file format. Only their start is compared, since a conversion failure
    // adds its reason. The GIF named as MP3 gets the conversion text where the PNG gets the format
    // text, so it is turned down at a different step.
    const std::vector<Case> cases = {
        {"zero.wav", {}, QStringLiteral("音频转换失败: ")},
        {"truncated.wav", wav.left(30), QStringLiteral("音频转换失败: ")},
        {"huge.wav", QByteArray(12 * 1024 * 1024, '\0'), QStringLiteral("文件大小超过限制: 10MB")},
        {"picture.png", QByteArray::fromHex("89504e470d0a1a0a0000000d49484452"),
         QStringLiteral("不支持的文件格式")},
        {"animation.mp3", gifOf(4, 4, 1), QStringLiteral("音频转换失败: ")},
        {"tone.mp3", wav, QString()}, // a WAV named as MP3 is read by its content
    };
    for (const Case& c : cases) {
        // Clears the failure and the clip of the case before, so each file is judged from a fresh
        // page.
        page->clearFile();
        page->pickFile(fileOf(c.name, c.bytes));
        // Holds at once for files refused before any conversion starts, so one wait fits all
        // cases.
        ASSERT_TRUE(waitForBackground([&] { return !page->isConverting(); }))
            << c.name.toStdString();
        if (c.toastStart.isEmpty()) {
            EXPECT_FALSE(page->hasFailed()) << c.name.toStdString();
            EXPECT_FALSE(page->convertedClip().isEmpty()) << c.name.toStdString();
            continue;
        }
        EXPECT_TRUE(page->hasFailed()) << c.name.toStdString();
        EXPECT_FALSE(page->uploadButton()->isEnabled()) << c.name.toStdString();
        const QStringList texts = toastTexts();
        EXPECT_TRUE(std::any_of(texts.begin(), texts.end(),
                                [&](const QString& t) { return t.startsWith(c.toastStart); }))
            << c.name.toStdString() << ": " << texts.join(" | ").toStdString();
    }
    // None of the files, not even the converted one, may reach the keyboard without an upload.
    EXPECT_TRUE(keyboard->part<sim::VoicePart>()->clips().empty());
}

// Covers the mapping dialog from key capture to the stored mapping: a key already in use is
// refused, then a free one is taken, given a clip and a volume, and confirmed.
TEST_F(MediaPages, KeyCaptureMapsPageUpAndRefusesAMappedKey) {
    open(sim::modelByName("vantrel75"), QStringLiteral("voice"));
    VoicePage* page = voicePage();
    ASSERT_TRUE(page);
    VoiceStore& voice = program->session().voice();
    runUntil([&] { return voice.voiceParams().samplingRate > 0; });
    // A clip and a mapping of the A key (4) to it.
    voice.updateVoiceFile({1, "a.wav", Bytes(200, 0)});
    runUntil([&] { return voice.voiceList().size() == 1; });
    // The arguments are key, clip and volume; the simulated keyboard's record checked at the end
    // has volume before clip.
    page->mappingCard()->writeMapping(4, 1, 50);
    ASSERT_TRUE(runUntil([&] { return voice.keyVoiceMappings().size() == 1; }));
    ASSERT_EQ(page->mappingCard()->mappingButtons().size(), 1);

    VoiceMappingDialog* dialog = page->mappingCard()->openDialog();
    EXPECT_EQ(dialog->values().volume, 30);
    dialog->startCapture();
    // Code 65 becomes keyboard code 4, which the mapping above already holds. The refusal also
    // ends the capture, so it has to be started again for the next key.
    dialog->captureLegacyKey(65); // A: already mapped
    EXPECT_FALSE(dialog->values().keyCode);
    EXPECT_FALSE(dialog->isCapturing());
    EXPECT_TRUE(toastTexts().contains(QStringLiteral("This key already has a mapping: A")))
        << toastTexts().join(" | ").toStdString();
    dialog->startCapture();
    dialog->captureLegacyKey(33); // Page Up
    EXPECT_EQ(dialog->values().keyCode, 157);
    dialog->chooseClip(1);
    // One step up from the starting volume of 30 gives the 40 expected in the stored mapping.
    dialog->stepVolume(1);
    dialog->confirmButton()->click();
    ASSERT_TRUE(runUntil([&] { return voice.keyVoiceMappings().size() == 2; }));
    EXPECT_EQ(keyboard->part<sim::VoicePart>()->mappings().back(), (sim::KeyVoice{157, 40, 1}));
}

TEST_F(MediaPages, TheScreenTakesGifsOfItsSizeUpTo600InOneDirection) {
    // Display type 0 is a screen of 320 × 172, the size named in the refusal text below.
    open(withScreen(0, 1), QStringLiteral("screen"));
    DeviceScreen* page = screenPage();
    ASSERT_TRUE(page);
    ASSERT_TRUE(runUntil([&] { return page->screenSpec().has_value(); }));

    // 700 exceeds 600 in both directions and is refused. The next file is as wide but only 400
    // high, and is accepted.
    page->openFile(fileOf("square.gif", gifOf(700, 700, 1)));
    ASSERT_TRUE(waitForBackground([&] { return !page->isParsing(); }));
    EXPECT_EQ(page->frameCount(), 0);
    EXPECT_TRUE(toastTexts().contains(QStringLiteral(
        "GIF resolution does not meet requirements. Width should be 320px, height should be "
        "172px. Current resolution: 700×700")))
        << toastTexts().join(" | ").toStdString();

    page->openFile(fileOf("wide.gif", gifOf(700, 400, 3)));
    ASSERT_TRUE(waitForBackground([&] { return !page->isParsing(); }));
    EXPECT_EQ(page->frameCount(), 3);
    EXPECT_EQ(page->selectedFrame(), 0);
    // The box starts centred: (700 - 320) / 2 = 190 and (400 - 172) / 2 = 114.
    EXPECT_EQ(page->preview()->cropBox(), QRect(190, 114, 320, 172));
}

TEST_F(MediaPages, BadGifFilesNeverLoadAndSayWhy) {
    open(sim::modelByName("vantrel75"), QStringLiteral("screen"));
    DeviceScreen* page = screenPage();
    ASSERT_TRUE(page);
    ASSERT_TRUE(runUntil([&] { return page->screenSpec().has_value(); }));
    const QByteArray good = gifOf(240, 135, 2);
    const QString parseFailed = QStringLiteral("Failed to parse the GIF");
    struct Case {
        QString name;
        QByteArray bytes;
        QString toast; // empty: ignored without a message
        int frames;
    };
    // A broken GIF is reported, while content that is no GIF at all is ignored in silence. The
    // file that loads comes last, so the zero frame counts before it cannot be upset by its
    // frames.
    const std::vector<Case> cases = {
        {"zero.gif", {}, {}, 0},
        {"truncated.gif", good.left(20), parseFailed, 0},
        {"picture.gif", QByteArray::fromHex("89504e470d0a1a0a0000000d49484452"), {}, 0},
        {"sound.wav", toneWav(), {}, 0},
        {"misnamed.png", good, {}, 2}, // a GIF under another name is read by its content
    };
    for (const Case& c : cases) {
        // For files ignored in silence, the number of toasts must stay the same.
        const auto before = toastTexts().size();
        page->openFile(fileOf(c.name, c.bytes));
        ASSERT_TRUE(waitForBackground([&] { return !page->isParsing(); }));
        EXPECT_EQ(page->frameCount(), c.frames) << c.name.toStdString();
        if (!c.toast.isEmpty())
            EXPECT_TRUE(toastTexts().contains(c.toast)) << c.name.toStdString();
        else
            EXPECT_EQ(toastTexts().size(), before) << c.name.toStdString();
    }
    // Larger than any GIF worth decoding: refused before it is read whole.
    QFile huge(dir.filePath("huge.gif"));
    ASSERT_TRUE(huge.open(QIODevice::WriteOnly));
    // The signature makes the file count as a GIF; without it the file would be ignored with no
    // message. Its size is then set to 92,160,001 bytes, one more than 600 × 600 × 128 × 2.
    huge.write("GIF89a");
    ASSERT_TRUE(huge.resize(qint64(600) * 600 * 128 * 2 + 1));
    huge.close();
    page->openFile(huge.fileName());
    ASSERT_TRUE(waitForBackground([&] { return !page->isParsing(); }));
    EXPECT_TRUE(toastTexts().contains(parseFailed));
}

TEST_F(MediaPages, AnAnimationSentFromTheScreenPageReadsBackEqual) {
    open(sim::modelByName("vantrel75"), QStringLiteral("screen"));
    DeviceScreen* page = screenPage();
    ASSERT_TRUE(page);
    ASSERT_TRUE(runUntil([&] { return page->screenSpec().has_value(); }));
    // 300 × 200 is larger than the 240 × 135 screen, so the frames have to be cropped before they
    // are sent.
    page->openFile(fileOf("anim.gif", gifOf(300, 200, 3)));
    ASSERT_TRUE(waitForBackground([&] { return !page->isParsing(); }));
    ASSERT_EQ(page->frameCount(), 3);
    page->chooseFrame(1);
    page->oneClickCrop();
    EXPECT_TRUE(page->showsCropped());
    EXPECT_EQ(page->firstFrameToSend(), 1);
    // Sending starts at the chosen frame: of 3 frames, those at 1 and 2 remain.
    EXPECT_EQ(page->framesToSendCount(), 2);
    page->setTargetSlot(1);
    page->send();
    EXPECT_TRUE(page->isUpdating());
    // Other pages stay locked while the upload runs and open again once it has ended, as checked
    // at the end.
    EXPECT_TRUE(program->session().config().isDisabled(QStringLiteral("voice")));
    // Slot 1 must hold the cropped frames 1 and 2 as its own frames 0 and 1.
    expectCroppedFramesSent(page, 1, 1, 2);
    EXPECT_FALSE(program->session().config().isDisabled(QStringLiteral("voice")));
}

// After "Crop" the preview shows the cropped frame, and what is sent is what it shows.
TEST_F(MediaPages, AfterCropTheCroppedFrameIsWhatIsSent) {
    open(sim::modelByName("vantrel75"), QStringLiteral("screen"));
    DeviceScreen* page = screenPage();
    ASSERT_TRUE(page);
    ASSERT_TRUE(runUntil([&] { return page->screenSpec().has_value(); }));
    page->openFile(fileOf("anim.gif", gifOf(300, 200, 2)));
    ASSERT_TRUE(waitForBackground([&] { return !page->isParsing(); }));
    page->chooseFrame(0);
    page->crop();
    EXPECT_TRUE(page->showsCropped());
    EXPECT_EQ(page->croppedFrames()[0].size(), QSize(240, 135));
    page->setTargetSlot(0);
    page->send();
    // Cropping was asked for with frame 0 chosen, yet both frames must arrive cropped.
    expectCroppedFramesSent(page, 0, 0, 2);
}

TEST_F(MediaPages, ARefusedStartSendsNoChunkAndSaysSoTwoSecondsLater) {
    open(sim::modelByName("vantrel75"), QStringLiteral("screen"));
    DeviceScreen* page = screenPage();
    ASSERT_TRUE(page);
    ASSERT_TRUE(runUntil([&] { return page->screenSpec().has_value(); }));
    page->openFile(fileOf("anim.gif", gifOf(240, 135, 2)));
    ASSERT_TRUE(waitForBackground([&] { return !page->isParsing(); }));
    // From here on the keyboard answers the start request, 0C 04, with a refusal. It has to be set
    // before send, or the upload would begin normally.
    keyboard->answerInstead(test::bytesOf("0C 04"), test::bytesOf("0C 04 00 FF"));
    keyboard->clearTraffic();
    const QString failed =
        QStringLiteral("GIF update failed, please check the GIF file and frame number");
    page->send();
    // The frames are converted on the thread pool; virtual time stands still meanwhile.
    const auto started = [&] { return requestsStartingWith(12, 4) > 0; };
    ASSERT_TRUE(waitForBackground(started));
    // The virtual clock has not moved during the real-time wait, so this is the moment the start
    // request went out.
    const qint64 sentAt = clock.nowMs();
    ASSERT_TRUE(runUntil([&] { return toastTexts().contains(failed); }, 10000));
    EXPECT_GE(clock.nowMs() - sentAt, DeviceScreen::kFailureToastDelayMs);
    // The 100 ms leave room for the steps in which virtual time advances.
    EXPECT_LE(clock.nowMs() - sentAt, DeviceScreen::kFailureToastDelayMs + 100);
    // 12 3 is the request that carries a chunk of frames; after the refusal none may follow.
    EXPECT_EQ(requestsStartingWith(12, 3), 0);
    EXPECT_FALSE(page->isUpdating());
}

} // namespace
} // namespace vantrel::ui
