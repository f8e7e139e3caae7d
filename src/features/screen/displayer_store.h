#pragma once

// The `displayer` store: the keyboard's small screen (the protocol's Displayer), what it takes,
// and the animations of its image slots. Slots count from 1, as the user sees them.

#include "device/device_sdk.h"
#include "device/flow_owner.h"
#include "protocol/displayer_protocol.h"

#include <QObject>

#include <QCoro/QCoroTask>

#include <vector>

namespace vantrel {

// What the keyboard's screen takes: its size and how many frames one image slot holds.
struct ScreenSpec {
    ScreenSize size;
    int frameLimit = 0;
};

class DisplayerStore : public QObject {
    Q_OBJECT
public:
    DisplayerStore(DeviceSdk& sdk, QObject* parent = nullptr);
    const DisplayerInfo& displayerInfo() const { return m_info; }
    QCoro::Task<void> getDisplayerInfo();

    // Reads what the keyboard says about its screen and keeps it; fails when it has none or one
    // of a size this program does not know.
    QCoro::Task<ScreenSpec> readScreen();
    // A slot the keyboard does not have (see readScreen) is refused with ErrorKind::BadInput.
    void requireSlot(int slot) const;
    // Writes an animation's frames (keyboard bytes, one size for all) into `slot`; fails when the
    // keyboard refuses it.
    QCoro::Task<void> uploadAnimation(int slot, std::vector<Bytes> frames,
                                      ProgressCallback<DisplayerProgress> progress = {});
    // The keyboard plays `slot`'s animation at start-up.
    QCoro::Task<void> setBootSlot(int slot);
    void reset();
    // Whether a write runs (a closing window asks first).
    bool isWriting() const { return m_writes.any(); }
signals:
    void changed();

private:
    DeviceSdk& m_sdk;
    DisplayerInfo m_info;
    ActivityCount m_writes;
};

} // namespace vantrel
