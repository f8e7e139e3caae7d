#pragma once

// The macro page: the keyboard drawing (macro chips dropped on a key bind the macro there), and
// below it the macro list, the selected slot's play mode and repeat count, and the recorder.
// Every finished change is written to the keyboard at once, within the action budget all macros
// share.

#include "device/event_channel.h"
#include "device/flow_owner.h"
#include "features/macros/macro_recorder.h"
#include "protocol/macro_records.h"

#include <QCoro/QCoroTask>
#include <QWidget>

class QLabel;
class QPushButton;
#include <vector>

class QBoxLayout;
class QGridLayout;
class QLabel;

namespace vantrel::ui {

struct UiContext;
class DeviceKeyboard;
class KeyboardFrame;
class KeyboardHint;
class MacroChip;
class MacroData;
class MacroModeSelect;

class DeviceMacro : public QWidget {
    Q_OBJECT
public:
    // Below this width the three columns stand one under another.
    static constexpr int kNarrowWidth = 1100;

    explicit DeviceMacro(UiContext& context, QWidget* parent = nullptr);
    ~DeviceMacro() override;

    DeviceKeyboard* keyboard() const { return m_keyboard; }
    MacroChip* chip(int slot) const;
    int chipCount() const { return int(m_chips.size()); }
    MacroModeSelect* modeSelect() const { return m_modeSelect; }
    MacroData* macroData() const { return m_data; }
    const MacroRecorder& recorder() const { return m_recorder; }
    int selectedSlot() const { return m_slot; }
    bool isNarrow() const { return m_narrow; }

    // A macro chip clicked: the slot is selected, its key code picked, every slot read again.
    void selectSlot(int slot);
    // A key code dropped on a key cap: written there in the current layer.
    QCoro::Task<void> dropCode(int row, int col, int code);

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void rebuildChips();
    void refreshChips();
    // The play mode and repeat count the keyboard holds for the selected slot.
    void showHeldMode();
    void loadSlot();
    void onStoreChanged();
    void onModeChanged(int mode, int repeat);
    void onRecordingChanged(bool recording);
    QCoro::Task<void> readAll();
    QCoro::Task<void> writeSlot(std::vector<MacroAction> actions);
    void arrange(bool narrow);
    void retranslate();
    // Macros the keyboard's answer left unread: a notice with "Read again", and no editing.
    QWidget* buildUnreadNotice();
    void showReadState();

    UiContext& m_context;
    MacroRecorder m_recorder;
    DeviceKeyboard* m_keyboard;
    KeyboardFrame* m_frame;
    KeyboardHint* m_hint;
    QBoxLayout* m_columns;
    QWidget* m_unread;
    QLabel* m_unreadText;
    QPushButton* m_readAgain;
    QWidget* m_listCard;
    QWidget* m_modeCard;
    QWidget* m_dataCard;
    QLabel* m_listTitle;
    QLabel* m_recordTitle;
    QGridLayout* m_chipGrid;
    std::vector<MacroChip*> m_chips;
    MacroModeSelect* m_modeSelect;
    MacroData* m_data;
    int m_slot = 0;
    bool m_narrow = false;
    bool m_recordingShown = false;
    // Last member: cancelled first, while the rest of the widget stands.
    FlowOwner m_flows;
};

} // namespace vantrel::ui
