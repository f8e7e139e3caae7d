/*
 * Lays labels over a push button that has no text of its own, so the card keeps the button's click
 * and keyboard behaviour. setCurrent() moves the flag, the tag and the style property together;
 * changing one alone would let them disagree.
 */
#include "ui/config/profile_card.h"

#include "ui/theme.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QStyle>
#include <QVBoxLayout>

namespace vantrel::ui {

namespace {
constexpr int kIconSize = 44;
constexpr int kCardMinWidth = 180;
constexpr int kCardHeight = 104;
} // namespace

ProfileCard::ProfileCard(QWidget* parent) : QPushButton(parent) {
    setObjectName(QStringLiteral("profileCard"));
    setCursor(Qt::PointingHandCursor);
    setMinimumSize(kCardMinWidth, kCardHeight);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(18, 14, 14, 14);
    layout->setSpacing(14);
    auto* icon = new QLabel(this);
    icon->setPixmap(themeIcon(QStringLiteral("keyboard")).pixmap(kIconSize, kIconSize));
    // Mouse events pass through the labels to the button below, so the whole card is one target
    // for clicks and hover.
    icon->setAttribute(Qt::WA_TransparentForMouseEvents);
    layout->addWidget(icon, 0, Qt::AlignVCenter);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(6);
    m_name = new QLabel(this);
    m_name->setObjectName(QStringLiteral("profileCardName"));
    m_name->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_tag = new QLabel(this);
    m_tag->setObjectName(QStringLiteral("profileCardTag"));
    m_tag->setAttribute(Qt::WA_TransparentForMouseEvents);
    texts->addStretch(1);
    texts->addWidget(m_name);
    texts->addWidget(m_tag, 0, Qt::AlignLeft);
    texts->addStretch(1);
    layout->addLayout(texts, 1);
    // Hides the tag, which would otherwise show with the card, and gives the style property a
    // value from the start.
    setCurrent(false);
}

void ProfileCard::setTexts(const QString& name, const QString& currentTag) {
    m_name->setText(name);
    m_tag->setText(currentTag);
    // The button's own text is empty, so a screen reader gets the name from here.
    setAccessibleName(name);
}

void ProfileCard::setCurrent(bool current) {
    m_current = current;
    m_tag->setVisible(current);
    setProperty("current", current);
    // Style rules that select on a property are not evaluated again when it changes. Unpolishing
    // and polishing after setProperty() applies the new look.
    style()->unpolish(this);
    style()->polish(this);
}

QString ProfileCard::name() const {
    return m_name->text();
}

} // namespace vantrel::ui
