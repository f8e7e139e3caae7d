#pragma once

// Pieces shared by the two top bars.

#include <QWidget>

namespace vantrel::ui {

// The product mark: a small picture of the keyboard and the name.
QWidget* makeLogo(QWidget* parent);

} // namespace vantrel::ui
