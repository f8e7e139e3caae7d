/*
 * Builds the program's long-lived objects in dependency order and ties them together: preferences
 * feed the session and the catalogue, the catalogue feeds texts to the session, and the window is
 * built last over all of them. The current keyboard's ids travel both ways, read from the
 * preferences once during construction and written back when the device store changes.
 * Construction leaves the window unshown; show() starts the scaling and the navigation.
 */
#include "ui/desktop_program.h"

#include "ui/main_window.h"

#include <QJsonDocument>
#include <QJsonObject>

namespace vantrel::ui {

namespace {
constexpr auto kCurrentDeviceField = "currentDevice";
constexpr auto kVendorIdField = "vendorId";
constexpr auto kProductIdField = "productId";
} // namespace

DesktopProgram::DesktopProgram(HidBackend& backend, Clock& clock, PreferenceStore& store,
                               const QString& locale)
    : m_clock(clock), m_preferences(store), m_startup(backend, clock) {
    m_startup.run();
    m_catalogue = std::make_unique<i18n::MessageCatalogue>(&store);
    // A language given for the run is used without being remembered.
    if (locale.isEmpty())
        m_catalogue->start(i18n::systemLanguage());
    else
        m_catalogue->useLocaleForThisRun(i18n::detectLocale(locale));
    m_session = std::make_unique<DeviceSession>(m_startup.deviceSdk(), clock);
    m_session->setQuickLoad(m_preferences.quickLoad());
    // How long a load takes is remembered from run to run, so its progress has an end.
    m_session->loadProgress().setKnownSizes(m_preferences.loadSizes());
    // The session is the context object, so the connection ends with it; the preferences are
    // declared earlier and outlive it.
    QObject::connect(&m_session->loadProgress(), &LoadProgress::sizeLearned, m_session.get(),
                     [this](const QString& kind, int exchanges) {
                         m_preferences.setLoadSize(kind, exchanges);
                     });
    // The texts the stores put into profile names and notices follow the language.
    auto useLanguage = [this] {
        m_session->setConfigDefaultText(
            m_catalogue->translate(QStringLiteral("messages.configDefault")));
        m_session->setConfigSwitchText(
            m_catalogue->translate(QStringLiteral("messages.configSwitchSuccess")));
    };
    // Called once by hand because the language was chosen before the connection below exists.
    useLanguage();
    QObject::connect(m_catalogue.get(), &i18n::MessageCatalogue::localeChanged, m_session.get(),
                     useLanguage);
    // Restored before the store's changes are watched, so restoring does not itself cause a write.
    restoreCurrentDevice();
    QObject::connect(&m_session->device(), &DeviceStore::changed, &m_session->device(),
                     [this] { rememberCurrentDevice(); });

    // The hooks outlive this constructor: `router` is captured as the object it refers to, not as
    // the local name.
    auto& router = m_startup.router();
    DeviceStore* device = &m_session->device();
    NavigationHooks hooks;
    hooks.isConnected = [device] { return device->connectDeviceStatus(); };
    hooks.connectDevice = [device, &router]() -> QCoro::Task<bool> {
        return device->connectDevice(false, router.currentPath());
    };
    router.setHooks(std::move(hooks));

    UiContext context{clock,  m_startup.deviceSdk(), *m_session, *m_catalogue,
                      router, m_startup.appEvents()};
    context.preferences = &m_preferences;
    m_window = std::make_unique<MainWindow>(context, m_startup.scaling());
}

DesktopProgram::~DesktopProgram() {
    // Every running flow ends first, while the pages and stores it reports to still stand; then
    // the window's pages, which refer to the stores.
    m_session->cancelFlows();
    m_window.reset();
}

// The width is read after showing, as a widget not yet shown may still change size.
void DesktopProgram::show() {
    m_window->show();
    m_startup.scaling().start(m_window->width());
    m_startup.router().navigate(QString::fromLatin1(routes::kRootPath));
}

// With nothing stored, the device store is left alone. Text that does not parse yields an empty
// object, and missing ids read as 0.
void DesktopProgram::restoreCurrentDevice() {
    const auto json = m_preferences.deviceState();
    if (!json)
        return;
    const auto state = QJsonDocument::fromJson(json->toUtf8()).object();
    const auto ids = state.value(QLatin1String(kCurrentDeviceField)).toObject();
    m_session->device().setCurrentDevice({ids.value(QLatin1String(kVendorIdField)).toInt(),
                                          ids.value(QLatin1String(kProductIdField)).toInt()});
}

// The store's change signal is not specific to the ids, so the text is compared first and written
// only when it differs. Ids 4660 and 22136 are kept as
// {"currentDevice":{"productId":22136,"vendorId":4660}}; QJsonObject sorts its keys, so equal ids
// give equal text.
void DesktopProgram::rememberCurrentDevice() {
    const DeviceIds ids = m_session->device().currentDevice();
    QJsonObject current{{QLatin1String(kVendorIdField), ids.vendorId},
                        {QLatin1String(kProductIdField), ids.productId}};
    const QString json =
        QString::fromUtf8(QJsonDocument(QJsonObject{{QLatin1String(kCurrentDeviceField), current}})
                              .toJson(QJsonDocument::Compact));
    if (m_preferences.deviceState() != json)
        m_preferences.setDeviceState(json);
}

} // namespace vantrel::ui
