// Dragging on the key remapping page with real mouse input (QTest): palette keys and key caps
// dragged onto key caps, the refusal on a key with an advanced key, and the marks the caps wear.

#include "custom_key_fixture.h"
#include "drag_driver.h"

#include "features/keys/key_catalogue.h"
#include "ui/keyboard/store_keyboard.h"

#include <QContextMenuEvent>
#include <QTest>

namespace vantrel::ui {
namespace {

// Drives drags through window-level mouse events and checks the outcome in the store, on the caps
// and in the virtual keyboard. A drag test opens the page wide, looks up its keys by code, aims
// the driver at the target cap and only then moves the mouse. The write that follows a drop takes
// virtual time, so heldCode is read after a runUntil. The last two tests use clicks instead, to
// pin how selection and right click behave.
class CustomKeyDragTest : public CustomKeyPageTest {
protected:
    DeviceConfigCustomKey* openWide() {
        DeviceConfigCustomKey* page = open(sim::modelByName("vantrel75"));
        if (!page)
            return nullptr;
        // Cap centres and palette positions depend on the laid-out size, so the window gets its
        // size before a test asks for them. The run with limit 0 lets the resize be handled.
        program->window().resize(1920, 1080);
        runUntil([] { return false; }, 0);
        return page;
    }

    // Presses the left button on `source` at `from`, moves far enough to start a drag, releases.
    void dragWithMouse(QWidget* source, QPoint from) {
        // The events go to the native window and Qt finds the widget under the point, so positions
        // must be in window coordinates. A failed ASSERT here leaves only this helper; the calling
        // test goes on.
        QWindow* window = source->window()->windowHandle();
        ASSERT_NE(window, nullptr);
        const QPoint start = source->mapTo(source->window(), from);
        QTest::mousePress(window, Qt::LeftButton, Qt::NoModifier, start);
        // The offset is 30 + 4 = 34 pixels in Manhattan length, beyond Qt's default drag distance
        // of 10. It need not reach the target, because the driver already knows where to drop.
        QTest::mouseMove(window, start + QPoint(30, 4));
        QTest::mouseRelease(window, Qt::LeftButton, Qt::NoModifier, start + QPoint(30, 4));
    }

    // Must run before dragWithMouse. capCentre is in the keyboard view's own coordinates, so the
    // view is passed along with the point.
    void aimAtCap(DragDriver& driver, DeviceConfigCustomKey* page, std::pair<int, int> at) {
        driver.aimAt(page->keyboard(), page->keyboard()->capCentre(at.first, at.second));
    }

    // Each test gets a new fixture and so a new driver, which is why the tests can expect a drag
    // count of exactly 1.
    DragDriver driver;
};

TEST_F(CustomKeyDragTest, PaletteKeyDraggedOntoACapIsWrittenAndMarked) {
    DeviceConfigCustomKey* page = openWide();
    ASSERT_NE(page, nullptr);
    ASSERT_TRUE(runUntil([&] { return !store().keyboardLayout().empty(); }));
    const auto target = positionOf(kKeyA);
    // Taken before the drag, so that the mark seen at the end is known to come from the change.
    EXPECT_FALSE(page->keyboard()->capMarks(target.first, target.second).remapped);
    aimAtCap(driver, page, target);
    PaletteKey* key = paletteKey(page->tabPage(0), kKeyB);
    ASSERT_NE(key, nullptr);

    dragWithMouse(key, key->rect().center());

    EXPECT_EQ(driver.drags, 1);
    EXPECT_FALSE(driver.lastPicture.isNull());
    ASSERT_TRUE(runUntil([&] { return heldCode(target) == kKeyB; }));
    // The factory defaults arrive when the link is idle; then the changed key wears its dot.
    EXPECT_TRUE(
        runUntil([&] { return page->keyboard()->capMarks(target.first, target.second).remapped; }));
}

TEST_F(CustomKeyDragTest, KeyCapDraggedOntoAnotherCopiesItsCode) {
    DeviceConfigCustomKey* page = openWide();
    ASSERT_NE(page, nullptr);
    const auto source = positionOf(kKeyB);
    const auto target = positionOf(kKeyA);
    aimAtCap(driver, page, target);

    DeviceKeyboard* view = page->keyboard();
    dragWithMouse(view, view->capCentre(source.first, source.second));

    EXPECT_EQ(driver.drags, 1);
    EXPECT_EQ(store().selectKey().keycode, kKeyB);
    ASSERT_TRUE(runUntil([&] { return heldCode(target) == kKeyB; }));
    // The source keeps its code: a drag between caps copies and does not swap.
    EXPECT_EQ(heldCode(source), kKeyB);
    // A drag is not a click: the dragged cap was not selected.
    EXPECT_TRUE(store().activeKeys().isEmpty());
}

TEST_F(CustomKeyDragTest, DropOnAKeyWithAnAdvancedKeyIsRefused) {
    DeviceConfigCustomKey* page = openWide();
    ASSERT_NE(page, nullptr);
    const auto target = positionOf(kKeyA);
    // The binding is made on a copy that is then set in the store; the virtual keyboard still
    // holds plain A. The target is looked up first because positionOf skips keys that have an
    // advanced key.
    KeyboardLayout layout = store().keyboardLayout();
    KeyRecord& record = layout[std::size_t(target.first)][std::size_t(target.second)];
    record.advancedKeys.bind(
        HigherKeyRecord{target.first, target.second, HigherKeyData(std::in_place_index<1>)},
        record.keyValue);
    store().setKeyboardLayout(layout);
    EXPECT_EQ(page->keyboard()->capMarks(target.first, target.second).badge, QStringLiteral("DKS"));
    aimAtCap(driver, page, target);

    PaletteKey* key = paletteKey(page->tabPage(0), kKeyB);
    ASSERT_NE(key, nullptr);
    dragWithMouse(key, key->rect().center());
    // The condition is never true, so the full second of virtual time passes. A write that should
    // not happen would have time to reach the keyboard before heldCode is checked.
    runUntil([] { return false; }, 1000);

    EXPECT_TRUE(toastTexts().contains(
        QStringLiteral("The key has already bound advanced keys, please reselect")));
    EXPECT_EQ(heldCode(target), kKeyA);
}

TEST_F(CustomKeyDragTest, PageChangeClearsTheSelection) {
    DeviceConfigCustomKey* page = openWide();
    ASSERT_NE(page, nullptr);
    const auto at = positionOf(kKeyA);
    // Press and release at one point select the cap, unlike the drag above, which leaves the
    // selection empty.
    QTest::mouseClick(page->keyboard(), Qt::LeftButton, Qt::NoModifier,
                      page->keyboard()->capCentre(at.first, at.second));
    ASSERT_EQ(store().activeKeys().size(), 1);
    program->window().devicePage()->menu()->entry(QStringLiteral("lighting"))->click();
    EXPECT_TRUE(store().activeKeys().isEmpty());
}

TEST_F(CustomKeyDragTest, RightClickOnTheGamepadPagePutsAGamepadCodeBack) {
    ASSERT_NE(openWide(), nullptr);
    // The default code is what the right click puts back, and it can arrive after the page has
    // loaded. The wait comes before the writes because positionOf finds a key by its present code.
    ASSERT_TRUE(runUntil([&] {
        const auto& key = store().keyboardLayout()[std::size_t(positionOf(kKeyA).first)]
                                                  [std::size_t(positionOf(kKeyA).second)];
        return key.customKeys[0][0].defaultKeycode == kKeyA;
    }));
    DeviceKeyboard* view = createStoreKeyboard(context(), QStringLiteral("handle"), nullptr);
    // The view has no parent widget, so the test owns it. It is destroyed when the test body ends,
    // before TearDown resets the program whose context it was given.
    std::unique_ptr<DeviceKeyboard> owner(view);
    view->resize(900, 400);
    // Both positions are fixed before the writes. Afterwards A sits on the key that held B, and
    // looking it up again would give that key.
    const auto gamepadAt = positionOf(kKeyA);
    const auto basicAt = positionOf(kKeyB);
    const int gamepadCode = keys::kindList("xboxHandle").front();
    auto write = [&](std::pair<int, int> at, int code) {
        bool done = false;
        // The coroutine gets its values as parameters, not captures. Captures live in the
        // temporary lambda, which is gone after this statement while the coroutine may still be
        // suspended; parameters are kept in its frame.
        [](KeyboardStore& keys, std::pair<int, int> place, int value,
           bool& flag) -> QCoro::Task<void> {
            co_await keys.updateKeyCode(place.first, place.second, value, 0);
            flag = true;
        }(store(), at, code, done);
        ASSERT_TRUE(runUntil([&] { return done; }));
    };
    write(gamepadAt, gamepadCode);
    write(basicAt, kKeyA);
    auto rightClick = [&](std::pair<int, int> at) {
        const QPoint point = view->capCentre(at.first, at.second);
        // sendEvent delivers at once, so the event may live on the stack. The second that follows
        // leaves time for a write to the keyboard.
        QContextMenuEvent event(QContextMenuEvent::Mouse, point, view->mapToGlobal(point));
        QCoreApplication::sendEvent(view, &event);
        runUntil([] { return false; }, 1000);
    };

    rightClick(basicAt); // a basic code stays
    EXPECT_EQ(heldCode(basicAt), kKeyA);
    rightClick(gamepadAt);
    EXPECT_TRUE(runUntil([&] { return heldCode(gamepadAt) == kKeyA; }));
}

} // namespace
} // namespace vantrel::ui
