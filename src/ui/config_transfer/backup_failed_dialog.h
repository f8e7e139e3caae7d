#pragma once

// The question after the automatic backup before a step that wipes the keyboard (a factory
// reset, a firmware update) failed: say why, and let the user go on without it or stop.

#include <QString>

#include <functional>

class QWidget;

namespace vantrel::ui {

struct UiContext;

// `bodyKey`: the catalogue text naming the step, with {failure} for the backup's failure.
// `goOn` runs when the user chooses to go on; nothing runs when they stop.
void askToGoOnWithoutBackup(UiContext& context, QWidget* parent, const QString& bodyKey,
                            const QString& failure, std::function<void()> goOn);

} // namespace vantrel::ui
