#pragma once

// `vantrel --timing`: how long the program takes from the start of main() until its window is
// first painted and until the device page is editable (its data loaded), printed on standard
// output; then the program quits.

#include <QElapsedTimer>
#include <QObject>

namespace vantrel::ui {

class DesktopProgram;

class StartupTiming : public QObject {
public:
    // `sinceStart` runs from the first line of main().
    StartupTiming(const QElapsedTimer& sinceStart, DesktopProgram& program);

    // Opens the device page and quits once it is editable, or after `boundMs` without a
    // keyboard (exit status 1).
    void run(int boundMs = 30000);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void pageOpened(bool loaded);

    const QElapsedTimer& m_sinceStart;
    DesktopProgram& m_program;
    qint64 m_shownMs = -1;
    bool m_hooked = false;
};

} // namespace vantrel::ui
