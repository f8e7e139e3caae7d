#pragma once

// The language selector of both top bars; disabled while a page must not be left.

#include <QComboBox>

namespace vantrel::ui {

struct UiContext;

class LanguageSwitcher : public QComboBox {
    Q_OBJECT
public:
    LanguageSwitcher(UiContext& context, QWidget* parent = nullptr);

private:
    void choose(int index);
    void refill();
    void updateEnabled();

    UiContext& m_context;
    bool m_filling = false;
};

} // namespace vantrel::ui
