// Remapping without a mouse: arrows move the focus mark between key caps, Enter or Space selects
// one, and a palette key activated from the keyboard is written there like a drop; screen
// readers learn each cap's name and code.

#include "custom_key_fixture.h"
#include "typing.h"

#include <QAccessible>
#include <QApplication>
#include <QTest>

namespace vantrel::ui {
namespace {

constexpr int kKeyS = 22;
constexpr int kKeyQ = 20;

class KeyboardOnlyRemap : public CustomKeyPageTest {
protected:
    std::optional<int> focusedCode(DeviceKeyboard* view) {
        const auto focused = view->focusedCap();
        if (!focused)
            return std::nullopt;
        return store().getKeycode(focused->first, focused->second);
    }
};

TEST_F(KeyboardOnlyRemap, ArrowsMoveBetweenCapsAndEnterSelects) {
    DeviceConfigCustomKey* page = open(sim::modelByName("vantrel75"));
    ASSERT_NE(page, nullptr);
    DeviceKeyboard* view = page->keyboard();
    view->resize(900, 400);
    EXPECT_EQ(view->focusPolicy(), Qt::StrongFocus);
    const auto a = positionOf(kKeyA);
    view->setFocusedCap(a.first, a.second);

    struct Step {
        Qt::Key key;
        int code;
    };
    for (const Step& step : {Step{Qt::Key_Right, kKeyS}, Step{Qt::Key_Left, kKeyA},
                             Step{Qt::Key_Up, kKeyQ}, Step{Qt::Key_Down, kKeyA}}) {
        QTest::keyClick(view, step.key);
        EXPECT_EQ(focusedCode(view), step.code) << step.key;
    }
    QTest::keyClick(view, Qt::Key_Return);
    EXPECT_EQ(store().activeKeys(),
              QStringList{QStringLiteral("%1-%2").arg(a.first).arg(a.second)});
    // Space on a selected cap deselects it, as a second click would.
    QTest::keyClick(view, Qt::Key_Space);
    EXPECT_TRUE(store().activeKeys().isEmpty());
}

TEST_F(KeyboardOnlyRemap, APaletteKeyActivatedWritesToTheSelectedCap) {
    DeviceConfigCustomKey* page = open(sim::modelByName("vantrel75"));
    ASSERT_NE(page, nullptr);
    DeviceKeyboard* view = page->keyboard();
    view->resize(900, 400);
    const auto a = positionOf(kKeyA);
    view->setFocusedCap(a.first, a.second);
    QTest::keyClick(view, Qt::Key_Enter);

    PaletteKey* b = paletteKey(page->tabPage(0), kKeyB);
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->focusPolicy(), Qt::StrongFocus);
    QTest::keyClick(b, Qt::Key_Space);
    ASSERT_TRUE(runUntil([&] { return heldCode(a) == kKeyB; }));
    EXPECT_EQ(store().getKeycode(a.first, a.second), kKeyB);

    // A click does the same; without a selected cap it only picks.
    store().setActiveKeys({QStringLiteral("%1-%2").arg(a.first).arg(a.second)});
    click(paletteKey(page->tabPage(0), kKeyA));
    ASSERT_TRUE(runUntil([&] { return heldCode(a) == kKeyA; }));
    store().setActiveKeys({});
    click(paletteKey(page->tabPage(0), kKeyB));
    runUntil([] { return false; }, 2000);
    EXPECT_EQ(heldCode(a), kKeyA);
    EXPECT_EQ(store().selectKey().keycode, kKeyB);
}

// In the palette Up and Down go to the row above and below, not to the next key.
TEST_F(KeyboardOnlyRemap, UpAndDownInThePaletteChangeRows) {
    DeviceConfigCustomKey* page = open(sim::modelByName("vantrel75"));
    ASSERT_NE(page, nullptr);
    runUntil([] { return false; }, 0);
    PaletteKey* w = paletteKey(page->tabPage(0), kKeyW);
    ASSERT_NE(w, nullptr);
    giveFocus(w);
    QTest::keyClick(w, Qt::Key_Down);
    auto* below = qobject_cast<PaletteKey*>(QApplication::focusWidget());
    ASSERT_NE(below, nullptr);
    EXPECT_GT(below->mapTo(below->window(), QPoint()).y(), w->mapTo(w->window(), QPoint()).y());
    EXPECT_LT(std::abs(below->mapTo(below->window(), QPoint()).x() -
                       w->mapTo(w->window(), QPoint()).x()),
              w->width());
    QTest::keyClick(below, Qt::Key_Up);
    EXPECT_EQ(QApplication::focusWidget(), w);
}

TEST_F(KeyboardOnlyRemap, ScreenReadersHearEachCapsNameAndCode) {
    DeviceConfigCustomKey* page = open(sim::modelByName("vantrel75"));
    ASSERT_NE(page, nullptr);
    DeviceKeyboard* view = page->keyboard();
    view->resize(900, 400);
    QAccessibleInterface* drawing = QAccessible::queryAccessibleInterface(view);
    ASSERT_NE(drawing, nullptr);
    EXPECT_EQ(drawing->childCount(), int(view->capPositions().size()));
    const auto a = positionOf(kKeyA);
    QAccessibleInterface* cap = drawing->child(view->capIndex(a.first, a.second));
    ASSERT_NE(cap, nullptr);
    EXPECT_EQ(cap->text(QAccessible::Name), QStringLiteral("A, code 4"));
    EXPECT_EQ(cap->role(), QAccessible::Button);
    EXPECT_FALSE(cap->rect().isEmpty());
    EXPECT_EQ(drawing->indexOfChild(cap), view->capIndex(a.first, a.second));
    EXPECT_EQ(paletteKey(page->tabPage(0), kKeyB)->accessibleName(), QStringLiteral("B, code 5"));
}

} // namespace
} // namespace vantrel::ui
