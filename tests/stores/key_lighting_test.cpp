// The per-key colours of the main lighting area over a virtual keyboard: read into the key
// records once the link is idle after every key map read (at most 3000 ms later), and written
// from them as the main grid.

#include "store_bench.h"

#include "device/await_in_order.h"
#include "features/device/idle_step.h"
#include "protocol/error.h"
#include "protocol/lighting_protocol.h"

#include <gtest/gtest.h>

using namespace vantrel;
using namespace vantrel::test;

namespace {

// Prefixes only: the bytes after them are not compared, so one transfer of the whole grid counts
// as kMainLightingPages matches.
const Bytes kKeyColourRead = {5, 3, 0};
const Bytes kKeyColourWrite = {5, 4, 0};

// A grid with a few keys coloured, the way the keyboard might hold it.
LedGrid paintedGrid() {
    // The first and the last cell are painted, so a grid shifted by one cell does not compare
    // equal. The last one has a colour but isCustom false, which shows that the colour is carried
    // even when the flag is off.
    LedGrid grid(kMainLightingRows, std::vector<LedColor>(kMainLightingCols));
    grid[0][0] = {255, 0, 0, true};
    grid[2][7] = {1, 2, 3, true};
    grid[5][20] = {9, 8, 7, false};
    return grid;
}

void storeOnKeyboard(StoreBench& bench, const LedGrid& grid) {
    // Goes through the controller, past the store, so the key records know nothing of these
    // colours until they are read. The controller hands out several writes, which are awaited one
    // after another.
    bench.run(awaitInOrder(
        bench.sdk->lightingController().setLightingCustom(enums::LightingArea::Keyboard, grid)));
}

// Rebuilds a grid from the key records, row by row, so that it can be compared with what the
// keyboard holds. Equality needs the layout to have the same rows and columns as the main grid.
LedGrid keyColours(const KeyboardStore& keyboard) {
    LedGrid grid;
    for (const auto& row : keyboard.keyboardLayout()) {
        auto& colours = grid.emplace_back();
        for (const KeyRecord& key : row)
            colours.push_back(key.customLight);
    }
    return grid;
}

TEST(KeyLighting, TheLoadReadsEveryKeysColourOnceTheLinkIsIdle) {
    StoreBench bench("vantrel75");
    ASSERT_TRUE(bench.run(bench.session->device().connectDevice(true)));
    storeOnKeyboard(bench, paintedGrid());
    ASSERT_TRUE(bench.run(bench.session->device().getProtocolVersion()));
    bench.keyboard()->clearTraffic();

    ASSERT_TRUE(bench.run(bench.session->openPage()));
    // Opening the page only asks for the colours; settling gives the idle step time to run and its
    // reads time to finish.
    bench.settle();

    const auto requests = requestsTo(*bench.keyboard());
    EXPECT_EQ(countOf(requests, kKeyColourRead), kMainLightingPages) << "one read of pages 0-8";
    EXPECT_GT(firstIndexOf(requests, kKeyColourRead), firstIndexOf(requests, {2, 3, 1}))
        << "the colours wait until the load's own reads are done";
    EXPECT_EQ(keyColours(bench.session->keyboard()), paintedGrid());
}

TEST(KeyLighting, EveryKeyMapReadReadsTheColoursAgain) {
    StoreBench bench("vantrel75");
    ASSERT_TRUE(bench.connectAndOpen());
    bench.settle();
    // Painted after the first load has read its colours, so the store can show this grid only if
    // the layer change reads them again.
    storeOnKeyboard(bench, paintedGrid());
    bench.keyboard()->clearTraffic();

    bench.run(bench.session->keyboard().changeLayer(1));
    bench.settle();
    EXPECT_EQ(countOf(requestsTo(*bench.keyboard()), kKeyColourRead), kMainLightingPages);
    EXPECT_EQ(keyColours(bench.session->keyboard()), paintedGrid());
}

TEST(IdleStep, RunsOnceTheLinkIsIdleOrAt3000MsAtTheLatest) {
    VirtualClock clock;
    bool idle = false;
    int runs = 0;
    // The step sees idle and runs by reference, so the test steers it by changing the flag between
    // clock steps.
    IdleStep step(
        clock, [&] { return idle; }, [&] { ++runs; });

    step.request();
    clock.advance(100);
    EXPECT_EQ(runs, 0) << "the link is busy";
    idle = true;
    // The link is polled, not watched: the step notices the idle link at its next check, at most
    // kCheckEveryMs later.
    clock.advance(IdleStep::kCheckEveryMs);
    EXPECT_EQ(runs, 1);

    idle = false;
    step.request();
    clock.advance(1000);
    step.request(); // asked again while waiting: still one run, by the first deadline
    // 1000 + 1999 = 2999 ms after the first request, so nothing has run yet. The next millisecond
    // reaches 3000; had the second request restarted the wait, the run would come only at 4000.
    clock.advance(1999);
    EXPECT_EQ(runs, 1);
    clock.advance(1);
    EXPECT_EQ(runs, 2) << "a busy link delays the step by 3000 ms at most";
    // The deadline run uses up both requests, so no second run follows.
    clock.advance(10000);
    EXPECT_EQ(runs, 2);

    step.request();
    step.cancel();
    // Well past the 3000 ms deadline, which would have forced a run had the request still stood.
    clock.advance(10000);
    EXPECT_EQ(runs, 2) << "a cancelled step does not run";
}

TEST(KeyLighting, AFailedReadKeepsTheColoursAndIsRaised) {
    StoreBench bench("vantrel75");
    ASSERT_TRUE(bench.run(bench.session->device().connectDevice(true)));
    // Painted before the page opens, so that the load itself brings the colours which the failed
    // read must leave alone.
    storeOnKeyboard(bench, paintedGrid());
    ASSERT_TRUE(bench.connectAndOpen());
    bench.settle();
    ASSERT_EQ(keyColours(bench.session->keyboard()), paintedGrid());

    // Far more lost requests than the read can send, retries included.
    bench.keyboard()->stayQuietFor(1000000);
    try {
        bench.run(bench.session->keyboard().getKeyCustomLighting());
        ADD_FAILURE() << "a silent keyboard's colours were read";
    } catch (const Error& e) {
        EXPECT_EQ(e.kind(), ErrorKind::Timeout);
    }
    EXPECT_EQ(keyColours(bench.session->keyboard()), paintedGrid());
}

// Asks the keyboard itself, so it shows what was really written and not what the store believes.
LedGrid storedOnKeyboard(StoreBench& bench) {
    return bench.run(bench.sdk->lightingController().getLightingCustom());
}

TEST(KeyLighting, AKeysColourWritesTheWholeMainGrid) {
    StoreBench bench("vantrel75");
    ASSERT_TRUE(bench.connectAndOpen());
    bench.settle();
    KeyboardStore& keyboard = bench.session->keyboard();
    bench.keyboard()->clearTraffic();

    bench.run(keyboard.setKeyColor(2, 7, {10, 20, 30, true}));
    const auto requests = requestsTo(*bench.keyboard());
    // A single key cannot be written alone: every page goes out, built from the colours in the key
    // records.
    EXPECT_EQ(countOf(requests, kKeyColourWrite), kMainLightingPages);
    EXPECT_EQ(keyboard.keyboardLayout()[2][7].customLight, (LedColor{10, 20, 30, true}));
    EXPECT_EQ(storedOnKeyboard(bench)[2][7], (LedColor{10, 20, 30, true}));

    // Clearing a key: black, following the effect again.
    bench.run(keyboard.setKeyColor(2, 7, {0, 0, 0, false}));
    // A cleared key equals a default LedColor, which the tests below also use to mean no colour of
    // its own.
    EXPECT_EQ(storedOnKeyboard(bench)[2][7], LedColor{});

    try {
        // The map has rows 0 to 5, so row 6 is the first one outside it.
        bench.run(keyboard.setKeyColor(6, 0, {1, 1, 1, true}));
        ADD_FAILURE() << "a key off the map was given a colour";
    } catch (const Error& e) {
        EXPECT_EQ(e.kind(), ErrorKind::BadInput);
    }
}

TEST(KeyLighting, ThreeSpaceBarLedsTakeTheSpaceKeysNeighbours) {
    StoreBench bench("vantrel75");
    ASSERT_TRUE(bench.connectAndOpen());
    bench.settle();
    KeyboardStore& keyboard = bench.session->keyboard();
    keyboard.setSpaceBarLighting({3, 5, 7});

    // With {3, 5, 7} the colour of column 6 is also written to column 5, and that of column 8 to
    // column 9.
    bench.run(keyboard.setKeyColor(5, 6, {1, 2, 3, true}));
    bench.run(keyboard.setKeyColor(5, 8, {4, 5, 6, true}));
    const LedGrid stored = storedOnKeyboard(bench);
    EXPECT_EQ(stored[5][5], (LedColor{1, 2, 3, true}));
    EXPECT_EQ(stored[5][9], (LedColor{4, 5, 6, true}));
    EXPECT_EQ(keyboard.keyboardLayout()[5][5].customLight, LedColor{})
        << "the copy is made for the write only";

    keyboard.setSpaceBarLighting({5, 5, 7});
    // The whole grid is written again, so the copy left at column 5 by the earlier write is
    // replaced by that key's own record, which is still blank.
    bench.run(keyboard.setKeyColor(5, 6, {7, 7, 7, true}));
    EXPECT_EQ(storedOnKeyboard(bench)[5][5], LedColor{}) << "only three LEDs take copies";
}

TEST(KeyLighting, ResettingLetsEveryKeyFollowTheEffectAgain) {
    StoreBench bench("vantrel75");
    ASSERT_TRUE(bench.run(bench.session->device().connectDevice(true)));
    storeOnKeyboard(bench, paintedGrid());
    ASSERT_TRUE(bench.connectAndOpen());
    bench.settle();

    bench.run(bench.session->keyboard().resetKeyboardLighting());
    // Only the flag is dropped: {255, 0, 0, true} becomes {255, 0, 0, false}, and the colour
    // values stay in the keyboard and in the records.
    LedGrid expected = paintedGrid();
    for (auto& row : expected)
        for (LedColor& led : row)
            led.isCustom = false;
    EXPECT_EQ(storedOnKeyboard(bench), expected);
    EXPECT_EQ(keyColours(bench.session->keyboard()), expected);
}

} // namespace
