/*
 * Shows the keyboard's current profile on a button and switches to another one picked from a
 * pop-up list. Store and locale signals lead to refresh, which reads the visible state afresh from
 * the session; a click opens the list, and a picked entry runs choose as a coroutine. The widget
 * keeps no copy of the profile, so the button's text changes through the stores' signals and not
 * through choose. Zero-based slot indexes tie together the names, the list entries and the slot
 * names handed to the session.
 */
#include "ui/profile_switcher.h"

#include "features/device/profile_slots.h"
#include "ui/theme.h"
#include "ui/toast.h"
#include "ui/window_context.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QVBoxLayout>

namespace vantrel::ui {

// An index outside the names, such as -1 or 3 among three names, shows nothing, and so does a
// context without toasts.
void showProfileSwitched(const UiContext& context, const QStringList& names, int slotIndex) {
    if (context.toasts && slotIndex >= 0 && slotIndex < names.size())
        context.toasts->show(ToastKind::Success,
                             context.tr(QStringLiteral("messages.configSwitchSuccess")) +
                                 names[slotIndex]);
}

ProfileSwitcher::ProfileSwitcher(UiContext& context, QWidget* parent)
    : QWidget(parent), m_context(context) {
    setObjectName(QStringLiteral("profilePanel"));
    setAttribute(Qt::WA_StyledBackground);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(14, 12, 14, 12);
    layout->setSpacing(6);
    m_title = new QLabel(this);
    m_title->setObjectName(QStringLiteral("fieldLabel"));
    layout->addWidget(m_title);
    m_current = new QPushButton(this);
    m_current->setObjectName(QStringLiteral("profileCurrent"));
    m_current->setIcon(themeIcon(QStringLiteral("keyboard")));
    // The same chevron as the device switcher's drop-down, at the button's right edge.
    auto* chevronRow = new QHBoxLayout(m_current);
    chevronRow->setContentsMargins(0, 0, 10, 0);
    chevronRow->addStretch();
    auto* chevron = new QLabel(m_current);
    chevron->setPixmap(themeIcon(QStringLiteral("chevron-down")).pixmap(14, 14));
    // The label lies on top of the button, so it has to let clicks through; otherwise a press on
    // the chevron would not reach the button.
    chevron->setAttribute(Qt::WA_TransparentForMouseEvents);
    chevronRow->addWidget(chevron);
    layout->addWidget(m_current);
    connect(m_current, &QPushButton::clicked, this, &ProfileSwitcher::openList);
    connect(&context.session.global(), &GlobalStore::changed, this, &ProfileSwitcher::refresh);
    connect(&context.session.config(), &ConfigStore::changed, this, &ProfileSwitcher::refresh);
    connect(&context.catalogue, &i18n::MessageCatalogue::localeChanged, this,
            &ProfileSwitcher::refresh);
    refresh();
}

void ProfileSwitcher::refresh() {
    const auto& state = m_context.session.global().state();
    const QStringList names = m_context.session.configNames();
    // Only a keyboard with several profiles offers a choice.
    setVisible(names.size() > 1);
    m_title->setText(m_context.tr(QStringLiteral("messages.configSwitch")));
    const int current = slotIndexOf(state.currentConfig);
    // A current profile without a matching name leaves the button blank instead of reading past
    // the list.
    m_current->setText(current >= 0 && current < names.size() ? names[current] : QString());
    m_current->setEnabled(!m_context.session.config().disableConfig());
}

void ProfileSwitcher::openList() {
    const QStringList names = m_context.session.configNames();
    const QString current = m_context.session.global().state().currentConfig;
    auto* menu = new QMenu(this);
    // popup returns at once, so the menu must outlive this call; it deletes itself when closed,
    // and the next click builds a new one.
    menu->setAttribute(Qt::WA_DeleteOnClose);
    for (int i = 0; i < names.size(); ++i) {
        QAction* action = menu->addAction(themeIcon(QStringLiteral("keyboard")), names[i]);
        action->setCheckable(true);
        action->setChecked(profileSlotName(i) == current);
        connect(action, &QAction::triggered, this, [this, i] { choose(i); });
    }
    menu->popup(m_current->mapToGlobal(QPoint(m_current->width() + 4, 0)));
}

QCoro::Task<void> ProfileSwitcher::choose(int slotIndex) {
    UiContext& context = m_context;
    // Taken before the wait, so the toast looks the index up in the names as they were when the
    // entry was picked.
    const QStringList names = context.session.configNames();
    // A profile the keyboard did not switch to is reported by the store and the one in force is
    // shown again; a failed load is reported by the session. Neither is announced as a switch.
    auto switching = context.session.switchProfile(profileSlotName(slotIndex));
    const auto switched = co_await m_flows.attempt(std::move(switching));
    if (!switched.ok())
        co_return;
    showProfileSwitched(context, names, slotIndex);
}

} // namespace vantrel::ui
