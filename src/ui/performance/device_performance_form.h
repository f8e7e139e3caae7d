#pragma once

// The switch chooser of the performance page: brand buttons on the left, the
// chosen brand's switches on the right, each with a picture, its name in its
// colour and its travel. Choosing a switch attaches it to every selected key;
// the brand and the highlight follow the last selected key's switch.

#include "features/performance/switch_library.h"

#include <QWidget>

#include <optional>

class QButtonGroup;
class QGridLayout;
class QLabel;
class QPushButton;
class QVBoxLayout;

namespace vantrel::ui {

struct UiContext;

class DevicePerformanceForm : public QWidget {
    Q_OBJECT
public:
    explicit DevicePerformanceForm(UiContext& context, QWidget* parent = nullptr);

    // The last selected key's record, or none.
    void showKey(const TravelRecord* key);

    QString chosenBrand() const { return m_brand; }
    // The axis id of the highlighted switch; none when none is.
    std::optional<int> highlighted() const { return m_highlighted; }
    QList<QPushButton*> brandButtons() const;
    QList<QPushButton*> switchButtons() const;

    void chooseBrand(const QString& brand);
    void chooseSwitch(int axisId);

signals:
    // Attach this switch to every selected key and write them.
    void attachRequested(const OfferedSwitch& offered);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void rebuildBrands();
    void rebuildSwitches();
    void placeSwitches();
    void refreshHighlight();
    void retranslate();
    void retranslateEmpty();

    UiContext& m_context;
    QVBoxLayout* m_brandColumn;
    QButtonGroup* m_brandGroup;
    QWidget* m_switchArea;
    QGridLayout* m_switchGrid;
    QLabel* m_empty;
    QList<QPushButton*> m_switchButtons;
    QString m_brand;
    std::optional<int> m_highlighted;
    std::optional<TravelRecord> m_key;
    int m_columns = 0;
    bool m_libraryMissing = true;
};

} // namespace vantrel::ui
