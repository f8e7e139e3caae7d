#pragma once

// The `highLevelKey` store: the advanced function (the protocol's HigherKey) bound to each key.

#include "device/device_sdk.h"
#include "features/device/key_map.h"

#include <QObject>

#include <QCoro/QCoroTask>

namespace vantrel {

class HighLevelKeyStore : public QObject {
    Q_OBJECT
public:
    HighLevelKeyStore(DeviceSdk& sdk, QObject* parent = nullptr);
    // Reads the advanced key of every position whose code is not 0 into a copy of `layout`.
    QCoro::Task<KeyboardLayout> getHighLevelKeys(KeyboardLayout layout);
signals:
    void changed();

private:
    DeviceSdk& m_sdk;
};

} // namespace vantrel
