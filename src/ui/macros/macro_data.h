#pragma once

// The "Macro Recording" column: the header and the grid of the selected slot's actions, and the
// recording itself. While recording the window is full screen and this widget holds Qt's
// keyboard grab, so that Windows, Alt, Ctrl and Escape reach the recorder instead of the system.
// The application losing focus, the column being hidden or the keyboard leaving release the held
// keys and end the recording.

#include "features/macros/macro_recorder.h"
#include "ui/macros/macro_edit_dialog.h"

#include <QPointer>
#include <QWidget>

class QScrollArea;

namespace vantrel::ui {

struct UiContext;
class MacroGrid;
class MacroHeader;

class MacroData : public QWidget {
    Q_OBJECT
public:
    MacroData(UiContext& context, MacroRecorder& recorder, QWidget* parent = nullptr);
    ~MacroData() override;

    MacroHeader* header() const { return m_header; }
    MacroGrid* grid() const { return m_grid; }
    MacroEditDialog* editDialog() const { return m_dialog; }
    bool isRecording() const { return m_recorder.isRecording(); }

    // Shows the recorder's list as it is now.
    void refresh();
    void startRecording();
    // The end toggle: held keys released, the list confirmed.
    void stopRecording();
    // Focus lost or hidden: the same as the end toggle.
    void interruptRecording();
    // The keyboard left: the recording ends and nothing is confirmed.
    void abandonRecording();

    void insertAfter(int index);
    void edit(int index);

signals:
    void recordingChanged(bool recording);

protected:
    bool event(QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void enterRecordingMode();
    void leaveRecordingMode();
    void openDialog(int index, bool inserted);
    void onApplicationStateChanged(Qt::ApplicationState state);
    void retranslate();

    UiContext& m_context;
    MacroRecorder& m_recorder;
    MacroHeader* m_header;
    QScrollArea* m_scroll;
    MacroGrid* m_grid;
    QPointer<MacroEditDialog> m_dialog;
    QPointer<QWidget> m_fullScreenWindow;
    Qt::WindowStates m_windowStateBefore;
    bool m_grabbing = false;
    bool m_stale = true;
};

} // namespace vantrel::ui
