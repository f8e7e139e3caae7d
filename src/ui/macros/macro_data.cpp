/*
 * Runs the recording of one macro: key events reaching this widget go to the recorder as a
 * held-key id and a key code, and a refresh redraws the grid from the recorder's list. The
 * recorder is borrowed and owns the actions; this class keeps the state around it, namely the
 * keyboard grab, the full-screen window and the open dialog. Starting turns the recorder on before
 * taking window and keyboard, and every way of ending gives both back. While an edit dialog is
 * open, no key is recorded.
 */
#include "ui/macros/macro_data.h"

#include "ui/custom_key/palette_key.h"
#include "ui/macros/host_key_event.h"
#include "ui/macros/macro_edit_dialog.h"
#include "ui/macros/macro_grid.h"
#include "ui/macros/macro_header.h"
#include "ui/window_context.h"

#include <QGuiApplication>
#include <QKeyEvent>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>
#include <QVBoxLayout>

namespace vantrel::ui {

namespace {
// The grid shows this many rows of cards and scrolls for more, so that the page stays in view.
constexpr int kGridRows = 6;
} // namespace

MacroData::MacroData(UiContext& context, MacroRecorder& recorder, QWidget* parent)
    : QWidget(parent), m_context(context), m_recorder(recorder) {
    setObjectName(QStringLiteral("macroData"));
    setFocusPolicy(Qt::StrongFocus);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(12);
    m_header = new MacroHeader(context, this);
    layout->addWidget(m_header);
    m_scroll = new QScrollArea(this);
    m_scroll->setObjectName(QStringLiteral("macroGridScroll"));
    m_scroll->setWidgetResizable(true);
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_scroll->setFocusPolicy(Qt::NoFocus);
    m_grid = new MacroGrid;
    m_scroll->setWidget(m_grid);
    layout->addWidget(m_scroll, 1);

    connect(m_header, &MacroHeader::recordToggled, this, [this] {
        if (isRecording())
            stopRecording();
        else
            startRecording();
    });
    connect(m_header, &MacroHeader::clearRequested, this, [this] {
        m_recorder.clear();
        refresh();
    });
    connect(m_header, &MacroHeader::fixedDelayChanged, this,
            [this](int ms) { m_recorder.setFixedDelay(ms); });
    connect(m_grid, &MacroGrid::insertRequested, this, &MacroData::insertAfter);
    connect(m_grid, &MacroGrid::editRequested, this, &MacroData::edit);
    connect(m_grid, &MacroGrid::deleteRequested, this, [this](int index) {
        m_recorder.remove(index);
        refresh();
    });
    connect(m_grid, &MacroGrid::moveRequested, this, [this](int from, int to) {
        m_recorder.move(from, to);
        refresh();
    });
    connect(qGuiApp, &QGuiApplication::applicationStateChanged, this,
            &MacroData::onApplicationStateChanged);
    connect(&context.catalogue, &i18n::MessageCatalogue::localeChanged, this,
            &MacroData::retranslate);
    retranslate();
}

MacroData::~MacroData() {
    // Only the window state and the keyboard are given back here; no signal is sent and the
    // recorder is not stopped.
    if (isRecording())
        leaveRecordingMode();
}

void MacroData::refresh() {
    // No cards are built while hidden (the window may be closing): the next show builds them.
    if (!isVisible()) {
        m_stale = true;
        return;
    }
    m_stale = false;
    const double scale = std::max(PaletteKey::scale(), 0.6);
    m_grid->setActions(m_recorder.actions(), scale);
    // The fixed height includes the frame's two edges: rows of 40 with a frame of 1 give 6 * 40 +
    // 2 = 242.
    const int frame = 2 * m_scroll->frameWidth();
    m_scroll->setFixedHeight(kGridRows * m_grid->rowHeight() + frame);
    // The recorder knows the edited action by its index, so cards may not change places during an
    // edit.
    m_grid->setReorderEnabled(!m_recorder.editingIndex());
    retranslate();
    // The scroll bar's maximum grows only once the new cards are laid out, so the jump to the end
    // waits for the event loop.
    if (isRecording())
        QTimer::singleShot(0, this, [this] {
            m_scroll->verticalScrollBar()->setValue(m_scroll->verticalScrollBar()->maximum());
        });
}

void MacroData::startRecording() {
    if (isRecording())
        return;
    // The recorder starts first, because the refresh below picks the empty text and the scrolling
    // by isRecording().
    m_recorder.start();
    enterRecordingMode();
    m_header->setRecording(true);
    refresh();
    emit recordingChanged(true);
}

void MacroData::stopRecording() {
    if (!isRecording())
        return;
    leaveRecordingMode();
    m_header->setRecording(false);
    // Listeners are told before the recorder stops, so isRecording() can still be true inside
    // their slots. In abandonRecording the signal comes last.
    emit recordingChanged(false);
    m_recorder.stop();
    refresh();
}

void MacroData::interruptRecording() {
    if (!isRecording())
        return;
    // Rejecting reports back at once: the edit is finished and, if the column is visible, the
    // keyboard grabbed again. stopRecording then releases that grab, so this order matters.
    if (m_dialog)
        m_dialog->reject();
    stopRecording();
}

void MacroData::abandonRecording() {
    // Comes before the recording check because a dialog can also be open while nothing is being
    // recorded.
    if (m_dialog)
        m_dialog->reject();
    if (!isRecording())
        return;
    m_recorder.abandon();
    leaveRecordingMode();
    m_header->setRecording(false);
    refresh();
    emit recordingChanged(false);
}

void MacroData::enterRecordingMode() {
    // Full screen and the grab may be refused; the recording starts either way.
    if (QWidget* top = window(); top && top->isVisible()) {
        m_fullScreenWindow = top;
        // Kept for the way back: a window that was maximised before the recording is maximised
        // again after it.
        m_windowStateBefore = top->windowState();
        top->installEventFilter(this);
        top->setWindowState(m_windowStateBefore | Qt::WindowFullScreen);
    }
    if (isVisible()) {
        setFocus(Qt::OtherFocusReason);
        grabKeyboard();
        m_grabbing = true;
    }
}

void MacroData::leaveRecordingMode() {
    // Flag and pointer are cleared as each is undone, so a second call does nothing. The pointer
    // also turns null by itself if the window is destroyed.
    if (m_grabbing) {
        releaseKeyboard();
        m_grabbing = false;
    }
    if (m_fullScreenWindow) {
        // The filter goes first, so that our own change of window state does not pass through it.
        m_fullScreenWindow->removeEventFilter(this);
        m_fullScreenWindow->setWindowState(m_windowStateBefore & ~Qt::WindowFullScreen);
        m_fullScreenWindow.clear();
    }
}

bool MacroData::eventFilter(QObject* watched, QEvent* event) {
    // Leaving full screen (the window manager, say) gives the system keys back.
    if (watched == m_fullScreenWindow && event->type() == QEvent::WindowStateChange &&
        !(m_fullScreenWindow->windowState() & Qt::WindowFullScreen) && m_grabbing) {
        // Only the grab ends here. The recording goes on with the keys that still arrive through
        // focus.
        releaseKeyboard();
        m_grabbing = false;
    }
    return QWidget::eventFilter(watched, event);
}

void MacroData::onApplicationStateChanged(Qt::ApplicationState state) {
    if (state != Qt::ApplicationActive && isRecording())
        interruptRecording();
}

void MacroData::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    if (m_stale)
        refresh();
}

bool MacroData::event(QEvent* event) {
    // While recording no shortcut acts: every key is the recorder's.
    if (event->type() == QEvent::ShortcutOverride && isRecording() && !m_dialog) {
        // An accepted override makes Qt deliver the key as an ordinary press, which keyPressEvent
        // then records.
        event->accept();
        return true;
    }
    return QWidget::event(event);
}

void MacroData::keyPressEvent(QKeyEvent* event) {
    if (!isRecording() || m_dialog) {
        QWidget::keyPressEvent(event);
        return;
    }
    event->accept();
    // A key held down repeats its events; skipping them here and on release leaves one press and
    // one release per stroke.
    if (event->isAutoRepeat())
        return;
    // The id pairs this press with its release; the code is what the action stores.
    m_recorder.keyDown(heldKeyIdOf(*event), recordedKeyCodeOf(*event));
    refresh();
}

void MacroData::keyReleaseEvent(QKeyEvent* event) {
    if (!isRecording() || m_dialog) {
        QWidget::keyReleaseEvent(event);
        return;
    }
    event->accept();
    if (event->isAutoRepeat())
        return;
    m_recorder.keyUp(heldKeyIdOf(*event), recordedKeyCodeOf(*event));
    refresh();
}

void MacroData::insertAfter(int index) {
    if (m_dialog)
        return;
    // The recorder adds the action before the dialog opens, so the dialog has an entry to show.
    // The outcome reaches finishEdit as an action or as none.
    const int at = m_recorder.insertAfter(index);
    refresh();
    openDialog(at, true);
}

void MacroData::edit(int index) {
    if (m_dialog)
        return;
    m_recorder.beginEdit(index);
    // No editing index means the recorder did not take up the edit, so no dialog opens.
    if (!m_recorder.editingIndex())
        return;
    refresh();
    openDialog(index, false);
}

void MacroData::openDialog(int index, bool inserted) {
    // With the grab still held, keys typed into the dialog would come here instead.
    if (m_grabbing) {
        releaseKeyboard();
        m_grabbing = false;
    }
    auto* dialog =
        new MacroEditDialog(m_context, m_recorder.actions()[std::size_t(index)], inserted, this);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    m_dialog = dialog;
    connect(dialog, &MacroEditDialog::edited, this, [this](std::optional<MacroAction> action) {
        // Cleared before anything else: the closed dialog is deleted only later, and until this
        // pointer is empty the key handlers treat it as open.
        m_dialog.clear();
        m_recorder.finishEdit(action);
        if (isRecording() && isVisible()) {
            setFocus(Qt::OtherFocusReason);
            grabKeyboard();
            m_grabbing = true;
        }
        refresh();
    });
    // Returns at once without waiting for the user; the result arrives through the edited signal.
    dialog->open();
}

void MacroData::retranslate() {
    m_grid->setEmptyText(m_context.tr(isRecording()
                                          ? QStringLiteral("messages.macroEmptyRecording")
                                          : QStringLiteral("messages.macroEmptyNotRecording")));
}

} // namespace vantrel::ui
