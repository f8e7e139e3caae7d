#pragma once

// The clip list card: the clips the keyboard stores, each with a check box for deletion and a
// play control, the play volume, and refresh, select all, cancel and delete.

#include "device/flow_owner.h"

#include <QCoro/QCoroTask>
#include <QFrame>
#include <QList>
#include <QSet>

class QCheckBox;
class QLabel;
class QPushButton;
class QSlider;
class QSpinBox;
class QVBoxLayout;

namespace vantrel::ui {

struct UiContext;

class VoiceClipList : public QFrame {
    Q_OBJECT
public:
    explicit VoiceClipList(UiContext& context, QWidget* parent = nullptr);
    ~VoiceClipList() override;

    int playVolume() const;
    void setPlayVolume(int volume);
    QList<int> shownNumbers() const;
    const QSet<int>& checkedNumbers() const { return m_checked; }
    void setChecked(int number, bool checked);
    void checkAll();
    void uncheckAll();
    QPushButton* deleteButton() const { return m_delete; }

    QCoro::Task<void> refresh();
    QCoro::Task<void> play(int number);
    QCoro::Task<void> deleteChecked();

private:
    void rebuild();
    void updateButtons();

    UiContext& m_context;
    QLabel* m_title;
    QPushButton* m_refresh;
    QSlider* m_volumeSlider;
    QSpinBox* m_volumeField;
    QLabel* m_empty;
    QVBoxLayout* m_rows;
    QWidget* m_actions;
    QCheckBox* m_selectAll;
    QPushButton* m_cancel;
    QPushButton* m_delete;
    QSet<int> m_checked;
    QList<QWidget*> m_rowWidgets;
    FlowOwner m_flows;
};

} // namespace vantrel::ui
