/*
 * Reads and writes one key's travel record, and reads whole rows of live sensor data. Writes go
 * through the echo check with a comparison of their own, because one field of the answer belongs
 * to the keyboard. The row reads differ only in the request they send and share one decoder.
 */
#include "device/controllers/performance_controller.h"

#include "device/controllers/echoed_write.h"
#include "device/device_base.h"
#include "protocol/performance_protocol.h"

namespace vantrel {

namespace {

// The calibration status belongs to the keyboard: a write carries 0, its echo the key's own.
bool sameTravel(TravelRecord asked, const TravelRecord& answered) {
    // `asked` is a copy, so the caller's record stays as it was. If 0 was sent and the echo
    // carries 2, both sides now hold 2 and only the remaining fields can make the comparison fail.
    asked.calibrate = answered.calibrate;
    return asked == answered;
}

} // namespace

QCoro::Task<TravelRecord> PerformanceController::getPerformance(int row, int col) {
    co_return co_await m_base.sendProtocol(performanceProtocol::getPerformance(row, col),
                                           performanceProtocol::getPerformanceData);
}

QCoro::Task<TravelRecord> PerformanceController::setPerformance(int row, int col,
                                                                TravelRecord record) {
    co_return co_await sendEchoedWrite(
        m_base, performanceProtocol::setPerformance(row, col, record),
        performanceProtocol::setPerformanceData, "travel record", sameTravel);
}

// The answer is decoded the same way for all four row reads, so what the values mean depends on
// which method was called.
QCoro::Task<AxisDataRecord> PerformanceController::getADC(int row) {
    co_return co_await m_base.sendProtocol(performanceProtocol::getADC(row),
                                           performanceProtocol::axisDataResult);
}

QCoro::Task<AxisDataRecord> PerformanceController::getRoute(int row) {
    co_return co_await m_base.sendProtocol(performanceProtocol::getRoute(row),
                                           performanceProtocol::axisDataResult);
}

QCoro::Task<AxisDataRecord> PerformanceController::getCalibrationStatus(int row) {
    co_return co_await m_base.sendProtocol(performanceProtocol::getCalibrationStatus(row),
                                           performanceProtocol::axisDataResult);
}

QCoro::Task<AxisDataRecord> PerformanceController::getKeyStatus(int row) {
    co_return co_await m_base.sendProtocol(performanceProtocol::getKeyStatus(row),
                                           performanceProtocol::axisDataResult);
}

} // namespace vantrel
