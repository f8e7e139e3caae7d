/*
 * Edits a pair of key codes with a delay, for either of two kinds that share one layout. info()
 * picks the model record by kind, and the handlers write through it, refresh the widgets and emit
 * modelChanged. Only the Socd kind builds the mode buttons; for Rs the grid and the button
 * pointers stay null, which the other methods check before use.
 */
#include "ui/advanced_keys/pair_editor.h"

#include "ui/advanced_keys/key_slot.h"

#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace vantrel::ui {

namespace {
constexpr int kTwoRowsBelow = 560;
// The position is the mode number stored in the model, so the order here must match the meaning of
// those numbers.
constexpr std::array<const char*, 4> kModeLabels = {
    "messages.socdModeCover", "messages.socdModeAFirst", "messages.socdModeBFirst",
    "messages.socdModeCancel"};
} // namespace

PairEditor::PairEditor(Kind kind, EditorContext& context, QWidget* parent)
    : AdvancedEditor(context, parent), m_kind(kind) {
    setObjectName(kind == Kind::Socd ? QStringLiteral("socdEditor") : QStringLiteral("rsEditor"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(12);
    if (kind == Kind::Socd) {
        m_modeGrid = new QGridLayout;
        m_modeGrid->setSpacing(8);
        for (std::size_t mode = 0; mode < m_modes.size(); ++mode) {
            m_modes[mode] = new QPushButton(this);
            m_modes[mode]->setObjectName(QStringLiteral("socdModeButton"));
            m_modes[mode]->setCheckable(true);
            m_modeGrid->addWidget(m_modes[mode], 0, int(mode));
            // The buttons form no exclusive group. A click toggles just the clicked one, even off
            // when it was the current mode; refresh() then checks the stored mode and unchecks the
            // rest. This cannot loop, because setChecked does not emit clicked.
            connect(m_modes[mode], &QPushButton::clicked, this, [this, mode] {
                info().mode = int(mode);
                refresh();
                emit modelChanged();
            });
        }
        layout->addLayout(m_modeGrid);
    }
    auto* boxes = new QHBoxLayout;
    boxes->setSpacing(16);
    for (std::size_t i = 0; i < m_slots.size(); ++i) {
        QVBoxLayout* content = nullptr;
        QFrame* box = makeBox(m_titles[i], content);
        m_slots[i] = makeSlot();
        m_slots[i]->setParent(box);
        content->addWidget(m_slots[i], 0, Qt::AlignHCenter);
        boxes->addWidget(box, 1);
        connect(m_slots[i], &KeySlot::codeChosen, this, [this, i](int code) {
            info().kcs[i] = code;
            refresh();
            emit modelChanged();
        });
    }
    layout->addLayout(boxes);
    auto* delayRow = new QHBoxLayout;
    delayRow->setSpacing(2);
    m_delayLabel = new QLabel(this);
    m_delay = makeValueLink();
    delayRow->addWidget(m_delayLabel);
    delayRow->addWidget(m_delay);
    delayRow->addStretch(1);
    layout->addLayout(delayRow);
    layout->addStretch(1);
    connect(m_delay, &QPushButton::clicked, this, [this] {
        // The record is looked up again when a value comes back, and the value is stored in whole
        // milliseconds.
        editValue(msg("messages.socdDelay"), {0, double(advanced::kMaxShortDelayMs), 1},
                  info().delay, [this](double ms) { info().delay = int(ms); });
    });
    retranslate();
    refresh();
}

void PairEditor::resizeEvent(QResizeEvent* event) {
    AdvancedEditor::resizeEvent(event);
    if (!m_modeGrid)
        return;
    // Two rows of two when four do not fit beside each other.
    const int columns = width() < kTwoRowsBelow ? 2 : 4;
    // At a width of 559 there are two columns, and mode 3 goes to row 1, column 1; at 560 there
    // are four, and it goes to row 0, column 3. Removing a button from the grid does not delete
    // it: the editor remains its parent.
    for (std::size_t mode = 0; mode < m_modes.size(); ++mode) {
        m_modeGrid->removeWidget(m_modes[mode]);
        m_modeGrid->addWidget(m_modes[mode], int(mode) / columns, int(mode) % columns);
    }
}

// Although const, this returns a writable reference into the models, so an assignment through it
// changes the model itself.
advanced::PairInfo& PairEditor::info() const {
    return m_kind == Kind::Socd ? m_models.socd : m_models.rs;
}

void PairEditor::refresh() {
    const advanced::PairInfo& pair = info();
    // The null test skips all four buttons for Rs, whose mode is not shown.
    for (std::size_t mode = 0; mode < m_modes.size(); ++mode)
        if (m_modes[mode])
            m_modes[mode]->setChecked(pair.mode == int(mode));
    for (std::size_t i = 0; i < m_slots.size(); ++i)
        m_slots[i]->setCode(pair.kcs[i]);
    m_delay->setText(milliseconds(pair.delay));
}

void PairEditor::retranslate() {
    for (std::size_t mode = 0; mode < m_modes.size(); ++mode)
        if (m_modes[mode])
            m_modes[mode]->setText(msg(kModeLabels[mode]));
    m_titles[0]->setText(msg("messages.socdKeyA"));
    m_titles[1]->setText(msg("messages.socdKeyB"));
    m_delayLabel->setText(msg("messages.socdDelay"));
}

} // namespace vantrel::ui
