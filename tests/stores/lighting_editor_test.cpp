// The lighting editor's working copy over virtual keyboards: what the effect buttons, the
// switches, the palette swatches and the painting write, base reports of another area, the
// decorative grid, and the read-back loop in virtual time.

#include "store_bench.h"

#include "device/delay.h"
#include "features/lighting/paint_stroke.h"
#include "features/lighting/read_back_loop.h"
#include "protocol/enums.h"

#include <gtest/gtest.h>

using namespace vantrel;
using namespace vantrel::test;
using enums::LightingArea;
using enums::LightingSwitch;

namespace {

// The payload starts at index 4. In a base write, index 4 holds the switch, 5 the mode and 9 the
// selected palette entry. The fourth byte matters in the match: a palette write starts {5, 2, 0,
// 1}.
const Bytes kMainBaseWrite = {5, 2, 0, 0};
// The third byte is the area: a grid write to Decorate1 starts {5, 4, 1} instead.
const Bytes kMainGridWrite = {5, 4, 0, 0};

// The last request starting with `prefix`.
Bytes lastRequest(const sim::VirtualKeyboard& keyboard, const Bytes& prefix) {
    // Stays empty when nothing matches, so a caller has to be sure of a match before it indexes
    // the frame.
    Bytes found;
    for (const Bytes& request : requestsTo(keyboard))
        if (startsWith(request, prefix))
            found = request;
    return found;
}

class LightingEditor : public ::testing::Test {
protected:
    // The model is a constructor argument because the bench is built before SetUp runs. The
    // default lets gtest create the fixture without arguments, and a derived fixture can name
    // another keyboard.
    explicit LightingEditor(const char* model = "vantrel75") : bench(model) {}
    void SetUp() override {
        ASSERT_TRUE(bench.connectAndOpen());
        bench.settle();
        // Connecting and opening cause requests of their own. They are dropped here so that the
        // counts and searches in the tests see what the test itself sent.
        bench.keyboard()->clearTraffic();
    }
    LightingStore& lighting() { return bench.session->lighting(); }

    StoreBench bench;
};

class DoubleLitEditor : public LightingEditor {
protected:
    // The main area of this model has separate upper and lower lights, which the switch tests
    // need.
    DoubleLitEditor() : LightingEditor("vantrel108") {}
};

TEST_F(LightingEditor, TheWorkingCopyStartsAtBrightness50AndSpeed1) {
    const LightingState fresh;
    EXPECT_EQ(fresh.light.luminance, 50);
    EXPECT_EQ(fresh.light.speed, 1);
    EXPECT_EQ(fresh.staticColors, QStringList(6, QStringLiteral("#fff")));
}

TEST_F(LightingEditor, TheThirdEffectWritesMode2) {
    lighting().updateMode(2);
    bench.run(lighting().setLightingBase(lighting().getCurrentLightingStatus()));
    const Bytes frame = lastRequest(*bench.keyboard(), kMainBaseWrite);
    ASSERT_FALSE(frame.empty());
    // Modes count from 0, so the third effect is 2.
    EXPECT_EQ(frame[5], 2);
    EXPECT_EQ(lighting().state().base.mode, 2);
}

TEST_F(LightingEditor, AnEffectWrittenIsWhatAReloadShows) {
    lighting().updateSwitch(true);
    lighting().updateMode(7);
    lighting().updateLuminance(70);
    lighting().updateSpeed(30);
    lighting().updateSelectStaticColor(3);
    bench.run(lighting().setLightingBase());

    // A second store on the same SDK shares none of the first one's working copy. It starts at
    // brightness 50 and speed 1, so finding 70 and 30 in it shows that they came back from the
    // keyboard.
    LightingStore reloaded(*bench.sdk);
    bench.run(reloaded.getLightingBase());
    EXPECT_EQ(reloaded.state().light, lighting().state().light);
    EXPECT_EQ(reloaded.state().light.mode, 7);
    EXPECT_TRUE(reloaded.state().light.open);
}

// startUp and startDown are the state before the flip; upper, open and linked are the flip itself;
// the remaining fields are what must follow from it.
struct SwitchCase {
    const char* what;
    bool linked;
    bool startUp, startDown;
    bool upper; // which switch is flipped
    bool open;
    bool upOpen, downOpen;
    LightingSwitch written;
};

TEST_F(DoubleLitEditor, TheSwitchesWriteTheStateBothGive) {
    const std::vector<SwitchCase> cases = {
        {"linked: upper off takes the lower along", true, true, true, true, false, false, false,
         LightingSwitch::Close},
        {"linked: lower on takes the upper along", true, false, false, false, true, true, true,
         LightingSwitch::Open},
        {"unlinked: upper on, lower off", false, false, false, true, true, true, false,
         LightingSwitch::OpenUp},
        {"unlinked: lower on, upper off", false, false, false, false, true, false, true,
         LightingSwitch::OpenDown},
    };
    ASSERT_EQ(lighting().state().lamp, LampKind::DoubleLighting);
    for (const SwitchCase& c : cases) {
        SCOPED_TRACE(c.what);
        // The start state is set with linking off. With it on, the second call would carry the
        // upper switch along and undo the first.
        bench.run(lighting().setDoubleSwitch(true, c.startUp, false));
        bench.run(lighting().setDoubleSwitch(false, c.startDown, false));
        // For example, from off and off, turning the lower on while linked gives on and on,
        // written as Open; unlinked it gives off and on, written as OpenDown.
        bench.run(lighting().setDoubleSwitch(c.upper, c.open, c.linked));
        EXPECT_EQ(lighting().state().upOpen, c.upOpen);
        EXPECT_EQ(lighting().state().downOpen, c.downOpen);
        EXPECT_EQ(lighting().getCurrentLightingStatus(), c.written);
        // The two set-up calls use the same method as the flip, so the last base write is the one
        // to look at.
        const Bytes frame = lastRequest(*bench.keyboard(), kMainBaseWrite);
        ASSERT_FALSE(frame.empty());
        EXPECT_EQ(frame[4], valueOf(c.written));
        // Read back as the double-lit area it is.
        LightingStore reloaded(*bench.sdk);
        bench.run(reloaded.getLightingBase(LampKind::DoubleLighting));
        EXPECT_EQ(reloaded.state().upOpen, c.upOpen);
        EXPECT_EQ(reloaded.state().downOpen, c.downOpen);
    }
}

// The base record selects entry 3, so the palette that defines this entry has to go out before it.
TEST_F(LightingEditor, APickedPaletteColourIsNormalisedSelectedAndWrittenBeforeTheBase) {
    bench.run(lighting().setPaletteEntry(3, QStringLiteral("abc")));
    EXPECT_EQ(lighting().state().staticColors.value(3), QStringLiteral("#aabbcc"));
    EXPECT_EQ(lighting().state().light.selectStaticColor, 3);
    const auto requests = requestsTo(*bench.keyboard());
    const long palette = firstIndexOf(requests, {5, 2, 0, 1});
    // An ASSERT, because a negative position cast to size_t two lines below would index far
    // outside the vector.
    ASSERT_GE(palette, 0);
    // Entries take four bytes each after the four leading bytes, so entry 3 starts at 4 + 4 × 3 =
    // 16. The blue of #aabbcc is 0xcc.
    EXPECT_EQ(requests[std::size_t(palette)][4 + 4 * 3], 0xcc) << "blue first";
    EXPECT_GT(firstIndexOf(requests, kMainBaseWrite), palette);
    EXPECT_EQ(lastRequest(*bench.keyboard(), kMainBaseWrite)[9], 3);

    LightingStore reloaded(*bench.sdk);
    bench.run(reloaded.getLightingPalette());
    EXPECT_EQ(reloaded.state().staticColors, lighting().state().staticColors);
}

TEST_F(LightingEditor, APaletteTextThatIsNoColourIsRefusedBeforeAnythingIsSent) {
    // One text with a bad digit, one whose length is neither three nor six digits, and an empty
    // one.
    for (const char* text : {"#12G4", "#1234", ""}) {
        SCOPED_TRACE(text);
        EXPECT_THROW(bench.run(lighting().setPaletteEntry(2, QString::fromLatin1(text))), Error);
    }
    EXPECT_EQ(countOf(requestsTo(*bench.keyboard()), {5}), 0);
}

TEST_F(LightingEditor, ABaseReportOfAnotherAreaMovesTheEditorThereWithoutReading) {
    LightingBase report;
    report.area = LightingArea::Decorate1;
    report.open = LightingSwitch::Open;
    report.mode = 4;
    report.luminance = 80;

    // With the second argument false the report is ignored altogether and the editor stays in its
    // area.
    EXPECT_FALSE(lighting().applyBaseReport(report, false, false)) << "before 1.0.9.0";
    EXPECT_EQ(lighting().state().area, LightingArea::Keyboard);

    EXPECT_TRUE(lighting().applyBaseReport(report, true, false));
    EXPECT_EQ(lighting().state().area, LightingArea::Decorate1);
    EXPECT_EQ(lighting().state().areaIndex, 1);
    EXPECT_EQ(lighting().state().lamp, LampKind::SingleLighting);
    EXPECT_EQ(lighting().state().light.mode, 4);
    EXPECT_EQ(lighting().state().light.luminance, 80);
    EXPECT_TRUE(lighting().state().light.open);
    // Mode, brightness and switch were all taken from the report, so no lighting request was
    // needed.
    EXPECT_EQ(countOf(requestsTo(*bench.keyboard()), {5}), 0);

    // The area is optional in a report. Without one there is nowhere to move to, and the report is
    // refused even with the second argument true.
    report.area.reset(); // an area past Decorate5
    EXPECT_FALSE(lighting().applyBaseReport(report, true, false));
}

TEST_F(DoubleLitEditor, ABaseReportOfTheMainAreaTakesItsDoubleLamp) {
    // Starts in another area, so that the report has to bring the editor back to the main one and
    // change its lamp kind too.
    lighting().setArea(LightingArea::Decorate1, 1);
    LightingBase report;
    report.area = LightingArea::Keyboard;
    report.open = LightingSwitch::OpenDown;
    EXPECT_TRUE(lighting().applyBaseReport(report, true, true));
    EXPECT_EQ(lighting().state().areaIndex, 0);
    EXPECT_EQ(lighting().state().lamp, LampKind::DoubleLighting);
    EXPECT_FALSE(lighting().state().upOpen);
    EXPECT_TRUE(lighting().state().downOpen);
    // OpenDown lights the lower side alone. It is not the plain Open that sets light.open in the
    // single-lit test above.
    EXPECT_FALSE(lighting().state().light.open);
}

TEST_F(LightingEditor, DecorativeLedsArePaintedClearedAndReadBack) {
    lighting().setArea(LightingArea::Decorate1, 1);
    // Gives the working copy its grid of one row with 12 LEDs, so the valid cells are row 0,
    // columns 0 to 11.
    bench.run(lighting().getDecorateColor(1, 12, 1));
    ASSERT_EQ(lighting().state().lightingDecorate.size(), 1u);
    bench.keyboard()->clearTraffic();

    bench.run(lighting().setDecorateColor(0, 11, {1, 2, 3, true}));
    EXPECT_EQ(countOf(requestsTo(*bench.keyboard()), {5, 4, 1}), 1) << "12 LEDs: one page";
    // Reads through a separate store, so the colour found must have reached the keyboard and not
    // merely the painting store's own grid.
    LightingStore other(*bench.sdk);
    bench.run(other.getDecorateColor(1, 12, 1));
    EXPECT_EQ(other.state().lightingDecorate[0][11], (LedColor{1, 2, 3, true}));

    bench.run(lighting().setDecorateColorAll());
    bench.run(other.getDecorateColor(1, 12, 1));
    EXPECT_FALSE(other.state().lightingDecorate[0][11].isCustom);
    // Row 1 is just past the single row of the strip.
    EXPECT_THROW(bench.run(lighting().setDecorateColor(1, 0, {})), Error);
}

TEST_F(LightingEditor, ARightButtonSweepOverFiveKeysClearsThemWithFiveGridWrites) {
    KeyboardStore& keyboard = bench.session->keyboard();
    // The keys get a custom colour first, so that clearing them changes something. The traffic is
    // emptied afterwards, or these five writes would be counted with those of the sweep.
    for (int col = 1; col <= 5; ++col)
        bench.run(keyboard.setKeyColor(2, col, {9, 9, 9, true}));
    bench.keyboard()->clearTraffic();

    PaintStroke stroke;
    const auto clear = [&](const PaintAction& action) {
        bench.run(
            keyboard.setKeyColor(action.row, action.col, PaintStroke::colourOf(action, {}, true)));
    };
    // The press already acts on its own cell. Entering column 1 in the loop therefore gives no
    // action, and columns 2 to 5 give one each: 1 + 4 = 5 writes.
    clear(stroke.press(2, 1, PaintButton::Right));
    EXPECT_TRUE(stroke.clearing());
    for (int col = 1; col <= 5; ++col) {
        // Moving inside a cell writes nothing more.
        if (auto action = stroke.enter(2, col))
            clear(*action);
        EXPECT_FALSE(stroke.enter(2, col));
    }
    stroke.release(PaintButton::Right);
    EXPECT_FALSE(stroke.inChangLight());
    EXPECT_FALSE(stroke.clearing());
    EXPECT_FALSE(stroke.enter(2, 6)) << "no button held";

    EXPECT_EQ(countOf(requestsTo(*bench.keyboard()), kMainGridWrite), 5);
    for (int col = 1; col <= 5; ++col)
        EXPECT_EQ(keyAt(keyboard.keyboardLayout(), 2, col)->customLight, (LedColor{}));
}

TEST(PaintStroke, TheLeftButtonPaintsThePaintingColour) {
    PaintStroke stroke;
    const PaintAction action = stroke.press(0, 3, PaintButton::Left);
    EXPECT_FALSE(action.clear);
    EXPECT_EQ(PaintStroke::colourOf(action, {1, 2, 3}, false), (LedColor{1, 2, 3, true}));
    // A clearing action ignores the painting colour {1, 2, 3} and gives a colour with the custom
    // flag off.
    EXPECT_EQ(PaintStroke::colourOf({0, 3, true}, {1, 2, 3}, false),
              (LedColor{100, 100, 255, false}));
}

// A read that takes `ms` of virtual time, counting how many run at once.
struct SlowRead {
    VirtualClock& clock;
    qint64 ms;
    int running = 0;
    int most = 0;
    std::vector<qint64> starts;

    QCoro::Task<void> operator()() {
        ++running;
        most = std::max(most, running);
        starts.push_back(clock.nowMs());
        co_await delay(clock, ms);
        --running;
    }
};

// A free coroutine copies its pointer parameter into its own frame, so the task does not depend on
// the lifetime of the lambda that made it.
QCoro::Task<void> readThrough(SlowRead* read) {
    co_await (*read)();
}

TEST(ReadBackLoop, ReadsAtMostEvery50MsAndNeverTwoAtOnce) {
    // One read is shorter than the 50 ms interval and one is longer, so each of the two limits
    // gets to decide the pace once.
    for (const qint64 readMs : {5, 120}) {
        SCOPED_TRACE(readMs);
        VirtualClock clock;
        // Declared before the loop and so destroyed after it, since the loop's callback refers to
        // it.
        SlowRead read{clock, readMs, 0, 0, {}};
        ReadBackLoop loop(clock, [&read] { return readThrough(&read); });
        loop.start(true);
        clock.advance(1000);
        EXPECT_EQ(read.most, 1);
        ASSERT_GE(read.starts.size(), 5u);
        // Starts are at least 50 ms apart for the 5 ms read, and at least 120 ms apart for the
        // other, which has to finish before the next begins.
        for (std::size_t i = 1; i < read.starts.size(); ++i)
            EXPECT_GE(read.starts[i] - read.starts[i - 1], std::max<qint64>(50, readMs));

        loop.stop();
        const std::size_t reads = read.starts.size();
        // Stopping does not cut off a read that is already waiting. The clock has to move on for
        // it to finish, and no new one may start meanwhile.
        clock.advance(1000);
        EXPECT_EQ(read.starts.size(), reads) << "stopped";
        EXPECT_EQ(read.running, 0) << "the read in progress finished";

        loop.start();
        clock.advance(200);
        EXPECT_GT(read.starts.size(), reads) << "restarted";
        // `most` is not reset between the two runs, so it covers the restart as well.
        EXPECT_EQ(read.most, 1);
    }
}

} // namespace
