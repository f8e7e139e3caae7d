#pragma once

// One profile on the profile page: a keyboard icon and the profile's display name; the current
// profile's card is highlighted and tagged.

#include <QPushButton>

class QLabel;

namespace vantrel::ui {

class ProfileCard : public QPushButton {
    Q_OBJECT
public:
    explicit ProfileCard(QWidget* parent = nullptr);
    void setTexts(const QString& name, const QString& currentTag);
    void setCurrent(bool current);
    bool isCurrent() const { return m_current; }
    QString name() const;

private:
    QLabel* m_name;
    QLabel* m_tag;
    bool m_current = false;
};

} // namespace vantrel::ui
