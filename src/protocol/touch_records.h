#pragma once

#include "protocol/frame.h"
#include "protocol/voice_records.h"

#include <vector>

namespace vantrel {

// getHapticParams (byte 2 is the driver type in place of a status).
struct HapticParams : StatusAnswer {
    int drvType = 0;
    int total = 0; // number of motors
    int samplingRate = 0;
    int f0Pre = 0;
    int version = 0;

    bool operator==(const HapticParams&) const = default;
};

struct HapticPosition {
    int row = 0;
    int col = 0;

    bool operator==(const HapticPosition&) const = default;
};

// getHapticListAndPosition: where the motors sit on the key grid.
struct HapticPositions : StatusAnswer {
    std::vector<HapticPosition> positions;

    bool operator==(const HapticPositions&) const = default;
};

// startHapticUpdate and stopHapticUpdate.
struct HapticSizeAnswer : StatusAnswer {
    int size = 0;

    bool operator==(const HapticSizeAnswer&) const = default;
};

// sendHapticData.
struct HapticDataAnswer : StatusAnswer {
    int offset = 0;

    bool operator==(const HapticDataAnswer&) const = default;
};

// hapticFunction: a play code and the fields it takes. The codes and fields are the keyboard's;
// they are passed through as given.
struct HapticFunction {
    int playCode = 0;
    int index = 0;
    int time = 0;      // codes 2 and 4
    int loopCount = 0; // codes 2 and 4
    int wave = 0;      // code 4
    int gain = 0;      // code 4
    Bytes data;        // code 5: 20 bytes, code 6: 40 bytes (shorter is zero-filled)

    bool operator==(const HapticFunction&) const = default;
};

} // namespace vantrel
