#pragma once

// Pages with two columns stand them one under the other below a width of their own.

#include <QBoxLayout>

namespace vantrel::ui {

inline void arrangeColumns(QBoxLayout& columns, int width, int narrowWidth) {
    columns.setDirection(width < narrowWidth ? QBoxLayout::TopToBottom : QBoxLayout::LeftToRight);
}

} // namespace vantrel::ui
