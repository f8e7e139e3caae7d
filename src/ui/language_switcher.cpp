/*
 * Offers the catalogue's languages in a combo box and passes a pick on to the catalogue. The
 * catalogue's localeChanged signal then refills the list, so the selection follows the locale
 * wherever it was changed.
 */
#include "ui/language_switcher.h"

#include "ui/theme.h"
#include "ui/window_context.h"

namespace vantrel::ui {

LanguageSwitcher::LanguageSwitcher(UiContext& context, QWidget* parent)
    : QComboBox(parent), m_context(context) {
    setObjectName(QStringLiteral("languageSwitcher"));
    setIconSize(QSize(16, 16));
    setSizeAdjustPolicy(QComboBox::AdjustToContents);
    refill();
    // A pick of the entry already shown counts too: a remembered locale without a catalogue
    // shows the Czech entry, and picking it must make Czech the remembered choice.
    connect(this, &QComboBox::currentIndexChanged, this, &LanguageSwitcher::choose);
    connect(this, &QComboBox::activated, this, &LanguageSwitcher::choose);
    connect(&m_context.catalogue, &i18n::MessageCatalogue::localeChanged, this,
            &LanguageSwitcher::refill);
    connect(&m_context.session.config(), &ConfigStore::changed, this,
            &LanguageSwitcher::updateEnabled);
    updateEnabled();
}

// One pick can arrive through both signals; the comparison with the current locale skips a change
// that is already in effect. Index -1 means the box is empty.
void LanguageSwitcher::choose(int index) {
    if (m_filling || index < 0)
        return;
    const QString code = itemData(index).toString();
    if (code != m_context.catalogue.locale())
        m_context.catalogue.changeLocale(code);
}

void LanguageSwitcher::refill() {
    // clear and the first addItem both move the current index. Without this flag choose would take
    // that for a pick and switch to the first language.
    m_filling = true;
    clear();
    const QString current = m_context.catalogue.locale();
    for (const auto& entry : m_context.catalogue.switcherEntries()) {
        addItem(themeIcon(QStringLiteral("language")), entry.content, entry.value);
        if (entry.value == current)
            setCurrentIndex(count() - 1);
    }
    m_filling = false;
}

void LanguageSwitcher::updateEnabled() {
    setEnabled(!m_context.session.config().disableConfig());
}

} // namespace vantrel::ui
