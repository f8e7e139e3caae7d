#include "features/performance/performance_store.h"

namespace vantrel {

namespace {

// The key columns of a sensor row: the row carries 30 values, columns 0-20 are keys.
std::vector<int> keyColumns(const AxisDataRecord& record) {
    std::vector<int> values;
    for (std::size_t c = 0; c < record.values.size() && c < std::size_t(kKeyGridColumns); ++c)
        values.push_back(record.values[c]);
    return values;
}

} // namespace

PerformanceStore::PerformanceStore(DeviceSdk& sdk, QObject* parent) : QObject(parent), m_sdk(sdk) {}

std::optional<TravelRecord> PerformanceStore::travel(int row, int col) const {
    const auto found = m_travels.find({row, col});
    if (found == m_travels.end())
        return std::nullopt;
    return found->second;
}

QCoro::Task<TravelRecord> PerformanceStore::readTravel(int row, int col) {
    const TravelRecord record = co_await m_sdk.performanceController().getPerformance(row, col);
    keep(row, col, record);
    emit changed();
    co_return record;
}

QCoro::Task<TravelRecord> PerformanceStore::changeTravel(int row, int col, TravelChange change) {
    PerformanceController& travels = m_sdk.performanceController();
    TravelRecord record = co_await travels.getPerformance(row, col);
    keep(row, col, record);
    change.applyTo(record);
    const TravelRecord stored = co_await travels.setPerformance(row, col, record);
    keep(row, col, stored);
    emit changed();
    co_return stored;
}

QCoro::Task<std::vector<TravelRecord>>
PerformanceStore::getPerformance(std::vector<KeyRecord> keys) {
    std::vector<TravelRecord> records;
    for (const KeyRecord& key : keys)
        if (key.keyValue != 0) {
            records.push_back(
                co_await m_sdk.performanceController().getPerformance(key.row, key.col));
            keep(key.row, key.col, records.back());
        }
    emit changed();
    co_return records;
}

QCoro::Task<SensorSample> PerformanceStore::readSensorSample() {
    PerformanceController& sensors = m_sdk.performanceController();
    SensorSample sample;
    for (int row = 0; row < kKeyGridRows; ++row) {
        sample.adc.push_back(keyColumns(co_await sensors.getADC(row)));
        sample.travel.push_back(keyColumns(co_await sensors.getRoute(row)));
        sample.status.push_back(keyColumns(co_await sensors.getCalibrationStatus(row)));
    }
    co_return sample;
}

void PerformanceStore::clearAxisList() {
    m_axisList.clear();
    emit changed();
}

void PerformanceStore::reset() {
    m_travels.clear();
    clearAxisList();
}

void PerformanceStore::keep(int row, int col, const TravelRecord& record) {
    m_travels[{row, col}] = record;
}

} // namespace vantrel
