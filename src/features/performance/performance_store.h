#pragma once

// The `performance` store: the travel record of each key as last read from or written to the
// keyboard, and the switch list offered for it.

#include "device/device_sdk.h"
#include "features/device/key_map.h"
#include "features/performance/travel_change.h"

#include <QObject>
#include <QStringList>

#include <QCoro/QCoroTask>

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

class PerformanceStore : public QObject {
    Q_OBJECT
public:
    PerformanceStore(DeviceSdk& sdk, QObject* parent = nullptr);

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

    // The switch list offered for this keyboard; filled by the vendor service later.
    const QStringList& axisList() const { return m_axisList; }
    void clearAxisList();
    // Forgets the travels and the switch list (the keyboard left or another was chosen).
    void reset();

signals:
    void changed();

private:
    void keep(int row, int col, const TravelRecord& record);

    DeviceSdk& m_sdk;
    std::map<std::pair<int, int>, TravelRecord> m_travels;
    QStringList m_axisList;
};

} // namespace vantrel
