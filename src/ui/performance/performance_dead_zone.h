#pragma once

// The dead-zone tab of the performance page: the initial and the bottom dead zone of the
// selected keys (mixed when they differ), 0 to 1 mm.

#include "features/performance/travel_change.h"

#include <QWidget>

#include <vector>

namespace vantrel::ui {

struct UiContext;
class TravelRow;

class PerformanceDeadZone : public QWidget {
    Q_OBJECT
public:
    explicit PerformanceDeadZone(UiContext& context, QWidget* parent = nullptr);

    // The selected keys' records in selection order; none: both 0 and disabled.
    void showKeys(const std::vector<TravelRecord>& keys);

    TravelRow* initialRow() const { return m_initial; }
    TravelRow* bottomRow() const { return m_bottom; }

signals:
    void changeRequested(const TravelChange& change);

private:
    void retranslate();

    UiContext& m_context;
    TravelRow* m_initial;
    TravelRow* m_bottom;
};

} // namespace vantrel::ui
