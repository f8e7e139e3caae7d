/*
 * Edits a single key code: a choice in the slot is written to the model, shown again through
 * refresh() and announced with modelChanged.
 */
#include "ui/advanced_keys/tgl_editor.h"

#include "ui/advanced_keys/key_slot.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace vantrel::ui {

TglEditor::TglEditor(EditorContext& context, QWidget* parent) : AdvancedEditor(context, parent) {
    setObjectName(QStringLiteral("tglEditor"));
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    QVBoxLayout* content = nullptr;
    // Creates the title label and the content layout, so it must run before the slot is placed and
    // before retranslate() sets the title.
    QFrame* box = makeBox(m_title, content);
    m_slot = makeSlot();
    m_slot->setParent(box);
    content->addWidget(m_slot, 0, Qt::AlignHCenter);
    content->addStretch(1);
    layout->addWidget(box, 1, Qt::AlignTop);
    layout->addStretch(1);
    connect(m_slot, &KeySlot::codeChosen, this, [this](int code) {
        m_models.tgl.kc = code;
        refresh();
        emit modelChanged();
    });
    retranslate();
    refresh();
}

void TglEditor::refresh() {
    m_slot->setCode(m_models.tgl.kc);
}

void TglEditor::retranslate() {
    m_title->setText(msg("messages.tglClickHold"));
}

} // namespace vantrel::ui
