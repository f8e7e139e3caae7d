// calibrate watch: switches calibration on and prints the live travel of the pressed keys after
// every sample until interrupted; calibration is always switched off before it returns.

#include "cli/cli_errors.h"
#include "cli/cli_parsing.h"
#include "cli/cli_session.h"
#include "cli/command_registry.h"
#include "cli/termination_request.h"
#include "device/completion.h"
#include "features/performance/calibration_session.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QTimer>

namespace vantrel::cli {

namespace {

// Bounds the tally in printSample; a key whose status lies outside 0 to 2 is left out of the
// counts but is still listed when pressed.
constexpr int kStatusCount = 3;

void printSample(CliOutput& out, const PerformanceStore& store, int counter, double maxMm) {
    QJsonArray pressed;
    QStringList texts;
    int statuses[kStatusCount] = {};
    for (int row = 0; row < kKeyGridRows; ++row)
        for (int col = 0; col < kKeyGridColumns; ++col) {
            const std::optional<LiveTravel> live = store.live(row, col);
            if (!live)
                continue;
            // The status is tallied before the travel test below, so keys at rest count towards
            // the uncalibrated and newly calibrated totals as well.
            if (live->status >= 0 && live->status < kStatusCount)
                ++statuses[live->status];
            if (live->travelUm == 0)
                continue;
            // Travel is held in whole micrometres and shown in millimetres: 1500 becomes 1.5.
            const double mm = live->travelUm / 1000.0;
            pressed.append(QJsonObject{{"row", row},
                                       {"col", col},
                                       {"travel", mm},
                                       {"adc", live->adc},
                                       {"status", live->status}});
            texts
                << QStringLiteral("%1 %2 mm").arg(formatPosition(row, col), formatMillimetres(mm));
        }
    // With --json each sample is a document of its own, so a run prints a sequence of them.
    if (out.json()) {
        out.json(QJsonObject{{"sample", counter},
                             {"max", maxMm},
                             {"keys", pressed},
                             {"uncalibrated", statuses[0]},
                             {"newlyCalibrated", statuses[2]}});
        return;
    }
    out.line(QStringLiteral("sample %1  deepest %2 mm  newly calibrated %3  uncalibrated %4  %5")
                 .arg(counter)
                 .arg(formatMillimetres(maxMm))
                 .arg(statuses[2])
                 .arg(statuses[0])
                 .arg(texts.isEmpty() ? QStringLiteral("no key pressed")
                                      : texts.join(QStringLiteral(", "))));
}

// Connects by itself, after the argument check, so a stray argument is refused before the keyboard
// is contacted.
QCoro::Task<int> calibrateWatch(CliContext& ctx) {
    CommandArgs(ctx.args, {}).requireCount(0, 0);
    co_await ctx.session.connect();
    // Declared before the calibration session that uses it, so it is destroyed after that session.
    PerformanceStore store(ctx.session.sdk());
    CalibrationSession calibration(store, ctx.session.sdk(), ctx.session.clock());
    TerminationRequest termination;
    Completion<int> finished;
    bool stopping = false;
    // Settled from the event loop, never from inside the session's own signals: the session
    // goes when this command returns.
    const auto finish = [&finished, &termination](int status) {
        // The status is copied into the lambda because it runs after finish() has returned. With
        // termination as context object, a pending call is dropped once that object is gone.
        QTimer::singleShot(0, &termination, [&finished, status] { finished.resolve(status); });
    };

    QObject::connect(
        &calibration, &CalibrationSession::sampleTaken, &calibration,
        [&](int counter, double maxMm) { printSample(ctx.out, store, counter, maxMm); });
    QObject::connect(&calibration, &CalibrationSession::startFailed, &calibration,
                     [&](const QString& failure) {
                         // This path returns a status instead of throwing, so runCli prints
                         // nothing for it and the message has to be written here.
                         ctx.err << "vantrelctl: calibration did not start: " << failure << '\n';
                         ctx.err.flush();
                         finish(kExitDeviceFailure);
                     });
    QObject::connect(&termination, &TerminationRequest::requested, &calibration, [&] {
        // Set before stop(), so that an ended signal sent from within that call already finds it
        // true.
        stopping = true;
        calibration.stop();
    });
    QObject::connect(&calibration, &CalibrationSession::ended, &calibration, [&] {
        // Success is reported only for an end that follows a termination request; a failed start
        // settles the command through startFailed.
        if (stopping)
            finish(kExitOk);
    });

    if (!ctx.out.json())
        ctx.out.line(QStringLiteral("Calibration on: press every key fully down once; Ctrl-C "
                                    "switches it off."));
    // Started after all handlers are connected, so a signal sent during start() is not missed.
    calibration.start();
    const int status = co_await finished;
    if (status == kExitOk && !ctx.out.json())
        ctx.out.line(QStringLiteral("Calibration off."));
    co_return status;
}

} // namespace

// The empty synopsis matches requireCount(0, 0): the command takes no arguments.
void registerCalibrationWatch(CommandRegistry& registry) {
    registry.add({QStringLiteral("calibrate watch"), QString(),
                  QStringLiteral("Calibrate with live travel of the pressed keys after every "
                                 "sample until Ctrl-C, which switches calibration off."),
                  false, calibrateWatch});
}

} // namespace vantrel::cli
