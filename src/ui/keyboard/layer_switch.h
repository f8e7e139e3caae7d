#pragma once

// Selecting a layer of the key map from the window: the layer buttons and a menu click (which
// returns the map to layer 0).

#include <QCoro/QCoroTask>

namespace vantrel::ui {

struct UiContext;

// Selects `layer` and reads its key map; a failed read keeps the map shown and says why.
QCoro::Task<void> switchLayer(UiContext& context, int layer);

} // namespace vantrel::ui
