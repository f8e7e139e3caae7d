#pragma once

// The update page's tips: preparation, the time it takes, and what to do when it fails.

#include <QFrame>

#include <array>

class QLabel;

namespace vantrel::ui {

struct UiContext;

class UpdateTips : public QFrame {
    Q_OBJECT
public:
    explicit UpdateTips(UiContext& context, QWidget* parent = nullptr);
    void retranslate();

private:
    UiContext& m_context;
    std::array<QLabel*, 3> m_titles{};
    std::array<QLabel*, 3> m_texts{};
};

} // namespace vantrel::ui
