#pragma once

// The interface's two pages and the rule that keeps the user on the connect page until a
// keyboard is connected.

#include <QCoro/QCoroTask>
#include <QObject>
#include <QString>
#include <QStringList>

#include <functional>

namespace vantrel {

namespace routes {
inline constexpr auto kRootPath = "/";
inline constexpr auto kConnectPath = "/connect";
inline constexpr auto kDevicePath = "/device";
inline constexpr auto kNotFoundPath = "/result/404";
inline constexpr auto kConnectName = "connect";
inline constexpr auto kDeviceName = "device";
inline constexpr auto kNotFoundName = "404Page";
} // namespace routes

// Where a path ends after redirects: "/" → "/connect", unknown paths → "/result/404".
struct ResolvedRoute {
    QString path;
    QString name;
    bool operator==(const ResolvedRoute&) const = default;
};

// What the navigation guard asks of the rest of the program. Every member may be left empty:
// no polling loop to stop, never connected, connecting yields false.
struct NavigationHooks {
    // Stops the frame-paced polling loop if it runs.
    std::function<void()> stopPolling;
    // The `device` store's connectDeviceStatus.
    std::function<bool()> isConnected;
    // The `device` store's connectDevice (not a first connect); may throw.
    std::function<QCoro::Task<bool>()> connectDevice;
};

class Router : public QObject {
    Q_OBJECT
public:
    explicit Router(QObject* parent = nullptr);

    static ResolvedRoute resolve(const QString& path);

    void setHooks(NavigationHooks hooks) { m_hooks = std::move(hooks); }

    // Empty until the first navigation completes.
    QString currentPath() const { return m_current.path; }
    QString currentName() const { return m_current.name; }
    // The path the user asked for when the not-found view shows; empty otherwise.
    QString requestedPath() const { return m_requested; }
    QStringList history() const { return m_history; }

    // Runs the guard and changes the route; yields the path the router ends on. When a later
    // navigation starts before this one's guard finished, this one is dropped.
    QCoro::Task<QString> push(QString path);
    QCoro::Task<QString> replace(QString path);
    // Fire-and-forget forms for signal handlers.
    void navigate(const QString& path);
    // The way back from the not-found view: the previous entry, else the start page.
    QCoro::Task<QString> back();

signals:
    // After every completed change (also when only the history entry changed).
    void routeChanged(const QString& path, const QString& name);
    // The view should scroll smoothly to the top of the application area.
    void scrollToTopRequested();

private:
    QCoro::Task<QString> go(QString path, bool replaceEntry);
    QCoro::Task<bool> guardAllows(const QString& target);
    void commit(const ResolvedRoute& route, const QString& requested, bool replaceEntry);

    NavigationHooks m_hooks;
    ResolvedRoute m_current;
    QString m_requested;
    QStringList m_history;
    quint64 m_generation = 0;
};

} // namespace vantrel
