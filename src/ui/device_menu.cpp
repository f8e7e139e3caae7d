/*
 * Shows the device page's menu as checkable buttons and turns clicks into a change of the active
 * entry in the config store. The buttons hold no state of their own: changes of the config and
 * device stores lead to updateMarks(), which copies the active, disabled and new-version states
 * onto them. Entries appear only with rebuild(), which the owner calls after a load; until then
 * the menu is just its title.
 */
#include "ui/device_menu.h"

#include "ui/keyboard/layer_switch.h"
#include "ui/theme.h"
#include "ui/window_context.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace vantrel::ui {

namespace {
constexpr int kMenuIconSize = 18;
constexpr int kDotSize = 8;
} // namespace

DeviceMenu::DeviceMenu(UiContext& context, QWidget* parent) : QWidget(parent), m_context(context) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(4);
    m_title = new QLabel(this);
    m_title->setObjectName(QStringLiteral("menuTitle"));
    layout->addWidget(m_title);
    layout->addSpacing(4);
    m_list = new QVBoxLayout;
    m_list->setSpacing(2);
    layout->addLayout(m_list);
    connect(&context.session.config(), &ConfigStore::changed, this, &DeviceMenu::updateMarks);
    connect(&context.session.device(), &DeviceStore::changed, this, &DeviceMenu::updateMarks);
    connect(&context.catalogue, &i18n::MessageCatalogue::localeChanged, this,
            &DeviceMenu::retranslate);
    retranslate();
}

// The old buttons are deleted later, so a rebuild reached from a button's own click does not
// destroy the sender. The dot belongs to one of them, so its pointer is cleared before
// updateMarks() can use it.
void DeviceMenu::rebuild() {
    for (auto* button : std::as_const(m_entries))
        button->deleteLater();
    m_entries.clear();
    m_order.clear();
    m_updateDot = nullptr;
    for (const auto& item : m_context.session.visibleMenu()) {
        auto* button = new QPushButton(this);
        button->setObjectName(QStringLiteral("menuEntry"));
        button->setCheckable(true);
        button->setIcon(themeIcon(item.icon));
        button->setIconSize(QSize(kMenuIconSize, kMenuIconSize));
        button->setCursor(Qt::PointingHandCursor);
        button->setProperty("menuKey", item.key);
        connect(button, &QPushButton::clicked, this, [this, key = item.key] { select(key); });
        if (item.key == kUpdateMenuKey) {
            auto* row = new QHBoxLayout(button);
            row->setContentsMargins(0, 0, 12, 0);
            row->addStretch(1);
            m_updateDot = new QWidget(button);
            m_updateDot->setObjectName(QStringLiteral("updateDot"));
            m_updateDot->setAttribute(Qt::WA_StyledBackground);
            m_updateDot->setFixedSize(kDotSize, kDotSize);
            row->addWidget(m_updateDot, 0, Qt::AlignVCenter);
        }
        m_list->addWidget(button);
        m_entries.insert(item.key, button);
        // The map sorts by key, so the order of the menu is kept separately.
        m_order.append(item.key);
        m_labelKeys.insert(item.key, item.labelKey);
    }
    retranslate();
}

QStringList DeviceMenu::shownKeys() const {
    return m_order;
}

// A checkable button has already toggled itself when its click arrives, so a refused click
// restores the marks from the store.
void DeviceMenu::select(const QString& key) {
    auto& config = m_context.session.config();
    if (!m_entries.contains(key) || config.isDisabled(key)) {
        updateMarks();
        return;
    }
    // Every page starts on the main layer: a map left on an Fn layer is read again for layer 0
    // (started here, it queues ahead of whatever the new page reads).
    if (m_context.session.keyboard().fnLayer() != 0)
        switchLayer(m_context, 0);
    // The store announces the choice ("menu-click"); the main window forwards it.
    config.setActiveMenu(key);
}

void DeviceMenu::announceActive() {
    if (m_announced)
        return;
    // Set before publishing, so a subscriber that calls back here does not publish a second time.
    // It is not reset: opening the page again publishes nothing.
    m_announced = true;
    m_context.appEvents.menuClick.publish(m_context.session.config().activeMenu());
}

// setChecked() does not emit clicked, so refreshing the marks cannot run select(). The dot is null
// when the update entry is not offered.
void DeviceMenu::updateMarks() {
    const auto& config = m_context.session.config();
    for (auto it = m_entries.cbegin(); it != m_entries.cend(); ++it) {
        it.value()->setChecked(it.key() == config.activeMenu());
        it.value()->setEnabled(!config.isDisabled(it.key()));
    }
    if (m_updateDot)
        m_updateDot->setVisible(m_context.session.device().hasNewVersion());
}

// Also gives freshly built buttons their first text, which is why rebuild() ends here.
void DeviceMenu::retranslate() {
    m_title->setText(m_context.tr(QStringLiteral("messages.menuTitle")));
    for (auto it = m_entries.cbegin(); it != m_entries.cend(); ++it)
        it.value()->setText(QStringLiteral("  ") + m_context.tr(m_labelKeys.value(it.key())));
    updateMarks();
}

} // namespace vantrel::ui
