/*
 * Answers, from the page name and the advanced key kind alone, what the drawing allows and shows;
 * a page that no test names gets multiple selection and no extras.
 */
#include "ui/keyboard/keyboard_page_rules.h"

#include <array>

namespace vantrel::ui {

using namespace keyboardpage;

bool KeyboardPageRules::picksTwoKeys() const {
    // highLevelKind is "socd" by default, whatever the page, so the page has to be checked too.
    return isPage(kHighLevelKey) &&
           (highLevelKind == QLatin1String("socd") || highLevelKind == QLatin1String("rs"));
}

KeySelection::Mode KeyboardPageRules::selectionMode() const {
    // Tested first, because the two-key kinds belong to a page that the next test would give
    // Single.
    if (picksTwoKeys())
        return KeySelection::Mode::TwoKeys;
    if (isPage(kHighLevelKey) || isPage(kCustomKey))
        return KeySelection::Mode::Single;
    return KeySelection::Mode::Multiple;
}

bool KeyboardPageRules::capsAreDragSources() const {
    return isPage(kCustomKey);
}

bool KeyboardPageRules::capsTakeDrops() const {
    return isPage(kCustomKey) || isPage(kMacro) || isPage(kHandle);
}

bool KeyboardPageRules::showsAdvancedKeyBadges() const {
    return isPage(kHighLevelKey) || isPage(kCustomKey) || isPage(kMacro);
}

bool KeyboardPageRules::showsRemapMarks() const {
    return isPage(kCustomKey);
}

bool KeyboardPageRules::explainsCombinations() const {
    return isPage(kCustomKey);
}

QString advancedKeyBadge(int type) {
    static const std::array<const char*, 7> kBadges = {"DKS", "MPT",  "MT", "TGL",
                                                       "END", "SOCD", "RS"};
    // Types count from 1 and the table from 0: type 6 reads entry 5, "SOCD", while 0 and 8 give an
    // empty text.
    if (type < 1 || type > int(kBadges.size()))
        return {};
    return QString::fromLatin1(kBadges[std::size_t(type - 1)]);
}

} // namespace vantrel::ui
