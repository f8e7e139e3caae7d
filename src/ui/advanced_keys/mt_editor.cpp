/*
 * Edits a tap code, a hold code and the one delay that separates them. Choosing or deleting a code
 * writes the model, refreshes the widgets from it and then emits modelChanged. Both boxes show the
 * same stored delay, and either link opens the same value editor.
 */
#include "ui/advanced_keys/mt_editor.h"

#include "ui/advanced_keys/key_slot.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace vantrel::ui {

MtEditor::MtEditor(EditorContext& context, QWidget* parent) : AdvancedEditor(context, parent) {
    setObjectName(QStringLiteral("mtEditor"));
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(16);
    m_tap = makeSlot();
    m_hold = makeSlot();
    // The hold box offers a delete control on hover instead of emptying on a click.
    m_hold->setDeleteOnHover(true);
    m_tapDelay = makeValueLink();
    m_holdDelay = makeValueLink();
    m_tapLess = new QLabel(this);
    m_holdMore = new QLabel(this);
    // The titles are passed by address because makeBox creates the labels: their pointers have no
    // value yet when the tuples are built. The other widgets already exist and are passed as plain
    // pointers.
    for (auto [title, note, link, slot] :
         {std::tuple{&m_tapTitle, m_tapLess, m_tapDelay, m_tap},
          std::tuple{&m_holdTitle, m_holdMore, m_holdDelay, m_hold}}) {
        QVBoxLayout* content = nullptr;
        QFrame* box = makeBox(*title, content);
        auto* row = new QHBoxLayout;
        row->setSpacing(2);
        // The note, link and slot were created before their box, so they are moved into it here.
        note->setParent(box);
        link->setParent(box);
        row->addWidget(note);
        row->addWidget(link);
        row->addStretch(1);
        content->addLayout(row);
        slot->setParent(box);
        content->addWidget(slot, 0, Qt::AlignHCenter);
        content->addStretch(1);
        layout->addWidget(box, 1, Qt::AlignTop);
        connect(link, &QPushButton::clicked, this, &MtEditor::editDelay);
    }
    connect(m_tap, &KeySlot::codeChosen, this, [this](int code) {
        m_models.mt.dks[0] = code;
        refresh();
        emit modelChanged();
    });
    connect(m_hold, &KeySlot::codeChosen, this, [this](int code) {
        m_models.mt.dks[1] = code;
        refresh();
        emit modelChanged();
    });
    connect(m_hold, &KeySlot::deleteRequested, this, [this] {
        // Code 0 stands for an empty hold box.
        m_models.mt.dks[1] = 0;
        refresh();
        emit modelChanged();
    });
    // The texts can be set only now, since the title labels come into being in the loop above.
    retranslate();
    refresh();
}

void MtEditor::refresh() {
    m_tap->setCode(m_models.mt.dks[0]);
    m_hold->setCode(m_models.mt.dks[1]);
    // One delay feeds both links, so a change made through either must be shown in both.
    m_tapDelay->setText(milliseconds(m_models.mt.delay));
    m_holdDelay->setText(milliseconds(m_models.mt.delay));
}

void MtEditor::retranslate() {
    m_tapTitle->setText(msg("messages.mtClick"));
    m_holdTitle->setText(msg("messages.mtLong"));
    m_tapLess->setText(msg("messages.mtClickDelayLess"));
    m_holdMore->setText(msg("messages.mtLongDelayMore"));
}

void MtEditor::editDelay() {
    // The editor works in doubles while the model keeps whole milliseconds; the cast drops any
    // fraction.
    editValue(msg("messages.mtDelayTitle"), {0, double(advanced::kMaxMtDelayMs), 1},
              m_models.mt.delay, [this](double ms) { m_models.mt.delay = int(ms); });
}

} // namespace vantrel::ui
