/*
 * Shows the press and release dead strokes of the selected keys in two rows and turns an edit in
 * either into a change request. showKeys only displays the records it is given and keeps no copy.
 * A settled edit comes back through the row's written signal and leaves as a TravelChange for that
 * one field, which the receiver of changeRequested has to store.
 */
#include "ui/performance/performance_dead_zone.h"

#include "ui/performance/travel_row.h"
#include "ui/window_context.h"

#include <QVBoxLayout>

namespace vantrel::ui {

PerformanceDeadZone::PerformanceDeadZone(UiContext& context, QWidget* parent)
    : QWidget(parent), m_context(context) {
    setObjectName(QStringLiteral("PerformanceDeadZone"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(14);
    // The field pointer is captured by value, so each row's handler still knows its record field
    // after the constructor has returned.
    auto addRow = [this, layout](double TravelRecord::*field) {
        auto* row = new TravelRow(TravelRow::Kind::DeadZone, this);
        // A dead zone leaves the trigger mode alone.
        connect(row, &TravelRow::written, this, [this, field](double mm) {
            emit changeRequested(TravelChange{.mode = {}, .travels = {{field, mm}}, .axis = {}});
        });
        layout->addWidget(row);
        return row;
    };
    m_initial = addRow(&TravelRecord::pressDeadStroke);
    m_bottom = addRow(&TravelRecord::releaseDeadStroke);
    layout->addStretch(1);
    connect(&context.catalogue, &i18n::MessageCatalogue::localeChanged, this,
            &PerformanceDeadZone::retranslate);
    // Both rows must exist by now, since retranslate and showKeys dereference them.
    retranslate();
    showKeys({});
}

void PerformanceDeadZone::showKeys(const std::vector<TravelRecord>& keys) {
    showTravel(*m_initial, keys, &TravelRecord::pressDeadStroke);
    showTravel(*m_bottom, keys, &TravelRecord::releaseDeadStroke);
    m_initial->setEnabled(!keys.empty());
    m_bottom->setEnabled(!keys.empty());
}

void PerformanceDeadZone::retranslate() {
    m_initial->setLabel(m_context.tr(QStringLiteral("messages.initialDeadZone")));
    m_bottom->setLabel(m_context.tr(QStringLiteral("messages.bottomDeadZone")));
    TravelRow::alignLabels({m_initial, m_bottom});
    for (TravelRow* row : {m_initial, m_bottom})
        row->setMixedText(m_context.tr(QStringLiteral("messages.travelMixed")));
}

} // namespace vantrel::ui
