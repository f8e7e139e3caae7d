/*
 * Builds the widgets that an advanced key editor is assembled from and runs the popup that edits
 * one number. A subclass makes its slots, links and boxes here and draws the shared models in
 * refresh(). A value confirmed in the popup is written by the caller's function, then redrawn,
 * then announced through modelChanged.
 */
#include "ui/advanced_keys/advanced_editor.h"

#include "ui/advanced_keys/key_slot.h"
#include "ui/window_context.h"

#include <QFrame>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace vantrel::ui {

AdvancedEditor::AdvancedEditor(EditorContext& context, QWidget* parent)
    : QWidget(parent), m_context(context), m_models(context.models) {}

QString AdvancedEditor::msg(const char* key) const {
    return m_context.ui.tr(QString::fromLatin1(key));
}

KeySlot* AdvancedEditor::makeSlot() {
    i18n::MessageCatalogue& catalogue = m_context.ui.catalogue;
    auto* slot =
        new KeySlot([&catalogue](const QString& key) { return catalogue.findMessage(key); }, this);
    // Passes the function, not its present result, so the slot can ask for the selected code when
    // it needs it.
    slot->setSelectedCode(m_context.selectedCode);
    return slot;
}

QPushButton* AdvancedEditor::makeValueLink() {
    auto* link = new QPushButton(this);
    link->setObjectName(QStringLiteral("valueLink"));
    link->setCursor(Qt::PointingHandCursor);
    link->setFlat(true);
    return link;
}

QFrame* AdvancedEditor::makeBox(QLabel*& heading, QVBoxLayout*& content) {
    auto* box = new QFrame(this);
    box->setObjectName(QStringLiteral("editorBox"));
    content = new QVBoxLayout(box);
    content->setContentsMargins(14, 12, 14, 12);
    content->setSpacing(8);
    heading = new QLabel(box);
    heading->setObjectName(QStringLiteral("editorBoxTitle"));
    heading->setWordWrap(true);
    content->addWidget(heading);
    return box;
}

void AdvancedEditor::editValue(const QString& title, DelaySliderRange range, double value,
                               std::function<void(double)> apply) {
    auto* slider =
        new DelaySlider(title, std::move(range), value, msg("messages.delaySliderCancel"),
                        msg("messages.delaySliderConfirm"), this);
    slider->setAttribute(Qt::WA_DeleteOnClose);
    m_slider = slider;
    // apply runs first, since refresh() and the listeners to modelChanged read what it has just
    // written.
    connect(slider, &DelaySlider::confirmed, this, [this, apply = std::move(apply)](double v) {
        apply(v);
        refresh();
        emit modelChanged();
    });
    slider->open();
}

QString AdvancedEditor::milliseconds(int ms) {
    // The leading space is part of the text: 25 gives " 25ms".
    return QStringLiteral(" %1ms").arg(ms);
}

} // namespace vantrel::ui
