#pragma once

// The `performance` store: the travel record of each key as last read from or written to the
// keyboard, the switch library offered for it (found through the vendor web service), writes of
// one change to several keys, and the live values read while calibrating.

#include "device/device_sdk.h"
#include "features/device/key_map.h"
#include "features/performance/switch_library.h"
#include "features/performance/travel_change.h"
#include "features/webservice/web_service_client.h"

#include <QObject>
#include <QStringList>

#include <QCoro/QCoroTask>

#include <functional>
#include <map>
#include <optional>
#include <utility>
#include <vector>

namespace vantrel {

// One reading of every key's sensor, [row][column] over the key grid: raw values (ADC), travel in
// micrometres, and calibration status (0 uncalibrated, 1 calibrated, 2 newly calibrated).
struct SensorSample {
    std::vector<std::vector<int>> adc;
    std::vector<std::vector<int>> travel;
    std::vector<std::vector<int>> status;
};

// A key's live values while calibrating: raw sensor value, travel in micrometres, status.
struct LiveTravel {
    int adc = 0;
    int travelUm = 0;
    int status = 0;
    bool operator==(const LiveTravel&) const = default;
};

using KeyPositions = std::vector<std::pair<int, int>>;

class PerformanceStore : public QObject {
    Q_OBJECT
public:
    PerformanceStore(DeviceSdk& sdk, QObject* parent = nullptr);
    ~PerformanceStore() override;

    // The record last read or written at a position; none before the first.
    std::optional<TravelRecord> travel(int row, int col) const;
    // Reads one key's record and keeps it.
    QCoro::Task<TravelRecord> readTravel(int row, int col);
    // The keyboard takes whole records only: reads the key's record, applies `change` and writes
    // the whole record back. Keeps and yields the record as the keyboard stored it.
    QCoro::Task<TravelRecord> changeTravel(int row, int col, TravelChange change);
    // The travel record of every key whose code is not 0, in order; each is kept.
    QCoro::Task<std::vector<TravelRecord>> getPerformance(std::vector<KeyRecord> keys);
    // Reads the sensors row by row (raw value, travel, status of each row in turn).
    QCoro::Task<SensorSample> readSensorSample();

    // Where the switch catalogue comes from, and what the service is told about the keyboard.
    // Without a client (or one without an address) the library stays empty.
    void useWebService(webservice::WebServiceClient* client,
                       std::function<webservice::KeyboardIds()> keyboard);

    bool hasWebService() const { return m_service && m_service->isAvailable(); }
    // Ends the store's waits on the web service (they end with Cancelled); later ones run.
    void cancelServiceWaits();

    // The switch library: which version the keyboard uses and the switches offered for it.
    const SwitchLibrary& switches() const { return m_switches; }
    bool hasSwitches() const { return !m_switches.empty(); }
    // Asks the keyboard for its own switch library (ids); none means version 2.
    QCoro::Task<std::vector<int>> getAxisVersion();
    // Finds the switch library: the keyboard's version, then the catalogue from the web service.
    // A failure leaves the library empty (keys show no switch; ranges take their defaults).
    QCoro::Task<void> getAxisList();
    void clearAxisList();

    // Stores `change` into every listed key's record in memory (a key not read yet is read
    // first), then writes the complete record of each key it changed (one SetPerformance per
    // key, all issued at once); a key that already holds the change is not written. After a
    // failed or refused write the keys' records are read back, so memory holds what the
    // keyboard holds; the failure is passed on.
    QCoro::Task<void> writeTravels(KeyPositions keys, TravelChange change);
    // Attaches a switch to keys (version 1: its place; version 2: its id, full travel and
    // coefficient) and writes each key's record.
    QCoro::Task<void> attachSwitch(KeyPositions keys, OfferedSwitch sw);
    // Whether travels are being written (a closing window asks first).
    bool isWriting() const { return m_writes.any(); }

    // Calibration: switches the keyboard's calibration on (isCalibrating from the request on) and
    // off (statuses 2 become 1 in memory, the live values go).
    QCoro::Task<void> calibrationStart();
    QCoro::Task<void> calibrationEnd();
    // One live sample: ADC, Route and Calibrate of every row, 18 reads issued together. Keeps
    // each key's live values and status; yields the deepest travel in mm (0 when not
    // calibrating).
    QCoro::Task<double> getRm6X21Calibration();
    bool isCalibrating() const { return m_calibrating; }
    // The calibration ended without a close of this store (the keyboard left, the session
    // went): statuses 2 become 1 and the live values go, with no traffic.
    void forgetCalibration();
    // A key's live values while calibrating; none otherwise.
    std::optional<LiveTravel> live(int row, int col) const;

    // Forgets the travels and the switch list (the keyboard left or another was chosen).
    void reset();

    // The performance page's tab ("triggerSetting", "deadZoneSetting", "axisSettingTab",
    // "calibrationSetting"): what the key caps show.
    const QString& performanceTab() const { return m_performanceTab; }
    void setPerformanceTab(const QString& tab);

signals:
    void changed();
    void switchesChanged();
    // After each live sample, and when the live values go.
    void liveChanged();
    // Records changed in memory without a read of the key map (writes, calibration statuses):
    // the key map takes them over.
    void travelsStored(const KeyPositions& keys);
    void performanceTabChanged(const QString& tab);

private:
    void keep(int row, int col, const TravelRecord& record);
    // The record in memory, a zero record when the key was never read.
    TravelRecord& recordOf(int row, int col);
    QCoro::Task<void> readMissing(const KeyPositions& keys);
    QCoro::Task<void> writeRecords(KeyPositions keys);
    QCoro::Task<void> readBack(KeyPositions keys);
    QCoro::Task<void> fetchLibrary(std::vector<int> keyboardIds);
    void setLiveSample(const std::vector<AxisDataRecord>& rows);

    DeviceSdk& m_sdk;
    std::map<std::pair<int, int>, TravelRecord> m_travels;
    std::map<std::pair<int, int>, LiveTravel> m_live;
    SwitchLibrary m_switches;
    bool m_calibrating = false;
    QString m_performanceTab = QStringLiteral("triggerSetting");
    webservice::WebServiceClient* m_service = nullptr;
    std::function<webservice::KeyboardIds()> m_keyboardIds;
    ActivityCount m_writes;
    // The store's own waits on the web service end when it goes.
    FlowOwner m_flows;
};

} // namespace vantrel
