/*
 * Shows a clickable title above a palette of codes and passes the palette's choices on as its own
 * signal. The expanded flag drives both the palette's visibility and the title's arrow, so changes
 * to it go through setExpanded. The palette is refitted when the codes or the card's width change.
 */
#include "ui/advanced_keys/character_card.h"

#include "ui/custom_key/palette_keyboard.h"

#include <QPushButton>
#include <QVBoxLayout>

namespace vantrel::ui {

CharacterCard::CharacterCard(keys::MessageLookup messages, QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("characterCard"));
    // A QWidget subclass needs this attribute for a style sheet background to be painted.
    setAttribute(Qt::WA_StyledBackground);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(10, 6, 10, 8);
    layout->setSpacing(6);
    m_title = new QPushButton(this);
    m_title->setObjectName(QStringLiteral("characterCardTitle"));
    m_title->setFlat(true);
    m_title->setCursor(Qt::PointingHandCursor);
    layout->addWidget(m_title);
    m_palette = new CodeListPalette(std::move(messages), this);
    m_palette->setVisible(false);
    layout->addWidget(m_palette);
    connect(m_title, &QPushButton::clicked, this, [this] { setExpanded(!m_expanded); });
    // Both palette signals end in the same `picked`, so a listener cannot tell which gesture chose
    // the code.
    connect(m_palette, &CodeListPalette::picked, this, &CharacterCard::picked);
    connect(m_palette, &CodeListPalette::activated, this, &CharacterCard::picked);
}

void CharacterCard::setTitle(const QString& title) {
    m_text = title;
    refreshTitle();
}

void CharacterCard::setCodes(const std::vector<int>& codes) {
    if (codes == m_codes)
        return;
    m_codes = codes;
    std::vector<keys::KeyCode> list(codes.begin(), codes.end());
    m_palette->setCodes(list);
    // The 20 is the layout's left and right margins of 10 each; changing those means changing it
    // here and in resizeEvent.
    m_palette->fitWidth(width() - 20);
}

void CharacterCard::setExpanded(bool expanded) {
    m_expanded = expanded;
    m_palette->setVisible(expanded);
    refreshTitle();
}

void CharacterCard::refreshTitle() {
    m_title->setText((m_expanded ? QStringLiteral("▾  ") : QStringLiteral("▸  ")) + m_text);
}

void CharacterCard::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    m_palette->fitWidth(width() - 20);
}

} // namespace vantrel::ui
