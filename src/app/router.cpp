/*
 * Turns a requested path into the connect, device or not-found route, lets a guard decide whether
 * it may show, then records it in the history and announces it. push, replace, navigate and back
 * all funnel into go, which awaits guardAllows and hands the outcome to commit. A generation
 * counter shared by these calls lets a newer navigation overtake one still waiting on the guard.
 */
#include "app/router.h"

#include <QRegularExpression>

namespace vantrel {

namespace {

// Drops query and fragment, ensures a leading slash and removes trailing ones.
QString normalisedPath(QString path) {
    const qsizetype cut = path.indexOf(QRegularExpression(QStringLiteral("[?#]")));
    if (cut >= 0)
        path.truncate(cut);
    path = path.trimmed();
    if (!path.startsWith(QLatin1Char('/')))
        path.prepend(QLatin1Char('/'));
    // The size check keeps a lone slash: an empty path and "///" both end as "/", while
    // "/device/?x=1" becomes "/device".
    while (path.size() > 1 && path.endsWith(QLatin1Char('/')))
        path.chop(1);
    return path;
}

bool samePath(const QString& a, const char* b) {
    return a.compare(QLatin1String(b), Qt::CaseInsensitive) == 0;
}

} // namespace

Router::Router(QObject* parent) : QObject(parent) {}

ResolvedRoute Router::resolve(const QString& path) {
    const QString normal = normalisedPath(path);
    if (samePath(normal, routes::kRootPath) || samePath(normal, routes::kConnectPath))
        return {routes::kConnectPath, routes::kConnectName};
    if (samePath(normal, routes::kDevicePath))
        return {routes::kDevicePath, routes::kDeviceName};
    return {routes::kNotFoundPath, routes::kNotFoundName};
}

QCoro::Task<QString> Router::push(QString path) {
    co_return co_await go(std::move(path), false);
}

QCoro::Task<QString> Router::replace(QString path) {
    co_return co_await go(std::move(path), true);
}

void Router::navigate(const QString& path) {
    // The task finishes on its own; its result is announced through routeChanged.
    push(path);
}

QCoro::Task<QString> Router::back() {
    if (m_history.size() < 2)
        co_return co_await go(QString::fromLatin1(routes::kRootPath), true);
    // Dropping the current entry first lets go overwrite the previous one with itself:
    // ["/connect", "/device"] becomes ["/connect"].
    m_history.removeLast();
    co_return co_await go(m_history.last(), true);
}

QCoro::Task<bool> Router::guardAllows(const QString& target) {
    if (target == QLatin1String(routes::kConnectPath))
        co_return true;
    if (m_hooks.isConnected && m_hooks.isConnected())
        co_return true;
    if (!m_hooks.connectDevice)
        co_return false;
    co_return co_await m_hooks.connectDevice();
}

QCoro::Task<QString> Router::go(QString path, bool replaceEntry) {
    // Taken before the first suspension: if call 1 waits on the guard while call 2 starts, the
    // counter reads 2, and call 1 resumes with a stale 1 and leaves without a commit.
    const quint64 generation = ++m_generation;
    const ResolvedRoute target = resolve(path);
    if (m_hooks.stopPolling)
        m_hooks.stopPolling();

    bool allowed = false;
    try {
        allowed = co_await guardAllows(target.path);
    } catch (...) {
        // A failed connect sends the user to the connect page, like a refused one.
        allowed = false;
    }
    // QCoro moves out of a co_returned lvalue: hand it a copy, never the member itself.
    if (generation != m_generation)
        co_return QString(m_current.path);

    if (allowed) {
        const bool unknown = target.name == QLatin1String(routes::kNotFoundName);
        commit(target, unknown ? normalisedPath(path) : QString(), replaceEntry);
    } else {
        // A refusal overwrites the newest history entry, so the blocked path is not stored as a
        // way back.
        commit(resolve(QString::fromLatin1(routes::kConnectPath)), QString(), true);
    }
    co_return QString(m_current.path);
}

void Router::commit(const ResolvedRoute& route, const QString& requested, bool replaceEntry) {
    if (replaceEntry && !m_history.isEmpty())
        m_history.last() = route.path;
    else
        m_history.append(route.path);
    // The members change before the signals go out, so a slot that reads currentPath or
    // requestedPath sees the new route.
    m_current = route;
    m_requested = requested;
    emit routeChanged(m_current.path, m_current.name);
    emit scrollToTopRequested();
}

} // namespace vantrel
