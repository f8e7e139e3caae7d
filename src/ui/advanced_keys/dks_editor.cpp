/*
 * Edits the four codes of a DKS key, the triggers of each code and the two travels of the stroke.
 * One index ties together a slot, its toggle row and their entries in m_models.dks. Slots and
 * toggle rows write the user's changes to the model and then emit modelChanged, while refresh()
 * copies the model back to the widgets. The setters it uses there emit nothing, so a refresh
 * cannot set off another change.
 */
#include "ui/advanced_keys/dks_editor.h"

#include "ui/advanced_keys/dks_toggle_row.h"
#include "ui/advanced_keys/key_slot.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace vantrel::ui {

namespace hk = higherKeyProtocol;

DksEditor::DksEditor(EditorContext& context, QWidget* parent) : AdvancedEditor(context, parent) {
    setObjectName(QStringLiteral("dksEditor"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(10);

    // Press: first → second travel; release: second → first.
    m_press = new QLabel(this);
    m_release = new QLabel(this);
    // Links 0 and 3 show and edit the first travel, links 1 and 2 the second. Each value therefore
    // appears twice, and an edit through either of its links changes the same field.
    const std::array<bool, 4> linkIsFirst = {true, false, false, true};
    for (std::size_t i = 0; i < m_links.size(); ++i) {
        m_links[i] = makeValueLink();
        const bool first = linkIsFirst[i];
        connect(m_links[i], &QPushButton::clicked, this, [this, first] { editTravel(first); });
    }
    for (auto [heading, a, b] : {std::tuple{m_press, 0, 1}, std::tuple{m_release, 2, 3}}) {
        auto* row = new QHBoxLayout;
        row->setSpacing(6);
        heading->setObjectName(QStringLiteral("editorBoxTitle"));
        row->addWidget(heading);
        row->addWidget(m_links[std::size_t(a)]);
        auto* arrow = new QLabel(QStringLiteral("→"), this);
        row->addWidget(arrow);
        row->addWidget(m_links[std::size_t(b)]);
        row->addStretch(1);
        layout->addLayout(row);
    }

    auto* grid = new QGridLayout;
    grid->setHorizontalSpacing(16);
    grid->setVerticalSpacing(8);
    for (std::size_t i = 0; i < m_slots.size(); ++i) {
        m_slots[i] = makeSlot();
        m_toggles[i] = new DksToggleRow(this);
        grid->addWidget(m_slots[i], int(i), 0);
        grid->addWidget(m_toggles[i], int(i), 1);
        connect(m_slots[i], &KeySlot::codeChosen, this, [this, i](int code) {
            m_models.dks.dks[i] = code;
            // Emptying a slot also clears its triggers, so no bitmap stays behind for a code that
            // is gone. Replacing one code with another keeps them.
            if (code == 0)
                m_models.dks.trps[i] = 0;
            // Needed because the slot does not store the chosen code itself, and the toggle row
            // may have just been cleared.
            refresh();
            emit modelChanged();
        });
        // No refresh here: the row already shows its new state, and only the packed bitmap has to
        // reach the model.
        connect(m_toggles[i], &DksToggleRow::toggled, this,
                [this, i](const hk::DksTriggers& triggers) {
                    m_models.dks.trps[i] = hk::dksBitmap(triggers);
                    emit modelChanged();
                });
    }
    grid->setColumnStretch(1, 1);
    layout->addLayout(grid);
    layout->addStretch(1);
    // Both calls use the labels, links, slots and rows, so they come after all of these exist.
    retranslate();
    refresh();
}

void DksEditor::refresh() {
    const advanced::DksInfo& info = m_models.dks;
    m_links[0]->setText(advanced::millimetres(info.db));
    m_links[1]->setText(advanced::millimetres(info.db2));
    m_links[2]->setText(advanced::millimetres(info.db2));
    m_links[3]->setText(advanced::millimetres(info.db));
    for (std::size_t i = 0; i < m_slots.size(); ++i) {
        m_slots[i]->setCode(info.dks[i]);
        // Unpacks the stored bitmap, the opposite direction of the dksBitmap call made when a
        // toggle changes.
        m_toggles[i]->setTriggers(hk::dksTriggers(info.trps[i]));
    }
}

void DksEditor::retranslate() {
    m_press->setText(msg("messages.dksPress"));
    m_release->setText(msg("messages.dksRelease"));
}

// Both travels share one range and step; the flag picks the title, the starting value and the
// field written. The setter holds the flag by value, so it stays valid after this method returns.
void DksEditor::editTravel(bool first) {
    const DelaySliderRange range{advanced::kMinTravelMm, advanced::kMaxTravelMm, 0.1,
                                 QStringLiteral("mm")};
    // The two travels are not checked against each other: they are written as set.
    editValue(msg(first ? "messages.dksMinTravel" : "messages.dksMaxTravel"), range,
              first ? m_models.dks.db : m_models.dks.db2,
              [this, first](double mm) { (first ? m_models.dks.db : m_models.dks.db2) = mm; });
}

} // namespace vantrel::ui
