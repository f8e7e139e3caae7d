#pragma once

// The interface's own events, separate from the device link's: one typed channel per event.
// A page that needs another event adds its channel here with its payload type.

#include "device/event_channel.h"

#include <QString>

namespace vantrel {

// A key of the keyboard picture, by its place in the key grid.
struct KeyPosition {
    int row = 0;
    int col = 0;
};

struct AppEvents {
    // A side menu entry was chosen; payload: the menu key.
    EventChannel<QString> menuClick{"menu-click"};
    // A key of the keyboard picture was clicked.
    EventChannel<KeyPosition> keyClick{"key-click"};
    // The advanced key kind being edited changed; payload: the kind's name.
    EventChannel<QString> highLevelKeyChange{"highLevelKey-change"};
    // Whether the keyboard needs calibration changed.
    EventChannel<bool> isCalibration{"isCalibration"};
    // The macro recorder started (true) or ended (false).
    EventChannel<bool> isRecording{"isRecording"};
};

} // namespace vantrel
