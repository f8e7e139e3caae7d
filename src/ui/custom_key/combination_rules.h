#pragma once

// What applying a combination does, free of widgets: the refusals in their order and the code
// that is written when none applies.

#include "features/keys/key_code.h"

#include <QString>
#include <optional>
#include <variant>

namespace vantrel::ui {

// The combination editor's inputs at the moment "apply" is pressed.
struct CombinationRequest {
    bool hasTrigger = false;            // a position of the drawing is selected
    std::optional<int> associatedKey;   // the picked palette key
    int modifierMask = 0;               // keys::ModifierBit values ORed together
    bool triggerHasAdvancedKey = false; // the trigger position has an advanced key bound
};

// A refusal: the error toast's text (a literal text, or a message key when `isMessageKey`).
struct CombinationRefusal {
    QString text;
    bool isMessageKey = false;
    bool operator==(const CombinationRefusal&) const = default;
};

// The code to write, or why nothing is written.
using CombinationOutcome = std::variant<keys::KeyCode, CombinationRefusal>;

CombinationOutcome checkCombination(const CombinationRequest& request);

// Shown after a combination was written.
QString combinationAppliedText();

} // namespace vantrel::ui
