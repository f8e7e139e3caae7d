#pragma once

// What the keyboard drawing does on each page that shows it: how a click selects, whether caps
// can be dragged or dropped on, and which marks the caps wear.

#include "ui/keyboard/key_selection.h"

#include <QString>

namespace vantrel::ui {

namespace keyboardpage {
inline constexpr auto kPerformance = "performance";
inline constexpr auto kCustomKey = "customKey";
inline constexpr auto kHighLevelKey = "highLevelKey";
inline constexpr auto kMacro = "macro";
inline constexpr auto kHandle = "handle";
} // namespace keyboardpage

struct KeyboardPageRules {
    QString page = QString::fromLatin1(keyboardpage::kPerformance);
    // The advanced key editor's kind; "socd" and "rs" pick two keys.
    QString highLevelKind = QStringLiteral("socd");

    bool isPage(const char* name) const { return page == QLatin1String(name); }
    bool picksTwoKeys() const;
    KeySelection::Mode selectionMode() const;
    bool capsAreDragSources() const;
    bool capsTakeDrops() const;
    bool showsAdvancedKeyBadges() const;
    bool showsRemapMarks() const;
    // A combination code's key cap explains itself in its tooltip.
    bool explainsCombinations() const;
};

// The badge of an advanced key type: "DKS", "MPT", "MT", "TGL", "END", "SOCD" or "RS" for 1 to 7;
// empty otherwise.
QString advancedKeyBadge(int type);

} // namespace vantrel::ui
