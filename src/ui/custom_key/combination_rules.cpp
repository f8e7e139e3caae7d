/*
 * Checks the request in a fixed order and returns the first refusal that applies, or else the
 * encoded key code.
 */
#include "ui/custom_key/combination_rules.h"

#include "features/keys/key_combination.h"

namespace vantrel::ui {

CombinationOutcome checkCombination(const CombinationRequest& request) {
    if (!request.hasTrigger)
        return CombinationRefusal{QStringLiteral("请先选择一个键盘按键作为触发键")};
    // Has to come before the encoding, which dereferences associatedKey.
    if (!request.associatedKey)
        return CombinationRefusal{QStringLiteral("请先选择一个关联按键")};
    // A mask of 0 means that no modifier is chosen. When several inputs are missing, only the
    // first refusal is returned, so the user is led through them one at a time.
    if (request.modifierMask == 0)
        return CombinationRefusal{
            QStringLiteral("请至少选择一个修饰键（如 Win、Shift、Ctrl、Alt）")};
    const keys::KeyCode code =
        keys::encodeCombination(request.modifierMask, keys::KeyCode(*request.associatedKey));
    // The code is known before the binding is checked, as the write would need it.
    if (request.triggerHasAdvancedKey)
        return CombinationRefusal{QStringLiteral("messages.isExistAdanceKey"), true};
    return code;
}

QString combinationAppliedText() {
    return QStringLiteral("组合键设置成功");
}

} // namespace vantrel::ui
