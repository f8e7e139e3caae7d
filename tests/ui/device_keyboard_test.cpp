/*
 * Sends synthetic mouse, drag and tooltip events to the keyboard drawing and checks what it
 * selects, announces and accepts. The fixture builds one small board, two rows of four keys plus a
 * knob, and collects the click and drop signals in vectors that the tests compare. Events go
 * through QApplication::sendEvent, which delivers them before it returns, so results can be
 * checked right after a helper call. The page name and the advanced key kind decide what a click
 * or drop may do, so the tests set them first. Pointer positions come from the view's own
 * capCentre, which keeps the tests independent of the drawing's scale.
 */
#include "app/i18n/i18n.h"
#include "keyboard_style_rows.h"
#include "ui/keyboard/device_keyboard.h"
#include "ui/keyboard/key_selection_buttons.h"

#include <QApplication>
#include <QDropEvent>
#include <QHelpEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <QPushButton>
#include <QToolTip>
#include <gtest/gtest.h>

namespace vantrel::ui {
namespace {

using testing::emptyStyle;
using testing::fillRow;
using testing::styleEntry;

class DeviceKeyboardTest : public ::testing::Test {
protected:
    DeviceKeyboardTest() {
        KeyLayoutStyle style = emptyStyle();
        fillRow(style, 0, 0, 4);
        fillRow(style, 1, 1, 4);
        // Size code 12 is the round knob. It sits at column 5, apart from the four keys of its
        // row, and gives the tests a position that is drawn but must refuse clicks and drops.
        style[0][5] = styleEntry(0, 5, 12);
        view.setLayoutStyle(style);
        KeyboardLayout layout(kKeyRows, std::vector<KeyRecord>(kKeyCols));
        for (int r = 0; r < kKeyRows; ++r)
            for (int c = 0; c < kKeyCols; ++c) {
                auto& key = layout[static_cast<std::size_t>(r)][static_cast<std::size_t>(c)];
                key.row = r;
                key.col = c;
                // Columns 0 to 3 get the codes 4 to 7 in both rows, so each code occurs twice and
                // a lookup by code has to find both positions. The rest, the knob at 0-5 included,
                // holds 0, which counts as no key.
                key.keyValue = r < 2 && c < 4 ? 4 + c : 0;
            }
        view.setKeyboardLayout(layout);
        view.resize(800, 400);
        QObject::connect(&view, &DeviceKeyboard::keyClicked,
                         [this](int r, int c) { clicks.emplace_back(r, c); });
        QObject::connect(&view, &DeviceKeyboard::keyCodeDropped, [this](int r, int c, int code) {
            drops.push_back({r, c, code});
        });
    }

    void click(QPoint at) {
        QMouseEvent press(QEvent::MouseButtonPress, at, view.mapToGlobal(at), Qt::LeftButton,
                          Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(&view, &press);
        // The second button argument is the state after the event, so the press carries the left
        // button and the release carries none.
        QMouseEvent release(QEvent::MouseButtonRelease, at, view.mapToGlobal(at), Qt::LeftButton,
                            Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(&view, &release);
    }

    // Returns true only if both the move and the drop were accepted. The drop is sent even after a
    // refused move, so a refusal test also shows that no signal slips out at that stage.
    bool drop(QPoint at, const QByteArray& code) {
        QMimeData mime;
        mime.setData(QString::fromLatin1(kKeyCodeMimeType), code);
        // A drop follows the drag entering and moving over the drawing.
        QDragEnterEvent enter(at, Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(&view, &enter);
        QDragMoveEvent move(at, Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(&view, &move);
        QDropEvent event(at, Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(&view, &event);
        return move.isAccepted() && event.isAccepted();
    }

    DeviceKeyboard view;
    std::vector<std::pair<int, int>> clicks;
    std::vector<std::array<int, 3>> drops;
};

TEST_F(DeviceKeyboardTest, ClickSelectsTheKeyUnderThePointer) {
    view.setPageName(QStringLiteral("performance"));
    click(view.capCentre(1, 2));
    click(view.capCentre(0, 3));
    // The selection keeps the order of the clicks, not the order of the grid: 1-2 stays ahead of
    // 0-3.
    EXPECT_EQ(view.selection(), (QStringList{"1-2", "0-3"}));
    EXPECT_EQ(clicks, (std::vector<std::pair<int, int>>{{1, 2}, {0, 3}}));

    view.setPageName(QStringLiteral("customKey"));
    click(view.capCentre(0, 0));
    EXPECT_EQ(view.selection(), QStringList{"0-0"});
}

TEST_F(DeviceKeyboardTest, AdvancedKeyPagePicksTwoKeysForSocdAndRs) {
    view.setPageName(QStringLiteral("highLevelKey"));
    view.setHighLevelKind(QStringLiteral("rs"));
    for (int col : {0, 1, 2})
        click(view.capCentre(0, col));
    // The third click pushes out the oldest key: 0-0 and 0-1 become 0-1 and 0-2.
    EXPECT_EQ(view.selection(), (QStringList{"0-1", "0-2"}));
    // Leaving the two-key kinds starts over with one key at a time.
    view.setHighLevelKind(QStringLiteral("dks"));
    EXPECT_TRUE(view.selection().isEmpty());
    click(view.capCentre(0, 0));
    click(view.capCentre(0, 1));
    EXPECT_EQ(view.selection(), QStringList{"0-1"});
}

TEST_F(DeviceKeyboardTest, KnobAndGapsTakeNoClicks) {
    click(view.capCentre(0, 5));
    // A corner point of the widget, outside every key cap.
    click(QPoint(1, 1));
    EXPECT_TRUE(clicks.empty());
    EXPECT_TRUE(view.selection().isEmpty());
}

TEST_F(DeviceKeyboardTest, KeepsTheAspectRatioWhenResized) {
    view.resize(800, 200);
    const QPoint small = view.capCentre(1, 3);
    view.resize(1600, 200); // wider only: the drawing is limited by the height
    EXPECT_EQ(view.capCentre(1, 3).y(), small.y());
    // Doubling the width must double the height exactly, so a fixed margin added to the height
    // would break this.
    EXPECT_EQ(view.heightForWidth(1000) * 2, view.heightForWidth(2000));
}

TEST_F(DeviceKeyboardTest, DropOfAKeyCodeNamesThePositionAndTheKnobRefuses) {
    EXPECT_FALSE(drop(view.capCentre(1, 1), "41")); // the performance page takes no drops
    view.setPageName(QStringLiteral("customKey"));
    EXPECT_TRUE(drop(view.capCentre(1, 1), "41"));
    ASSERT_EQ(drops.size(), 1u);
    // The payload is decimal text: "41" arrives as the number 41, after the row and the column.
    EXPECT_EQ(drops[0], (std::array<int, 3>{1, 1, 41}));
    EXPECT_FALSE(drop(view.capCentre(0, 5), "41"));
    EXPECT_FALSE(drop(view.capCentre(0, 0), "not a code"));
    // Still the one earlier drop: neither the knob nor the unreadable code sent a signal.
    EXPECT_EQ(drops.size(), 1u);
}

TEST_F(DeviceKeyboardTest, TooltipOfAnIconKeyComesFromTheCatalogue) {
    KeyboardLayout layout(2, std::vector<KeyRecord>(4));
    layout[0][1].keyValue = 8303; // brightness up, an icon kind
    layout[0][2].keyValue = 4;    // a letter speaks for itself
    view.setKeyboardLayout(layout);
    view.setMessageLookup([](const QString& key) -> std::optional<QString> {
        if (key == QLatin1String("keyTip_8303"))
            return QStringLiteral("Brighter");
        return std::nullopt;
    });
    view.show();
    auto hover = [this](int col) {
        const QPoint at = view.capCentre(0, col);
        QHelpEvent help(QEvent::ToolTip, at, view.mapToGlobal(at));
        QApplication::sendEvent(&view, &help);
        return QToolTip::isVisible() ? QToolTip::text() : QString();
    };
    // The key without a tip goes first. QToolTip is shared by the whole application, so a tip left
    // over from key 1 could still be visible and be taken for one of key 2.
    EXPECT_EQ(hover(2), QString());
    EXPECT_EQ(hover(1), QStringLiteral("Brighter"));
    QToolTip::hideText();
}

TEST_F(DeviceKeyboardTest, ShortcutButtonsWorkOnTheShownCodes) {
    i18n::MessageCatalogue catalogue;
    KeySelectionButtons buttons(view, catalogue);
    using Shortcut = KeySelectionButtons::Shortcut;
    QStringList announced;
    // Each signal overwrites the last list. A button that changed the selection without announcing
    // it would leave the previous list here and fail the next check.
    QObject::connect(&view, &DeviceKeyboard::selectionChanged,
                     [&announced](const QStringList& keys) { announced = keys; });
    buttons.button(Shortcut::SelectAll)->click();
    // Two rows of four keys; the knob has no code and is left out.
    EXPECT_EQ(announced.size(), 8);
    buttons.button(Shortcut::Reverse)->click();
    EXPECT_TRUE(announced.isEmpty());
    buttons.button(Shortcut::Reverse)->click(); // from nothing: every key with a code
    EXPECT_EQ(announced.size(), 8);
    buttons.button(Shortcut::Wasd)->click(); // codes 4 and 7 sit at columns 0 and 3
    EXPECT_EQ(announced, (QStringList{"0-0", "0-3", "1-0", "1-3"}));
    buttons.button(Shortcut::Cancel)->click();
    EXPECT_TRUE(announced.isEmpty());
    EXPECT_EQ(buttons.button(Shortcut::SelectAll)->text(),
              catalogue.translate(QStringLiteral("messages.keyboardSelectAll")));
}

} // namespace
} // namespace vantrel::ui
