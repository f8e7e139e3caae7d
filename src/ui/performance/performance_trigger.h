#pragma once

// The trigger tab of the performance page: the rapid-trigger switch, and either the actuation
// travel or the three rapid-trigger travels of the selected keys (a travel they do not share is
// shown as mixed; the switch follows the last selected key).

#include "features/performance/travel_change.h"
#include "ui/performance/travel_edit_rules.h"

#include <QWidget>

#include <vector>

class QLabel;

namespace vantrel::ui {

struct UiContext;
class ToggleSwitch;
class TravelRow;

class PerformanceTrigger : public QWidget {
    Q_OBJECT
public:
    explicit PerformanceTrigger(UiContext& context, QWidget* parent = nullptr);

    // The selected keys' records in selection order, or none when nothing is selected
    // (everything 0 and disabled); `bounds` apply to all four travels.
    void showKeys(const std::vector<TravelRecord>& keys, const TriggerBounds& bounds);

    ToggleSwitch* rapidTriggerSwitch() const { return m_switch; }
    TravelRow* actuationRow() const { return m_actuation; }
    TravelRow* firstTouchRow() const { return m_firstTouch; }
    TravelRow* pressRow() const { return m_press; }
    TravelRow* releaseRow() const { return m_release; }

signals:
    // Store `change` into every selected key and write them.
    void changeRequested(const TravelChange& change);

private:
    void showMode(bool rapid);
    void retranslate();

    UiContext& m_context;
    std::vector<TravelRecord> m_keys;
    QLabel* m_switchLabel;
    ToggleSwitch* m_switch;
    TravelRow* m_actuation;
    TravelRow* m_firstTouch;
    TravelRow* m_press;
    TravelRow* m_release;
};

} // namespace vantrel::ui
