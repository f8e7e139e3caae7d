#pragma once

// The selected key positions ("row-col" texts, in selection order) and the rules by which
// clicks and the selection shortcuts change them.

#include "features/device/key_map.h"

#include <QString>
#include <QStringList>

#include <optional>
#include <utility>

namespace vantrel::ui {

// The text form of a grid position: "2-5".
QString keyPositionText(int row, int col);
// The grid position a "row-col" text names; none for any other text.
std::optional<std::pair<int, int>> keyPositionFrom(const QString& text);

class KeySelection {
public:
    // Single: one key at most; Multiple: any number; TwoKeys: the two latest clicks.
    enum class Mode { Single, Multiple, TwoKeys };

    const QStringList& keys() const { return m_keys; }
    void setKeys(QStringList keys) { m_keys = std::move(keys); }
    bool contains(int row, int col) const { return m_keys.contains(keyPositionText(row, col)); }

    void click(const QString& position, Mode mode);
    // Every position holding A, S, W or D, in grid order.
    void selectWasd(const KeyboardLayout& layout);
    // Every position whose code is not 0, in grid order.
    void selectAll(const KeyboardLayout& layout);
    // Every position not selected now whose code is not 0, in grid order.
    void selectReverse(const KeyboardLayout& layout);
    void cancel() { m_keys.clear(); }

private:
    QStringList m_keys;
};

} // namespace vantrel::ui
