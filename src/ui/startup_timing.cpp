/*
 * Times the start and ends the program with the result. An event filter on the main window notes
 * the first paint; run() opens the device page, whose opened signal leads to pageOpened(), which
 * prints both times and exits.
 */
#include "ui/startup_timing.h"

#include "app/router.h"
#include "ui/desktop_program.h"
#include "ui/device_page.h"
#include "ui/main_window.h"

#include <QCoreApplication>
#include <QEvent>
#include <QTimer>

#include <cstdio>

namespace vantrel::ui {

// Timer and program are held by reference and must outlive this object.
StartupTiming::StartupTiming(const QElapsedTimer& sinceStart, DesktopProgram& program)
    : m_sinceStart(sinceStart), m_program(program) {
    m_program.window().installEventFilter(this);
}

void StartupTiming::run(int boundMs) {
    Router& router = m_program.startup().router();
    // Connected before navigate(), so the route change it causes is not missed. m_hooked keeps
    // later changes from connecting the page again.
    connect(&router, &Router::routeChanged, this, [this] {
        DevicePage* page = m_program.window().devicePage();
        if (!page || m_hooked)
            return;
        m_hooked = true;
        connect(page, &DevicePage::opened, this, &StartupTiming::pageOpened);
    });
    router.navigate(QStringLiteral("/device"));
    QTimer::singleShot(boundMs, this, [] {
        std::fprintf(stderr, "The device page did not open: no keyboard (try --demo).\n");
        QCoreApplication::exit(1);
    });
}

bool StartupTiming::eventFilter(QObject* watched, QEvent* event) {
    // -1 means not painted yet, so later paints leave the time alone; the event is passed on and
    // the window still draws.
    if (m_shownMs < 0 && event->type() == QEvent::Paint)
        m_shownMs = m_sinceStart.elapsed();
    return QObject::eventFilter(watched, event);
}

void StartupTiming::pageOpened(bool loaded) {
    const qint64 editableMs = m_sinceStart.elapsed();
    std::printf("window shown: %lld ms\n", static_cast<long long>(m_shownMs));
    std::printf("device page editable: %lld ms%s\n", static_cast<long long>(editableMs),
                loaded ? "" : " (the load failed)");
    std::fflush(stdout);
    QCoreApplication::exit(loaded ? 0 : 1);
}

} // namespace vantrel::ui
