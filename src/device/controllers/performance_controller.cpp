#include "device/controllers/performance_controller.h"

#include "device/device_base.h"
#include "protocol/performance_protocol.h"

namespace vantrel {

QCoro::Task<TravelRecord> PerformanceController::getPerformance(int row, int col) {
    co_return co_await m_base.sendProtocol(performanceProtocol::getPerformance(row, col),
                                           performanceProtocol::getPerformanceData);
}

QCoro::Task<TravelRecord> PerformanceController::setPerformance(int row, int col,
                                                                TravelRecord record) {
    co_return co_await m_base.sendProtocol(performanceProtocol::setPerformance(row, col, record),
                                           performanceProtocol::setPerformanceData);
}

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
