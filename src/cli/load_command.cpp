// `load`: the device page's whole data load, as the desktop program runs it after a connect,
// with the number of exchanges and the time it took.

#include "cli/cli_errors.h"
#include "cli/cli_session.h"
#include "cli/command_registry.h"
#include "features/device/device_session.h"

#include <QElapsedTimer>
#include <QJsonObject>

#include <optional>

namespace vantrel::cli {

namespace {

// Runs one load on a DeviceSession of its own, built on the connection the context already holds,
// and measures it by time and by reports written.
QCoro::Task<int> loadCommand(CliContext& ctx) {
    if (!ctx.args.isEmpty())
        throw UsageError("load takes no arguments");
    DeviceSession session(ctx.session.sdk(), ctx.session.clock());
    session.setQuickLoad(ctx.options.quickLoad);
    // Holds the text and kind from loadFailed, because the result of the load only tells that it
    // failed. A later signal replaces an earlier one.
    std::optional<std::pair<QString, ErrorKind>> failure;
    QObject::connect(
        &session, &DeviceSession::loadFailed, &session,
        [&failure](const QString& text, ErrorKind kind) { failure.emplace(text, kind); });

    // The counter belongs to the session and may already have counted other traffic, so only the
    // difference is this load's: 40 before and 100 after give 60 exchanges.
    const long before = ctx.session.reportsWritten();
    QElapsedTimer timer;
    timer.start();
    const std::optional<QStringList> profiles = co_await session.loadDeviceData();
    const qint64 elapsedMs = timer.elapsed();
    const long exchanges = ctx.session.reportsWritten() - before;
    // Comes after both readings, so stopping the session's flows is not part of the printed
    // figures.
    session.cancelFlows();
    // No profile list means that the load did not complete. If no loadFailed came with it, the
    // error is reported as a cancellation.
    if (!profiles) {
        const auto [text, kind] = failure.value_or(
            std::pair{QStringLiteral("the load was cancelled"), ErrorKind::Cancelled});
        throw Error(kind, "Loading the keyboard's data failed: " + text.toStdString() +
                              " (check the connection and run load again).");
    }

    const QString kind = ctx.options.quickLoad ? QStringLiteral("quick") : QStringLiteral("full");
    if (ctx.out.json()) {
        ctx.out.json(QJsonObject{{"load", kind},
                                 {"exchanges", qint64(exchanges)},
                                 {"elapsedMs", elapsedMs},
                                 {"keys", qint64(session.keyboard().allKeys().size())}});
        co_return kExitOk;
    }
    ctx.out.line(QStringLiteral("Loaded (%1 load): %2 exchanges in %3 ms")
                     .arg(kind)
                     .arg(exchanges)
                     .arg(elapsedMs));
    co_return kExitOk;
}

} // namespace

void registerLoadCommand(CommandRegistry& registry) {
    // The handler never connects by itself, so it is registered with needsKeyboard true.
    registry.add({QStringLiteral("load"),
                  {},
                  QStringLiteral("Read everything the device page shows (with --quick-load the "
                                 "quick load); print the exchanges and the time taken."),
                  true,
                  loadCommand});
}

} // namespace vantrel::cli
