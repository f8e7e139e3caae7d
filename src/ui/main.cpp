// The desktop program.

#include "app/raise_channel.h"
#include "app/single_instance_guard.h"
#include "sim/model.h"
#include "ui/connect_page.h"
#include "ui/desktop_program.h"
#include "ui/device_menu.h"
#include "ui/device_page.h"
#include "ui/dialogs.h"
#include "ui/main_window.h"
#include "ui/program_backends.h"
#include "ui/second_start_notice.h"
#include "ui/startup_timing.h"

#include "vantrel_version.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QFontDatabase>
#include <QTabWidget>
#include <QTimer>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string_view>

namespace {

constexpr auto kDemoModel = "vantrel75";
// Time for the window to settle (pictures, layout, scaling) before a screenshot is taken.
constexpr int kScreenshotSettleMs = 800;

// The result of parseOptions. The defaults here stand where an option is absent or, for the size,
// unusable; page, menu and tab are read only in the screenshot branch of main.
struct Options {
    bool demo = false;
    QString screenshot;
    QString page = QStringLiteral("connect");
    QString menu; // menu entry shown on the device page, e.g. "customKey"
    QString model = QString::fromLatin1(kDemoModel);
    int tab = -1; // tab of the shown page, -1 for its first
    bool timing = false;

    QString lang;
    QString deviceDir; // keyboards served as sockets in this folder
    QSize size{vantrel::ui::MainWindow::kStartWidth, vantrel::ui::MainWindow::kStartHeight};
};

// Reads the command line into Options. It may not return: process() ends the program itself after
// --help, --version or an unknown option, and an unknown model ends it with status 2.
Options parseOptions(const QApplication& app) {
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Configures Vantrel analog keyboards."));
    parser.addHelpOption();
    parser.addVersionOption();
    const QCommandLineOption demo(QStringLiteral("demo"),
                                  QStringLiteral("Offer the built-in virtual keyboard too, with a "
                                                 "local fake of the vendor web service."));
    const QCommandLineOption screenshot(
        QStringLiteral("screenshot"),
        QStringLiteral("Save a picture of the window to PATH and quit (development)."),
        QStringLiteral("PATH"));
    const QCommandLineOption page(QStringLiteral("page"),
                                  QStringLiteral("Page for --screenshot: connect or device."),
                                  QStringLiteral("PAGE"), QStringLiteral("connect"));
    const QCommandLineOption lang(QStringLiteral("lang"),
                                  QStringLiteral("Interface language for this run (cs, en)."),
                                  QStringLiteral("CODE"));
    const QCommandLineOption size(QStringLiteral("size"),
                                  QStringLiteral("Window size WIDTHxHEIGHT for this run."),
                                  QStringLiteral("SIZE"));
    const QCommandLineOption menu(QStringLiteral("menu"),
                                  QStringLiteral("Menu entry for --screenshot --page device."),
                                  QStringLiteral("KEY"));
    // The names come from the simulator, so the help text and the check below follow its list.
    // kDemoModel has to be in it, since the check also runs without --model and would then end
    // such a start.
    QStringList models;
    for (const std::string& name : vantrel::sim::modelNames())
        models << QString::fromStdString(name);
    const QCommandLineOption model(
        QStringLiteral("model"),
        QStringLiteral("Virtual keyboard for --demo and --screenshot: %1.")
            .arg(models.join(QStringLiteral(", "))),
        QStringLiteral("NAME"), QString::fromLatin1(kDemoModel));
    const QCommandLineOption tab(QStringLiteral("tab"),
                                 QStringLiteral("Tab (from 0) of the page for --screenshot."),
                                 QStringLiteral("INDEX"));
    const QCommandLineOption deviceDir(
        QStringLiteral("device-dir"),
        QStringLiteral("Also use the keyboards served as sockets in DIR (as vantrelctl "
                       "--device-dir does), e.g. by vantrel-sim --dir DIR."),
        QStringLiteral("DIR"));
    const QCommandLineOption timing(
        QStringLiteral("timing"),
        QStringLiteral("Print the time until the window is shown and until the device page is "
                       "editable (with --demo: the virtual keyboard), then quit."));
    parser.addOptions({demo, screenshot, page, lang, size, menu, model, tab, deviceDir, timing});
    parser.process(app);
    Options options;
    options.demo = parser.isSet(demo);
    options.screenshot = parser.value(screenshot);
    options.page = parser.value(page);
    options.menu = parser.value(menu);
    options.lang = parser.value(lang);
    options.model = parser.value(model);
    options.deviceDir = parser.value(deviceDir);
    options.timing = parser.isSet(timing);
    // Without --tab the index stays -1 and showTab does nothing. Text that is no number becomes 0,
    // which selects the first tab.
    if (parser.isSet(tab))
        options.tab = parser.value(tab).toInt();
    if (!models.contains(options.model)) {
        std::fprintf(stderr, "Unknown virtual keyboard \"%s\"; choose one of: %s.\n",
                     qPrintable(options.model), qPrintable(models.join(QStringLiteral(", "))));
        std::exit(2);
    }
    // "1024x768" splits into 1024 and 768. Input such as "1024", "0x600" or "ax600" fails the
    // test, because toInt() gives 0 for text that is no number, and the default size stays without
    // a message.
    const QStringList parts = parser.value(size).split(QLatin1Char('x'));
    if (parts.size() == 2 && parts[0].toInt() > 0 && parts[1].toInt() > 0)
        options.size = QSize(parts[0].toInt(), parts[1].toInt());
    return options;
}

// Opens tab `index` of the first tab widget on the current page (none for -1).
void showTab(vantrel::ui::MainWindow& window, int index) {
    if (index < 0)
        return;
    // isVisible() is false for the children of a hidden page, which keeps the other pages out. A
    // widget with too few tabs is passed over: index 3 needs at least four tabs, and if none has
    // them nothing changes.
    for (auto* tabs : window.findChildren<QTabWidget*>())
        if (tabs->isVisible() && index < tabs->count()) {
            tabs->setCurrentIndex(index);
            return;
        }
}

// Returns at once; the picture is taken from the event loop, so exec() must run afterwards. exit()
// then ends that loop and main returns its status: 0 when the file was saved, 1 when not. The
// window is the timer's context, so nothing fires once it is destroyed.
void takeScreenshot(vantrel::ui::MainWindow& window, const QString& path) {
    QTimer::singleShot(kScreenshotSettleMs, &window, [&window, path] {
        const bool saved = window.grab().save(path);
        QCoreApplication::exit(saved ? 0 : 1);
    });
}

// The program never leaves calibration on: one still on when the window closed is switched off
// before the link goes (bounded: the keyboard may be gone).
void switchOffCalibration(vantrel::DeviceSession& session) {
    constexpr int kCloseBoundMs = 2000;
    vantrel::CalibrationSession& calibration = session.calibration();
    // exec() has returned by now, so the loop below has to deliver the events that the end of the
    // calibration depends on. It stops as soon as the session is inactive, or after 2000 ms.
    calibration.stop();
    QDeadlineTimer deadline(kCloseBoundMs);
    while (calibration.active() && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
}

// --help and --version only print: they run on the offscreen platform, so they work without a
// display (in a terminal over SSH, in a package check).
void useOffscreenForPrintingOptions(int argc, char** argv) {
    // Has to run before QApplication is constructed, which reads QT_QPA_PLATFORM and picks the
    // platform then. The parser does not exist yet, so raw arguments are compared whole, and a new
    // spelling of a printing option has to be listed here too.
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg(argv[i]);
        if (arg == "-h" || arg == "--help" || arg == "-?" || arg == "--help-all" || arg == "-v" ||
            arg == "--version") {
            qputenv("QT_QPA_PLATFORM", "offscreen");
            return;
        }
    }
}

} // namespace

// The order of declarations matters, since the locals are destroyed in reverse: the raise channel
// and the guard go before the program whose preferences the guard was given, and the program goes
// before the store, the backends and the clock it was built on.
int main(int argc, char** argv) {
    // Started before QApplication, so that the time given to StartupTiming includes Qt's own
    // start.
    QElapsedTimer sinceStart;
    sinceStart.start();
    useOffscreenForPrintingOptions(argc, argv);
    QApplication app(argc, argv);
    // Name and version are set before parseOptions, because --version prints them.
    QApplication::setApplicationName(QStringLiteral("Vantrel"));
    QApplication::setOrganizationName(QStringLiteral("Vantrel"));
    QApplication::setOrganizationDomain(QStringLiteral("com.Vantrel.dev"));
    QApplication::setApplicationVersion(QStringLiteral(VANTREL_VERSION));
    QApplication::setDesktopFileName(QStringLiteral("com.Vantrel.dev"));
    const Options options = parseOptions(app);
    // Timing runs, like screenshots, neither remember anything nor meet a running copy.
    const bool screenshotRun = !options.screenshot.isEmpty() || options.timing;

    vantrel::SystemClock clock;
    vantrel::ui::ProgramBackends backends(clock, {.demo = options.demo,
                                                  .model = options.model,
                                                  .deviceDir = options.deviceDir,
                                                  .screenshot = !options.screenshot.isEmpty()});
    auto& backend = backends.backend();

    // Screenshots keep their preferences in memory: they must not disturb a running copy.
    std::unique_ptr<vantrel::PreferenceStore> store;
    if (screenshotRun)
        store = std::make_unique<vantrel::MemoryPreferenceStore>();
    else
        store = std::make_unique<vantrel::SettingsPreferenceStore>();

    vantrel::ui::DesktopProgram program(backend, clock, *store, options.lang);
    program.session().useWebService(
        &backends.webService(program.preferences().webServiceSettings()));
    auto& window = program.window();

    std::unique_ptr<vantrel::SingleInstanceGuard> guard;
    std::unique_ptr<vantrel::RaiseChannel> raiseChannel;
    if (!screenshotRun) {
        // The cast holds because the store was made as a SettingsPreferenceStore under this same
        // condition; whoever changes one test has to change the other. The lock file path is
        // derived from the settings file and also given to the raise channel, so copies with the
        // same settings meet.
        auto* settings = static_cast<vantrel::SettingsPreferenceStore*>(store.get());
        const QString lockFile = vantrel::SingleInstanceGuard::lockFileBeside(settings->fileName());
        guard =
            std::make_unique<vantrel::SingleInstanceGuard>(program.preferences(), clock, lockFile);
        raiseChannel = std::make_unique<vantrel::RaiseChannel>(lockFile);
        QObject::connect(&app, &QCoreApplication::aboutToQuit, guard.get(),
                         [&guard] { guard->stop(); });
        // Decided before program.show(), so a second copy never shows the main window.
        if (!guard->start()) {
            // Another copy is alive: its window comes to the front, and this copy only shows
            // its notice, in a window of its own, until the guard closes it.
            raiseChannel->askToRaise();
            auto* notice = vantrel::ui::showSecondStartNotice(program.catalogue());
            QObject::connect(guard.get(), &vantrel::SingleInstanceGuard::closeRequested, notice,
                             &QWidget::close);
            // Queued, so that quit() runs from the event loop even if the notice finishes before
            // exec() below has started; a direct call at that point would have no loop to end.
            QObject::connect(notice, &QDialog::finished, &app, &QCoreApplication::quit,
                             Qt::QueuedConnection);
            return QApplication::exec();
        }
        // A second start asks this copy to show itself.
        raiseChannel->listen();
        QObject::connect(raiseChannel.get(), &vantrel::RaiseChannel::raiseRequested, &window,
                         [&window] {
                             // raise() does not restore a minimized window, so that comes first.
                             // The test matters: showNormal() would also shrink a maximized
                             // window.
                             if (window.isMinimized())
                                 window.showNormal();
                             window.raise();
                             window.activateWindow();
                         });
    }

    window.resize(options.size);
    std::unique_ptr<vantrel::ui::StartupTiming> timing;
    if (options.timing)
        timing = std::make_unique<vantrel::ui::StartupTiming>(sinceStart, program);
    program.show();
    // --timing takes precedence when --screenshot is given as well.
    if (timing) {
        timing->run();
    } else if (screenshotRun) {
        if (options.page == QLatin1String("device")) {
            // The device page does not exist until a route first leads there, so the hook waits
            // for routeChanged and is connected before navigate() below. The shared flag lets it
            // attach to the page only once; otherwise a further route change would add another
            // screenshot.
            auto hooked = std::make_shared<bool>(false);
            QObject::connect(&program.startup().router(), &vantrel::Router::routeChanged, &window,
                             [&window, hooked, path = options.screenshot, key = options.menu,
                              tab = options.tab] {
                                 auto* page = window.devicePage();
                                 if (!page || *hooked)
                                     return;
                                 *hooked = true;
                                 QObject::connect(page, &vantrel::ui::DevicePage::opened, &window,
                                                  [&window, page, path, key, tab] {
                                                      // The menu entry comes before the tab, because
                                                      // showTab finds only tab widgets that are visible by
                                                      // then. The settling time starts after both.
                                                      if (!key.isEmpty())
                                                          page->menu()->select(key);
                                                      showTab(window, tab);
                                                      takeScreenshot(window, path);
                                                  });
                             });
            program.startup().router().navigate(QStringLiteral("/device"));
        } else {
            // Any --page value other than "device" ends up here and pictures the window as it
            // started.
            takeScreenshot(window, options.screenshot);
        }
    }
    const int status = QApplication::exec();
    // Covers the ways out that do not pass through MainWindow::closeEvent, such as exit() in
    // takeScreenshot.
    switchOffCalibration(program.session());
    return status;
}
