#pragma once

// A title and a drop-down list 200 pixels wide with a placeholder: the rows of the maintenance
// page's settings. Items carry an integer value; choosing one by hand emits `chosen`.

#include <QWidget>

#include <optional>

class QComboBox;
class QLabel;

namespace vantrel::ui {

class LabeledSelect : public QWidget {
    Q_OBJECT
public:
    static constexpr int kSelectWidth = 200;
    static constexpr int kTitleWidth = 160;

    explicit LabeledSelect(QWidget* parent = nullptr);
    void setTexts(const QString& title, const QString& placeholder);
    // Replaces the items (text, value); the shown value is kept when it is still offered.
    void setItems(const std::vector<std::pair<QString, int>>& items);
    // Shows the item of `value`, or the placeholder for none or a value not offered.
    void showValue(std::optional<int> value);
    std::optional<int> shownValue() const;
    QComboBox* combo() const { return m_combo; }
    QLabel* title() const { return m_title; }

signals:
    void chosen(int value);

private:
    QLabel* m_title;
    QComboBox* m_combo;
    bool m_filling = false;
};

} // namespace vantrel::ui
