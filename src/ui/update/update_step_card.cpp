/*
 * Builds the common frame of a step: a number badge beside the title, two tips, and an empty
 * layout that the step fills through body(). The texts are blank until setTexts() is called. The
 * badge belongs to setDone(), which the constructor calls once so that the number is there from
 * the start.
 */
#include "ui/update/update_step_card.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QStyle>
#include <QVBoxLayout>

namespace vantrel::ui {

UpdateStepCard::UpdateStepCard(int number, QWidget* parent) : QFrame(parent), m_number(number) {
    setObjectName(QStringLiteral("pageCard"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(18, 16, 18, 16);
    layout->setSpacing(8);
    auto* head = new QHBoxLayout;
    head->setSpacing(10);
    m_badge = new QLabel(this);
    m_badge->setObjectName(QStringLiteral("updateStepBadge"));
    m_badge->setAlignment(Qt::AlignCenter);
    m_badge->setFixedSize(28, 28);
    m_title = new QLabel(this);
    m_title->setObjectName(QStringLiteral("updateStepTitle"));
    m_title->setWordWrap(true);
    head->addWidget(m_badge);
    head->addWidget(m_title, 1);
    layout->addLayout(head);
    m_tip1 = new QLabel(this);
    m_tip2 = new QLabel(this);
    for (QLabel* tip : {m_tip1, m_tip2}) {
        tip->setObjectName(QStringLiteral("pageHint"));
        tip->setWordWrap(true);
        layout->addWidget(tip);
    }
    m_body = new QVBoxLayout;
    m_body->setSpacing(10);
    layout->addSpacing(4);
    // The stretch gives the spare height of the card to the body.
    layout->addLayout(m_body, 1);
    setDone(false);
}

void UpdateStepCard::setTexts(const QString& title, const QString& tip1, const QString& tip2) {
    m_title->setText(title);
    m_tip1->setText(QStringLiteral("• ") + tip1);
    m_tip2->setText(QStringLiteral("• ") + tip2);
}

void UpdateStepCard::setDone(bool done) {
    m_badge->setText(done ? QStringLiteral("✓") : QString::number(m_number));
    m_badge->setProperty("done", done);
    // Qt does not re-evaluate style sheet selectors when a dynamic property changes, so the badge
    // is polished again to pick up rules that depend on "done".
    m_badge->style()->unpolish(m_badge);
    m_badge->style()->polish(m_badge);
}

} // namespace vantrel::ui
