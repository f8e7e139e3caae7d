#pragma once

#include "protocol/performance_records.h"

#include <QCoro/QCoroTask>

namespace vantrel {

class DeviceBase;

// One key's travel settings and the live sensor rows read while calibrating (Performance class).
class PerformanceController {
public:
    explicit PerformanceController(DeviceBase& base) : m_base(base) {}

    QCoro::Task<TravelRecord> getPerformance(int row, int col);
    // Writes the whole record (`calibrate` goes out as 0); yields the record as stored.
    QCoro::Task<TravelRecord> setPerformance(int row, int col, TravelRecord record);
    // AxisData reads of one row: raw sensor values, travels (um), calibration statuses and key
    // status words.
    QCoro::Task<AxisDataRecord> getADC(int row);
    QCoro::Task<AxisDataRecord> getRoute(int row);
    QCoro::Task<AxisDataRecord> getCalibrationStatus(int row);
    QCoro::Task<AxisDataRecord> getKeyStatus(int row);

private:
    DeviceBase& m_base;
};

} // namespace vantrel
