/*
 * Edits either the single actuation travel or the three rapid-trigger travels of the selected
 * keys, with a switch deciding which rows are visible. showKeys copies the records into m_keys,
 * sets the row bounds and takes the mode from the last key; showMode then fills the rows from that
 * copy. Row edits and switch clicks go out as changeRequested, whose receiver has to store them.
 */
#include "ui/performance/performance_trigger.h"

#include "ui/toggle_switch.h"
#include "ui/performance/travel_row.h"
#include "ui/window_context.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QSlider>
#include <QVBoxLayout>

namespace vantrel::ui {

namespace {
constexpr int kSingleTrigger = 0;
constexpr int kRapidTrigger = 1;
} // namespace

PerformanceTrigger::PerformanceTrigger(UiContext& context, QWidget* parent)
    : QWidget(parent), m_context(context) {
    setObjectName(QStringLiteral("PerformanceTrigger"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(14);
    auto* switchRow = new QHBoxLayout;
    m_switchLabel = new QLabel(this);
    m_switchLabel->setObjectName(QStringLiteral("travelLabel"));
    m_switch = new ToggleSwitch(this);
    switchRow->setSpacing(16);
    switchRow->addWidget(m_switchLabel);
    switchRow->addWidget(m_switch);
    switchRow->addStretch(1);
    layout->addLayout(switchRow);

    // A travel edit also carries the mode its row belongs to: 1.2 entered in the actuation row
    // requests mode 0 together with normalPress 1.2, so selected keys in the other mode are asked
    // to change over too.
    auto addRow = [this, layout](int mode, double TravelRecord::*field) {
        auto* row = new TravelRow(TravelRow::Kind::Trigger, this);
        connect(row, &TravelRow::written, this, [this, mode, field](double mm) {
            emit changeRequested(TravelChange{.mode = mode, .travels = {{field, mm}}, .axis = {}});
        });
        layout->addWidget(row);
        return row;
    };
    m_actuation = addRow(kSingleTrigger, &TravelRecord::normalPress);
    m_firstTouch = addRow(kRapidTrigger, &TravelRecord::rtFirstTouch);
    m_press = addRow(kRapidTrigger, &TravelRecord::rtPress);
    m_release = addRow(kRapidTrigger, &TravelRecord::rtRelease);
    layout->addStretch(1);

    connect(m_switch, &ToggleSwitch::clicked, this, [this](bool on) {
        emit changeRequested(
            TravelChange{.mode = on ? kRapidTrigger : kSingleTrigger, .travels = {}, .axis = {}});
        for (TravelRecord& key : m_keys)
            key.mode = on ? kRapidTrigger : kSingleTrigger;
        showMode(on);
    });
    connect(&context.catalogue, &i18n::MessageCatalogue::localeChanged, this,
            &PerformanceTrigger::retranslate);
    retranslate();
    showKeys({}, {.lowest = kSmallestTravel, .upper = 3.3});
}

void PerformanceTrigger::showKeys(const std::vector<TravelRecord>& keys,
                                  const TriggerBounds& bounds) {
    m_keys = keys;
    // The actuation row ignores bounds.lowest: with a lowest of 0.01, a typed 0.004 stays 0.004
    // here but becomes 0.01 in the other rows.
    const TriggerBounds actuation{.lowest = kSmallestTravel, .upper = bounds.upper};
    m_actuation->setBounds(actuation);
    for (TravelRow* row : {m_firstTouch, m_press, m_release})
        row->setBounds(bounds);
    // A mode other than kRapidTrigger counts as single, and keys with differing modes show the
    // last one's.
    const bool rapid = !keys.empty() && keys.back().mode == kRapidTrigger;
    {
        // Keeps signals raised by setChecked inside the switch, so that showing a selection is not
        // taken for a choice of mode.
        const QSignalBlocker block(m_switch);
        m_switch->setChecked(rapid);
    }
    m_switch->setEnabled(!keys.empty());
    showMode(rapid);
}

void PerformanceTrigger::showMode(bool rapid) {
    // Hidden rows are refilled as well, so none keeps the values of an earlier selection.
    showTravel(*m_actuation, m_keys, &TravelRecord::normalPress);
    showTravel(*m_firstTouch, m_keys, &TravelRecord::rtFirstTouch);
    showTravel(*m_press, m_keys, &TravelRecord::rtPress);
    showTravel(*m_release, m_keys, &TravelRecord::rtRelease);
    m_actuation->setVisible(!rapid);
    for (TravelRow* row : {m_firstTouch, m_press, m_release}) {
        row->setVisible(rapid);
        row->setEnabled(!m_keys.empty() && rapid);
    }
    m_actuation->setEnabled(!m_keys.empty());
}

void PerformanceTrigger::retranslate() {
    auto withColon = [this](const char* key) {
        return m_context.tr(QString::fromLatin1(key)) + QStringLiteral(":");
    };
    m_switchLabel->setText(withColon("messages.rapidTriggerRT"));
    m_actuation->setLabel(withColon("messages.triggerTravelSetting"));
    m_firstTouch->setLabel(m_context.tr(QStringLiteral("messages.firstTriggerTravel")));
    m_press->setLabel(m_context.tr(QStringLiteral("messages.pressTrigger")));
    m_release->setLabel(m_context.tr(QStringLiteral("messages.releaseReset")));
    // The labels are measured by their text, so this has to follow the setLabel calls.
    TravelRow::alignLabels({m_actuation, m_firstTouch, m_press, m_release});
    for (TravelRow* row : {m_actuation, m_firstTouch, m_press, m_release})
        row->setMixedText(m_context.tr(QStringLiteral("messages.travelMixed")));
    // Reads the common width alignLabels has just set, so the switch lines up with the sliders.
    m_switchLabel->setMinimumWidth(m_actuation->label()->minimumWidth());
}

} // namespace vantrel::ui
