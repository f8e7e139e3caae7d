// The lighting controller behind the facade: the frames each operation writes, the paging of
// per-LED grids, direct drive without answers, and the lighting reports as events.

#include "device/link_fixture.h"
#include "protocol/error.h"
#include "protocol/lighting_protocol.h"
#include "support/bytes.h"

#include <any>
#include <functional>
#include <string>
#include <vector>

namespace vantrel::test {
namespace {

using namespace enums;

// Time in ms from a write to its answer. The paging test also uses it as the smallest gap allowed
// between two page writes.
constexpr qint64 kAnswerDelay = 3;

// Each test starts with a connected keyboard. Tests that count frames note writes().size()
// beforehand, so that earlier frames do not enter the count.
class LightingControllerTest : public LinkTest {
protected:
    void SetUp() override { connect(); }

    // The keyboard echoes writes; per-LED reads answer LED k of page p with red 15p + k + 1.
    void answerLikeAKeyboard() {
        keyboard->answerWith([](const Bytes& written) -> std::vector<ScriptedAnswer> {
            // Bytes 5, 3 mark a per-LED read; byte 2 is the area and byte 3 the page.
            if (written[0] == 5 && written[1] == 3) {
                // Starting from a copy of the request makes the answer repeat its leading bytes.
                Bytes page = written;
                for (int k = 0; k < 15; ++k) {
                    // Slots take four bytes from offset 4, in the order blue, green, red, on flag,
                    // hence red at + 2. Page 2, slot 9 puts 2 * 15 + 9 + 1 = 40 at offset 42. The
                    // largest value, page 8 slot 14, is 135 and still fits a byte.
                    page[4 + 4 * k + 2] = static_cast<std::uint8_t>(written[3] * 15 + k + 1);
                    page[4 + 4 * k + 3] = 0xFF;
                }
                return {{page, kAnswerDelay}};
            }
            return {{written, kAnswerDelay}};
        });
    }
};

TEST_F(LightingControllerTest, OperationsWriteTheirFrameAndDecodeTheAnswer) {
    LightingPalette palette;
    // Three different values, so that swapped channels would show: the palette frames carry them
    // reversed, as 0x56, 0x34, 0x12.
    palette.staticColors[0] = {0x12, 0x34, 0x56, 0};
    // After the area, the fields go into bytes 4 to 9 in declared order: 2, 2, 80, 50, 0, 1 in the
    // setLightingBase case below.
    const LightingBase upperOnly{
        LightingArea::Keyboard, LightingSwitch::OpenUp, 2, 80, 50, LightingDirection::Forward, 1};

    // Each case holds a name, the frame that must be written, the answer to it, and the call whose
    // decoded result is compared.
    const std::vector<ExchangeCase> cases = {
        {"getLightingBase double", reportOf({5, 1, 0, 0}),
         reportOf({5, 1, 0, 0, 2, 4, 100, 10, 1, 3}),
         [&] {
             EXPECT_EQ(finish(clock, sdk.lightingController().getLightingBase(
                                         LightingArea::Keyboard, LampKind::DoubleLighting)),
                       (LightingBase{LightingArea::Keyboard, LightingSwitch::OpenUp, 4, 100, 10,
                                     LightingDirection::Backward, 3}));
         }},
        {"getLightingBase single by default", reportOf({5, 1, 0, 0}),
         reportOf({5, 1, 0, 0, 2, 4, 100, 10, 1, 3}),
         [&] {
             // The answer is the same as in the case above, with state byte 2. Read without the
             // double-lighting lamp kind, that byte means Open and not OpenUp.
             EXPECT_EQ(
                 finish(clock, sdk.lightingController().getLightingBase(LightingArea::Keyboard))
                     .open,
                 LightingSwitch::Open);
         }},
        {"setLightingBase double", reportOf({5, 2, 0, 0, 2, 2, 80, 50, 0, 1}),
         reportOf({5, 2, 0, 0, 2, 2, 80, 50, 0, 1}),
         [&] {
             EXPECT_EQ(finish(clock, sdk.lightingController().setLightingBase(
                                         upperOnly, LampKind::DoubleLighting)),
                       upperOnly);
         }},
        {"getLightingPalette", reportOf({5, 1, 1, 1}), reportOf({5, 1, 1, 1, 0x56, 0x34, 0x12, 0}),
         [&] {
             // Byte 2 of the request is the area, 1 for Decorate1. Byte 3 picks what is read: 0
             // the base, 1 the palette, 2 the colour correction.
             EXPECT_EQ(finish(clock,
                              sdk.lightingController().getLightingPalette(LightingArea::Decorate1)),
                       palette);
         }},
        {"setLightingPalette blue first", reportOf({5, 2, 0, 1, 0x56, 0x34, 0x12, 0}),
         reportOf({5, 2, 0, 1, 0x56, 0x34, 0x12, 0}),
         [&] {
             EXPECT_EQ(finish(clock, sdk.lightingController().setLightingPalette(
                                         LightingArea::Keyboard, palette)),
                       palette);
         }},
        {"getLightingColorCorrection", reportOf({5, 1, 2, 2}), reportOf({5, 1, 2, 2, 10, 20, 30}),
         [&] {
             EXPECT_EQ(finish(clock, sdk.lightingController().getLightingColorCorrection(
                                         LightingArea::Decorate2)),
                       (ColorCorrection{10, 20, 30}));
         }},
        {"setLightingColorCorrection red first", reportOf({5, 2, 0, 2, 10, 20, 30}),
         reportOf({5, 2, 0, 2, 10, 20, 30}),
         [&] {
             EXPECT_EQ(finish(clock, sdk.lightingController().setLightingColorCorrection(
                                         LightingArea::Keyboard, {10, 20, 30})),
                       (ColorCorrection{10, 20, 30}));
         }},
    };
    runExchangeCases(cases, kAnswerDelay);
}

TEST_F(LightingControllerTest, GridReadsGoPageAfterPage) {
    answerLikeAKeyboard();
    const std::size_t first = keyboard->writes().size();

    const LedGrid strip =
        finish(clock, sdk.lightingController().getDecorate1Custom(1, 40, LightingArea::Decorate1));

    // Three pages, each written only once the previous one was answered.
    const auto& writes = keyboard->writes();
    // 40 LEDs at 15 to a page need pages of 15, 15 and 10.
    ASSERT_EQ(writes.size() - first, 3u);
    for (std::size_t p = 0; p < 3; ++p) {
        EXPECT_EQ(writes[first + p].data, reportOf({5, 3, 1, static_cast<int>(p)}));
        if (p > 0) {
            EXPECT_GE(writes[first + p].time - writes[first + p - 1].time, kAnswerDelay);
        }
    }
    ASSERT_EQ(strip.size(), 1u);
    ASSERT_EQ(strip[0].size(), 40u);
    // LED 39 is slot 9 of page 2, which the simulated keyboard answers with red 40.
    EXPECT_EQ(strip[0][39], (LedColor{40, 0, 0, true}));

    const LedGrid main = finish(clock, sdk.lightingController().getLightingCustom());
    // The main grid has 6 x 21 = 126 LEDs: eight full pages and a ninth with 6, numbered 0 to 8.
    EXPECT_EQ(writtenSince(first + 3).size(), 9u);
    EXPECT_EQ(writtenSince(first + 3).back(), reportOf({5, 3, 0, 8}));
    ASSERT_EQ(main.size(), 6u);
    // Row 5, column 20 is LED 5 * 21 + 20 = 125, slot 5 of page 8, so its red is 126. A wrong row
    // width would show here.
    EXPECT_EQ(main[5][20].R, 126);
}

TEST_F(LightingControllerTest, PageWritesAreQueuedAtOnceInPageOrder) {
    answerLikeAKeyboard();
    LedGrid keys(6, std::vector<LedColor>(21));
    // Only the last key is coloured, so it must turn up in slot 5 of the ninth page and nowhere
    // else.
    keys[5][20] = {1, 2, 3, true};
    const std::size_t first = keyboard->writes().size();

    auto writes = sdk.lightingController().setLightingCustom(LightingArea::Keyboard, keys);
    ASSERT_EQ(writes.size(), 9u);
    // Queued before any answer: a read issued now goes out after the ninth page.
    auto later = watch(sdk.lightingController().getLightingPalette(LightingArea::Keyboard));
    std::vector<std::shared_ptr<Outcome<std::vector<LedColor>>>> pages;
    for (auto& write : writes)
        pages.push_back(watch(std::move(write)));
    // Steps from one scheduled moment to the next until the read has its answer. It also ends when
    // the clock has nothing left, so a lost answer fails the assertion below instead of looping
    // forever.
    while (!later->done && clock.advanceToNext()) {
    }
    ASSERT_TRUE(later->done);

    const std::vector<Bytes> written = writtenSince(first);
    ASSERT_EQ(written.size(), 10u);
    for (int p = 0; p < 9; ++p)
        EXPECT_EQ(written[static_cast<std::size_t>(p)][3], p);
    // The header takes 4 bytes and slots 0 to 4 take 20, so the key's colour starts at offset 24,
    // written blue first as 3, 2, 1 and followed by the on flag 0xFF.
    EXPECT_EQ(written[8], reportOf({5, 4, 0, 8, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
                                    0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 3, 2, 1, 0xFF}));
    EXPECT_EQ(written[9], reportOf({5, 1, 0, 1}));
    ASSERT_TRUE(pages[8]->done);
    // Index 5 is the slot within page 8, since each write returns the LEDs of its own page and not
    // of the whole grid.
    EXPECT_EQ(pages[8]->value->at(5), (LedColor{1, 2, 3, true}));

    // A decorative grid of 1 x 40 takes three pages; dropping the results still writes them.
    const std::size_t before = keyboard->writes().size();
    sdk.lightingController().setDecorate1Custom(LightingArea::Decorate1,
                                                LedGrid(1, std::vector<LedColor>(40)));
    clock.advance(100);
    EXPECT_EQ(writtenSince(before).size(), 3u);

    // A bad value queues nothing.
    LedGrid bad(1, std::vector<LedColor>(40));
    bad[0][0].R = 256;
    // 256 is one past what a byte holds. The exception comes from the call itself and not from the
    // returned tasks, so a caller that drops the tasks still gets it.
    EXPECT_THROW(sdk.lightingController().setDecorate1Custom(LightingArea::Decorate1, bad), Error);
    clock.advance(100);
    EXPECT_EQ(writtenSince(before).size(), 3u);
}

TEST_F(LightingControllerTest, DirectDriveWritesWithoutWaiting) {
    // With a silent keyboard, an exchange that waited for an answer would have to move the virtual
    // clock, which the time check below would notice.
    keyboard->answerWith([](const Bytes&) { return std::vector<ScriptedAnswer>{}; });
    LedGrid frame(6, std::vector<LedColor>(21, LedColor{9, 8, 7, true}));
    const std::size_t first = keyboard->writes().size();
    const qint64 start = clock.nowMs();

    const GridShape shape = finish(
        clock, sdk.lightingController().setLightingDirectDrive(LightingArea::Keyboard, frame));

    EXPECT_EQ(shape, (GridShape{6, 21}));
    EXPECT_EQ(clock.nowMs(), start); // nothing waited for an answer
    const std::vector<Bytes> written = writtenSince(first);
    ASSERT_EQ(written.size(), 9u);
    for (int p = 0; p < 9; ++p) {
        EXPECT_EQ(written[static_cast<std::size_t>(p)][1], 5); // DirectDrive
        EXPECT_EQ(written[static_cast<std::size_t>(p)][3], p);
    }
    // Page 0 is full, so it must equal the protocol builder's frame for 15 equal LEDs.
    EXPECT_EQ(written[0],
              toBytes(lightingProtocol::setLightingDirectDrive(
                  LightingArea::Keyboard, std::vector<LedColor>(15, LedColor{9, 8, 7, true}), 0)));
    // The last page carries LEDs 120-125 and then zero slots.
    EXPECT_EQ(written[8][4 + 4 * 5], 7);
    // Slot 6 starts at offset 28 and is the first one past LED 125. Without zero filling it could
    // repeat the blue value 7 that slot 5 has at offset 24.
    EXPECT_EQ(written[8][4 + 4 * 6], 0);
}

TEST_F(LightingControllerTest, LightingReportsBecomeEventsDecodedWithTheLinkLamp) {
    std::vector<LightingBase> bases;
    std::vector<LightingPalette> palettes;
    std::vector<std::vector<LedColor>> customs;
    sdk.deviceBase().events().lightingBase.subscribe(
        [&](const LightingBase& base) { bases.push_back(base); });
    sdk.deviceBase().events().lightingPalette.subscribe(
        [&](const LightingPalette& palette) { palettes.push_back(palette); });
    sdk.deviceBase().events().lightingCustom.subscribe(
        [&](const std::vector<LedColor>& leds) { customs.push_back(leds); });

    // The same bytes are injected twice, before and after the lamp kind is known: state byte 2 is
    // first decoded as Open, then as OpenUp.
    const Bytes upperOnly = reportOf({5, 1, 0, 0, 2, 1, 50, 20, 0, 0});
    keyboard->inject(upperOnly);
    clock.advance(1);
    // The answer to the double-lighting query switches the decoding of the main area's state.
    keyboard->inject(reportOf({2, 10, 0, 1}));
    // The delay of 1 ms lets the lamp report be handled first; the clock then advances by 2 to
    // cover both.
    keyboard->inject(upperOnly, 1);
    clock.advance(2);
    ASSERT_EQ(bases.size(), 2u);
    EXPECT_EQ(bases[0].open, LightingSwitch::Open);
    EXPECT_EQ(bases[1].open, LightingSwitch::OpenUp);

    keyboard->inject(reportOf({5, 1, 2, 0, 1}));                // decorative base
    keyboard->inject(reportOf({5, 1, 7, 0, 1, 3}));             // an area past Decorate5
    keyboard->inject(reportOf({5, 1, 2, 1, 0x56, 0x34, 0x12})); // palette
    keyboard->inject(reportOf({5, 1, 2, 2, 10, 20, 30}));       // colour correction: no event
    keyboard->inject(reportOf({5, 3, 0, 0, 3, 2, 1, 0xFF}));    // ReadBack answer: no event
    keyboard->inject(reportOf({5, 4, 0, 1, 3, 2, 1, 0xFF}));    // Custom answer
    clock.advance(1);
    // Of the six reports just injected, two add to the bases, making four; one gives a palette,
    // one a custom event, and two give none.
    ASSERT_EQ(bases.size(), 4u);
    EXPECT_EQ(bases[2].area, LightingArea::Decorate2);
    EXPECT_EQ(bases[2].open, LightingSwitch::Open);
    // A report of an area the program has no name for is still an event, with no area.
    EXPECT_EQ(bases[3].area, std::nullopt);
    EXPECT_EQ(bases[3].mode, 3);
    ASSERT_EQ(palettes.size(), 1u);
    EXPECT_EQ(palettes[0].staticColors[0], (PaletteColor{0x12, 0x34, 0x56, 0}));
    ASSERT_EQ(customs.size(), 1u);
    // The report is for page 1, yet its first LED is at index 0: the event holds the LEDs of that
    // page alone, and the vector does not tell which page it was.
    EXPECT_EQ(customs[0][0], (LedColor{1, 2, 3, true}));
}

} // namespace
} // namespace vantrel::test
