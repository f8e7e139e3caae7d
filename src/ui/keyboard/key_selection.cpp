/*
 * Keeps the selected caps as a list of "row-col" texts. Clicks edit that list by the given mode
 * and so keep the order of clicking, whereas the WASD, all and reverse shortcuts replace it with
 * matches in layout order.
 */
#include "ui/keyboard/key_selection.h"

#include "features/keys/key_code.h"

#include <algorithm>
#include <array>

namespace vantrel::ui {

namespace {

// HID usages of the movement keys.
constexpr std::array kWasdCodes{4, 22, 26, 7}; // A, S, W, D
constexpr int kTwoKeyLimit = 2;

template <typename Pred> QStringList positionsWhere(const KeyboardLayout& layout, Pred pred) {
    QStringList out;
    for (const auto& row : layout)
        for (const auto& key : row)
            if (pred(key))
                out.append(keyPositionText(key.row, key.col));
    return out;
}

} // namespace

QString keyPositionText(int row, int col) {
    return QStringLiteral("%1-%2").arg(row).arg(col);
}

// Needs exactly two numbers: "2-13" gives row 2, column 13. "-1-2" splits into three parts and is
// refused.
std::optional<std::pair<int, int>> keyPositionFrom(const QString& text) {
    const QStringList parts = text.split(QLatin1Char('-'));
    if (parts.size() != 2)
        return std::nullopt;
    bool rowOk = false;
    bool colOk = false;
    const int row = parts[0].toInt(&rowOk);
    const int col = parts[1].toInt(&colOk);
    if (!rowOk || !colOk)
        return std::nullopt;
    return std::pair{row, col};
}

void KeySelection::click(const QString& position, Mode mode) {
    const bool selected = m_keys.contains(position);
    switch (mode) {
    case Mode::Single:
        // Clicking a selected cap clears the whole list, even if it held several.
        m_keys = selected ? QStringList() : QStringList{position};
        return;
    case Mode::Multiple:
        if (selected)
            m_keys.removeAll(position);
        else
            m_keys.append(position);
        return;
    case Mode::TwoKeys:
        if (selected) {
            m_keys.removeAll(position);
            return;
        }
        // Drops the oldest first: A, B and a click on C leave B, C. The loop also trims a longer
        // list left by another selection.
        while (m_keys.size() >= kTwoKeyLimit)
            m_keys.removeFirst();
        m_keys.append(position);
        return;
    }
}

// Matches the codes the layout holds, not fixed positions, so a remapped W is found where it now
// sits.
void KeySelection::selectWasd(const KeyboardLayout& layout) {
    m_keys = positionsWhere(layout, [](const KeyRecord& key) {
        return std::find(kWasdCodes.begin(), kWasdCodes.end(), key.keyValue) != kWasdCodes.end();
    });
}

void KeySelection::selectAll(const KeyboardLayout& layout) {
    m_keys = positionsWhere(layout,
                            [](const KeyRecord& key) { return key.keyValue != keys::kEmptyKey; });
}

// Caps with the empty code never enter the result. If A, B and C hold codes and B is selected, A
// and C remain; with nothing selected this equals selectAll().
void KeySelection::selectReverse(const KeyboardLayout& layout) {
    const QStringList before = m_keys;
    m_keys = positionsWhere(layout, [&before](const KeyRecord& key) {
        return key.keyValue != keys::kEmptyKey &&
               !before.contains(keyPositionText(key.row, key.col));
    });
}

} // namespace vantrel::ui
