#pragma once

// The `global` store: keyboard-wide settings that every page reads.

#include "device/device_sdk.h"
#include "features/device/keyboard_store.h"
#include "protocol/global_setting_records.h"
#include "protocol/macro_protocol.h"

#include <QObject>
#include <QString>
#include <QStringList>

#include <QCoro/QCoroTask>

#include <exception>
#include <optional>
#include <vector>

namespace vantrel {

struct GlobalState {
    QString system = QStringLiteral("WIN");
    QStringList configList;
    QString currentConfig; // "Config1" …, empty = none
    QStringList configNames;
    bool isNoConfigRename = true;
    double rtPrecision = 1;
    int lightingSleepTime = 0;
    bool islightingArea = false;
    std::optional<int> lightingAreaTotal;
    std::vector<LightingAreaInfo> lightingArea;
    bool isDoubleLighting = false;
    int specialLighting = 1;
    int macroCount = macroProtocol::kDefaultMacroSlots;
    int macroNumber = macroProtocol::kDefaultMacroActionBudget;
};

class GlobalStore : public QObject {
    Q_OBJECT
public:
    GlobalStore(DeviceSdk& sdk, QObject* parent = nullptr);

    const GlobalState& state() const { return m_state; }

    // Reads; each stores its result on success and leaves the store as it was on failure.
    QCoro::Task<void> getSystem();
    QCoro::Task<double> getRtPrecision();
    QCoro::Task<void> getMacroSpaceInfo();
    QCoro::Task<void> getLightingArea();
    QCoro::Task<void> getDoubleLighting();
    QCoro::Task<void> getSpecialLighting();
    QCoro::Task<void> getLightingSleepTime();
    QCoro::Task<void> getConfigList();
    QCoro::Task<void> getCurrentConfig();
    // The report rates the keyboard offers, in its order, and the rate in force (its
    // enumeration number).
    QCoro::Task<std::vector<ReportRateOption>> getRateOfReturnList();
    QCoro::Task<int> getRateOfReturn();

    // Writes `type` ("WIN"/"MAC", `system` when none), then reads every key's four codes into
    // the key map's table of the system opposite to `system`. Nothing changes on failure.
    QCoro::Task<void> setSystem(KeyboardStore& keyboard, std::optional<QString> type = {});
    // Writes `currentConfig` as the keyboard's current profile. A failure (no answer, or the
    // keyboard kept another profile) is reported with `failed` and passed on.
    QCoro::Task<void> setConfig();
    // Writes the report rate. A failure is reported with `failed` and passed on.
    QCoro::Task<void> setRateOfReturn(const ReportRateOption& option);
    // Restores every factory setting (scope All). A failure is reported with `failed` and
    // passed on.
    QCoro::Task<void> restoreFactory();
    // Writes the lighting sleep time (minutes, 0 = never) and keeps what the keyboard stored.
    // Failures pass to the caller, which says what failed.
    QCoro::Task<void> setLightingSleepTime(int minutes);
    // The store only.
    void updateSystem(const QString& type);
    void updateCurrentConfig(const QString& name);
    void setConfigNames(const QStringList& names);
    void reset();
    // Whether a write to the keyboard is running.
    bool isWriting() const { return m_writes.any(); }

signals:
    void changed();
    void failed(const QString& failure);

private:
    void commit(GlobalState next);
    // Emits `failed` for a failure other than a cancel.
    void reportFailure(const std::exception_ptr& failure);
    // Awaits a write while holding a writing mark; a failure is reported and passed on.
    template <typename Answer> QCoro::Task<void> reportedWrite(QCoro::Task<Answer> write);

    DeviceSdk& m_sdk;
    GlobalState m_state;
    ActivityCount m_writes;
};

} // namespace vantrel
