#include "features/performance/performance_store.h"

namespace vantrel {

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
