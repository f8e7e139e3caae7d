#pragma once

// The frame every step of the update page shares: its number, title and two tips above the
// step's own content.

#include <QFrame>

class QLabel;
class QVBoxLayout;

namespace vantrel::ui {

class UpdateStepCard : public QFrame {
    Q_OBJECT
public:
    UpdateStepCard(int number, QWidget* parent = nullptr);

    void setTexts(const QString& title, const QString& tip1, const QString& tip2);
    // Marks the step as done (its number turns into a tick).
    void setDone(bool done);
    // Where the step puts its own widgets.
    QVBoxLayout* body() const { return m_body; }

private:
    int m_number;
    QLabel* m_badge;
    QLabel* m_title;
    QLabel* m_tip1;
    QLabel* m_tip2;
    QVBoxLayout* m_body;
};

} // namespace vantrel::ui
