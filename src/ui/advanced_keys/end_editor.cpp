/*
 * Edits the two codes of an END key, one for the press and one for the release, and the delay of
 * the release. Entry 0 of m_models.end.dks belongs to the press slot and entry 1 to the release
 * slot. A chosen code or a deletion is written to the model, shown through refresh() and announced
 * with modelChanged. The delay goes through editValue() with a setter that writes the model.
 */
#include "ui/advanced_keys/end_editor.h"

#include "ui/advanced_keys/key_slot.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace vantrel::ui {

EndEditor::EndEditor(EditorContext& context, QWidget* parent) : AdvancedEditor(context, parent) {
    setObjectName(QStringLiteral("endEditor"));
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(16);
    m_press = makeSlot();
    m_release = makeSlot();

    QVBoxLayout* pressContent = nullptr;
    QFrame* pressBox = makeBox(m_pressTitle, pressContent);
    m_press->setParent(pressBox);
    // An empty label that stands in for the delay row of the other box, so that the two slots sit
    // level. retranslate() gives it its height.
    m_pressSpacer = new QLabel(pressBox);
    pressContent->addWidget(m_pressSpacer);
    pressContent->addWidget(m_press, 0, Qt::AlignHCenter);
    layout->addWidget(pressBox, 1, Qt::AlignTop);

    QVBoxLayout* releaseContent = nullptr;
    QFrame* releaseBox = makeBox(m_releaseTitle, releaseContent);
    auto* row = new QHBoxLayout;
    row->setSpacing(2);
    m_delayLabel = new QLabel(releaseBox);
    m_delay = makeValueLink();
    m_delay->setParent(releaseBox);
    row->addWidget(m_delayLabel);
    row->addWidget(m_delay);
    row->addStretch(1);
    releaseContent->addLayout(row);
    m_release->setParent(releaseBox);
    releaseContent->addWidget(m_release, 0, Qt::AlignHCenter);
    releaseContent->addStretch(1);
    layout->addWidget(releaseBox, 1, Qt::AlignTop);

    const std::array<std::pair<KeySlot*, int>, 2> codeBoxes = {{{m_press, 0}, {m_release, 1}}};
    for (auto [slot, index] : codeBoxes) {
        // The index is copied into a capture of its own, already converted for indexing, so each
        // slot's handler keeps its own entry after the loop ends.
        connect(slot, &KeySlot::codeChosen, this, [this, index = std::size_t(index)](int code) {
            // A click on a filled box does nothing here: only the delete control empties.
            if (code == 0)
                return;
            m_models.end.dks[index] = code;
            refresh();
            emit modelChanged();
        });
        connect(slot, &KeySlot::hoverChanged, this, &EndEditor::showDelete);
        // Either slot's delete control empties both codes together; the delay keeps its value.
        connect(slot, &KeySlot::deleteRequested, this, [this] {
            m_models.end.dks = {0, 0};
            refresh();
            emit modelChanged();
        });
    }
    connect(m_delay, &QPushButton::clicked, this, [this] {
        // The slider works in doubles and the model in whole milliseconds, hence the step of 1 and
        // the conversion to int.
        editValue(msg("messages.delaySliderTitle"), {0, double(advanced::kMaxShortDelayMs), 1},
                  m_models.end.delay, [this](double ms) { m_models.end.delay = int(ms); });
    });
    // Runs after both boxes are built, since it reads the delay link's size and sets the titles.
    retranslate();
    refresh();
}

// Hovering over either slot arrives here, but the press code alone decides: with no press code,
// nothing is shown even over a filled release slot. KeySlot::setDeleteShown() also refuses on an
// empty slot, so with only the press code set the control appears on the press slot alone.
void EndEditor::showDelete(bool shown) {
    // Shown on both boxes while the pointer is over the filled press box.
    const bool show = shown && m_models.end.dks[0] != 0;
    m_press->setDeleteShown(show);
    m_release->setDeleteShown(show);
}

void EndEditor::refresh() {
    m_press->setCode(m_models.end.dks[0]);
    m_release->setCode(m_models.end.dks[1]);
    m_delay->setText(milliseconds(m_models.end.delay));
}

void EndEditor::retranslate() {
    m_pressTitle->setText(msg("messages.endPress"));
    m_releaseTitle->setText(msg("messages.endRelease"));
    // Taken from the link's size hint, so the link has to exist before this runs.
    m_pressSpacer->setFixedHeight(m_delay->sizeHint().height());
    m_delayLabel->setText(msg("messages.endDelay"));
}

} // namespace vantrel::ui
