#pragma once

// Where the advanced keys' working copy lives: the key map that the keyboard store holds. The
// advanced key store reads the map and installs it back, whole, after a refresh or a write.

#include "features/device/key_map.h"

namespace vantrel {

class KeyMapModel {
public:
    virtual ~KeyMapModel() = default;
    virtual const KeyboardLayout& keyMap() const = 0;
    virtual void installKeyMap(KeyboardLayout layout) = 0;
};

} // namespace vantrel
