/*
 * Shows one card per profile and switches the keyboard to the profile whose card is clicked. Store
 * changes, the end of loading and a change of language all lead to refresh(), which matches the
 * cards to the current names and marks the current one. Layout is separate: arrangeCards() moves
 * cards only when the column count changes or a card was added. A switch runs as a coroutine owned
 * by m_flows, which updates the store first and takes that back if the keyboard refuses.
 */
#include "ui/config/config_page.h"

#include "features/device/profile_slots.h"
#include "ui/config/profile_card.h"
#include "ui/profile_switcher.h"
#include "ui/theme.h"
#include "ui/toast.h"
#include "ui/window_context.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QResizeEvent>
#include <QVBoxLayout>

#include <algorithm>

namespace vantrel::ui {

namespace {
constexpr int kCardStep = 220; // a card's smallest width and the gap after it
constexpr int kMaxColumns = 4;

// Both %1 markers receive the accent colour, so any other percent sign followed by a digit would
// be replaced as well.
const char* const kPageStyle =
    "#configHeading { font-size: 19px; font-weight: 700; color: #ffffff; }"
    "#configSubtitle { color: #9a9ca3; font-size: 13px; }"
    "#profileCard { background: #202125; border: 1px solid #3a3c42; border-radius: 12px;"
    " padding: 0; text-align: left; }"
    "#profileCard:hover { border-color: #7c5cff; }"
    "#profileCard[current=\"true\"] { background: #2e2748; border: 2px solid %1; }"
    "#profileCardName { font-size: 16px; font-weight: 600; color: #ffffff; }"
    "#profileCardTag { background: %1; color: #ffffff; border-radius: 8px; padding: 2px 10px;"
    " font-size: 12px; }"
    "#comingSoonCard { background: #1c1d20; border: 1px dashed #45474d; border-radius: 12px; }"
    "#comingSoonTitle { font-size: 16px; font-weight: 600; color: #c4c6cc; }"
    "#comingSoonText { color: #8c8e95; font-size: 13px; }";
} // namespace

ConfigPage::ConfigPage(UiContext& context, QWidget* parent) : QWidget(parent), m_context(context) {
    setObjectName(QStringLiteral("configPage"));
    setStyleSheet(QString::fromLatin1(kPageStyle).arg(QString::fromLatin1(kAccentColour)));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(16);

    auto* header = new QHBoxLayout;
    header->setSpacing(12);
    auto* titles = new QVBoxLayout;
    titles->setSpacing(4);
    m_heading = new QLabel(this);
    m_heading->setObjectName(QStringLiteral("configHeading"));
    m_subtitle = new QLabel(this);
    m_subtitle->setObjectName(QStringLiteral("configSubtitle"));
    m_subtitle->setWordWrap(true);
    titles->addWidget(m_heading);
    titles->addWidget(m_subtitle);
    // Heading and subtitle stay together at the top, however tall the share buttons' column is.
    titles->addStretch(1);
    header->addLayout(titles, 1);
    // Stays empty until setShareConfig() fills it.
    m_shareSlot = new QHBoxLayout;
    m_shareSlot->setContentsMargins(0, 0, 0, 0);
    header->addLayout(m_shareSlot);
    layout->addLayout(header);

    m_cardGrid = new QGridLayout;
    m_cardGrid->setSpacing(16);
    layout->addLayout(m_cardGrid);

    auto* coming = new QFrame(this);
    coming->setObjectName(QStringLiteral("comingSoonCard"));
    coming->setMinimumHeight(96);
    auto* comingLayout = new QVBoxLayout(coming);
    comingLayout->setContentsMargins(18, 14, 18, 14);
    comingLayout->setSpacing(6);
    m_comingTitle = new QLabel(coming);
    m_comingTitle->setObjectName(QStringLiteral("comingSoonTitle"));
    m_comingText = new QLabel(coming);
    m_comingText->setObjectName(QStringLiteral("comingSoonText"));
    m_comingText->setWordWrap(true);
    comingLayout->addStretch(1);
    comingLayout->addWidget(m_comingTitle);
    comingLayout->addWidget(m_comingText);
    comingLayout->addStretch(1);
    layout->addSpacing(8);
    layout->addWidget(coming);

    connect(&context.session.global(), &GlobalStore::changed, this, &ConfigPage::refresh);
    connect(&context.session, &DeviceSession::loadingFinished, this, &ConfigPage::refresh);
    connect(&context.catalogue, &i18n::MessageCatalogue::localeChanged, this,
            &ConfigPage::retranslate);
    // Also builds the first cards, since retranslate() ends in refresh().
    retranslate();
}

ConfigPage::~ConfigPage() {
    // A choose() still waiting for the keyboard uses this page's members when it resumes, so it is
    // cancelled before they are destroyed.
    m_flows.cancel();
}

void ConfigPage::setShareConfig(QWidget* share) {
    // The page becomes the parent and so deletes the widget with itself.
    share->setParent(this);
    m_shareSlot->addWidget(share, 0, Qt::AlignRight | Qt::AlignTop);
}

void ConfigPage::refresh() {
    const QStringList names = m_context.session.configNames();
    const int current = slotIndexOf(m_context.session.global().state().currentConfig);
    // Cards are removed only from the end, so the remaining ones keep both their grid cells and
    // the slot index bound to their click.
    while (int(m_cards.size()) > names.size()) {
        delete m_cards.back();
        m_cards.pop_back();
    }
    const QString tag = m_context.tr(QStringLiteral("messages.configCurrent"));
    for (int i = 0; i < names.size(); ++i) {
        if (i == int(m_cards.size())) {
            auto* card = new ProfileCard(this);
            // The returned task is not kept: a QCoro task starts at once and runs on without its
            // handle.
            connect(card, &QPushButton::clicked, this, [this, i] { choose(i); });
            m_cards.push_back(card);
            // The computed column count is at least 1, so 0 never matches and arrangeCards()
            // cannot return early.
            m_columns = 0; // a new card: lay them out again
        }
        m_cards[std::size_t(i)]->setTexts(names[i], tag);
        m_cards[std::size_t(i)]->setCurrent(i == current);
    }
    arrangeCards();
}

void ConfigPage::arrangeCards() {
    // A width of 700 gives 700 / 220 = 3 columns, and card 4 lands in row 1, column 1. A width of
    // 150 gives 0, raised to 1; 1200 gives 5, cut to 4.
    const int columns = std::clamp(width() / kCardStep, 1, kMaxColumns);
    if (columns == m_columns)
        return;
    m_columns = columns;
    for (ProfileCard* card : m_cards)
        m_cardGrid->removeWidget(card);
    for (int i = 0; i < int(m_cards.size()); ++i)
        m_cardGrid->addWidget(m_cards[std::size_t(i)], i / columns, i % columns);
    // Runs over all possible columns, because a column no longer in use would otherwise keep its
    // stretch and take up empty space.
    for (int column = 0; column < kMaxColumns; ++column)
        m_cardGrid->setColumnStretch(column, column < columns ? 1 : 0);
}

void ConfigPage::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    arrangeCards();
}

void ConfigPage::retranslate() {
    m_heading->setText(m_context.tr(QStringLiteral("messages.configTitle")));
    m_subtitle->setText(m_context.tr(QStringLiteral("messages.configSubtitle")));
    m_comingTitle->setText(m_context.tr(QStringLiteral("messages.configComingSoon")));
    m_comingText->setText(m_context.tr(QStringLiteral("messages.configMoreFeature")));
    // The tag on the cards is translated too and is set there.
    refresh();
}

// Switches in two steps, each of which can fail or be cancelled. A cancelled step returns at once
// and touches nothing more, as the page may be going away.
QCoro::Task<void> ConfigPage::choose(int slotIndex) {
    UiContext& context = m_context;
    DeviceSession& session = context.session;
    const QString slot = profileSlotName(slotIndex);
    // The current profile's card does nothing.
    if (slot == session.global().state().currentConfig)
        co_return;
    const QStringList names = session.configNames();
    // Must be read before the store is updated, as it is the value to go back to.
    const QString previous = session.global().state().currentConfig;
    // The store changes before the keyboard answers, so the new card is marked at once and a
    // second click on it ends at the check above.
    session.global().updateCurrentConfig(slot);
    // A profile the keyboard did not switch to is reported by the store.
    const auto switched = co_await m_flows.attempt(session.global().setConfig());
    if (switched.cancelled())
        co_return;
    if (!switched.ok()) {
        session.global().updateCurrentConfig(previous);
        co_return;
    }
    // The keyboard has already switched, so a failure from here on is shown as a toast and the new
    // profile stays selected.
    const auto reloaded =
        co_await m_flows.attempt(session.keyboard().changeLayer(0, &session.highLevelKey()));
    if (reloaded.cancelled())
        co_return;
    if (!reloaded.ok()) {
        if (context.toasts)
            context.toasts->showFailure(reloaded.error);
        co_return;
    }
    // Reached only when both steps succeeded; the names are those read at the time of the click.
    showProfileSwitched(context, names, slotIndex);
}

} // namespace vantrel::ui
