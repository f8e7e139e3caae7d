/*
 * Keeps apart the two ways the combo box can change. A pick by hand leaves as `chosen` with the
 * item's integer, not its index; refills and values set by code stay silent behind m_filling.
 * setItems() ends in showValue(), so a value no longer offered falls back to the placeholder
 * there.
 */
#include "ui/config/labeled_select.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>

namespace vantrel::ui {

LabeledSelect::LabeledSelect(QWidget* parent) : QWidget(parent) {
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(10);
    m_title = new QLabel(this);
    m_title->setObjectName(QStringLiteral("travelLabel"));
    m_combo = new QComboBox(this);
    m_combo->setFixedWidth(kSelectWidth);
    // Selects one under another line up.
    m_title->setMinimumWidth(kTitleWidth);
    layout->addWidget(m_title);
    layout->addWidget(m_combo);
    layout->addStretch(1);
    // `activated` fires only on user interaction, unlike currentIndexChanged; m_filling is a
    // second guard.
    connect(m_combo, &QComboBox::activated, this, [this](int index) {
        if (!m_filling && index >= 0)
            emit chosen(m_combo->itemData(index).toInt());
    });
}

void LabeledSelect::setTexts(const QString& title, const QString& placeholder) {
    m_title->setText(title);
    m_combo->setPlaceholderText(placeholder);
}

void LabeledSelect::setItems(const std::vector<std::pair<QString, int>>& items) {
    // Taken before clear(), which drops the selection.
    const std::optional<int> shown = shownValue();
    m_filling = true;
    m_combo->clear();
    for (const auto& [text, value] : items)
        m_combo->addItem(text, value);
    m_filling = false;
    // Needed even when nothing was shown, as filling an empty combo box can select its first item.
    showValue(shown);
}

void LabeledSelect::showValue(std::optional<int> value) {
    m_filling = true;
    // findData() gives -1 for an unknown value, the same index as for no value.
    m_combo->setCurrentIndex(value ? m_combo->findData(*value) : -1);
    m_filling = false;
}

std::optional<int> LabeledSelect::shownValue() const {
    // Without this test an empty selection would read as 0, which the sleep lists use for "never".
    if (m_combo->currentIndex() < 0)
        return std::nullopt;
    return m_combo->currentData().toInt();
}

} // namespace vantrel::ui
