/*
 * Builds the common look of the program's dialogs. titledDialogLayout() gives any dialog a heading
 * and a layout to fill, while MessageDialog is a finished question or warning with two buttons.
 * Its constructor only lays out empty labels and buttons, so setTexts() has to be called before it
 * is opened.
 */
#include "ui/dialogs.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace vantrel::ui {

namespace {
constexpr int kDialogWidth = 420;
}

// Call it once per dialog and before any other layout is set, since a widget takes only one. The
// returned layout belongs to the dialog.
QVBoxLayout* titledDialogLayout(QDialog& dialog, const QString& title, int minimumWidth) {
    dialog.setModal(true);
    dialog.setMinimumWidth(minimumWidth);
    dialog.setWindowTitle(title);
    auto* layout = new QVBoxLayout(&dialog);
    layout->setContentsMargins(24, 20, 24, 18);
    layout->setSpacing(12);
    auto* heading = new QLabel(title, &dialog);
    heading->setObjectName(QStringLiteral("dialogTitle"));
    layout->addWidget(heading);
    return layout;
}

MessageDialog::MessageDialog(Kind kind, QWidget* parent) : QDialog(parent) {
    setModal(true);
    setMinimumWidth(kDialogWidth);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(24, 20, 24, 18);
    layout->setSpacing(12);

    auto* header = new QHBoxLayout;
    header->setSpacing(10);
    auto* mark = new QLabel(kind == Kind::Warning ? QStringLiteral("!") : QStringLiteral("?"));
    mark->setAlignment(Qt::AlignCenter);
    // Half of 24 is the 12px radius in the style below, which makes the mark a circle.
    mark->setFixedSize(24, 24);
    mark->setStyleSheet(
        QStringLiteral("border-radius: 12px; font-weight: 800; color: #17181b; background: %1;")
            .arg(kind == Kind::Warning ? QStringLiteral("#f2b544") : QStringLiteral("#7c5cff")));
    m_title = new QLabel;
    m_title->setObjectName(QStringLiteral("dialogTitle"));
    m_title->setWordWrap(true);
    // Top alignment keeps the mark beside the first line when the title wraps.
    header->addWidget(mark, 0, Qt::AlignTop);
    header->addWidget(m_title, 1);
    layout->addLayout(header);

    m_text = new QLabel;
    m_text->setObjectName(QStringLiteral("dialogText"));
    m_text->setWordWrap(true);
    layout->addWidget(m_text);
    layout->addSpacing(6);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    m_cancel = new QPushButton;
    m_confirm = new QPushButton;
    m_confirm->setObjectName(QStringLiteral("primaryButton"));
    // Enter confirms. Escape ends in reject() just as the cancel button does, even if that button
    // is hidden.
    m_confirm->setDefault(true);
    buttons->addWidget(m_cancel);
    buttons->addWidget(m_confirm);
    layout->addLayout(buttons);

    connect(m_confirm, &QPushButton::clicked, this, &QDialog::accept);
    connect(m_cancel, &QPushButton::clicked, this, &QDialog::reject);
}

// Can be called again while the dialog is open, for example after a language change; the layout
// and connections stay as they are.
void MessageDialog::setTexts(const QString& title, const QString& text, const QString& confirmText,
                             const QString& cancelText) {
    setWindowTitle(title);
    m_title->setText(title);
    m_text->setText(text);
    m_confirm->setText(confirmText);
    m_cancel->setText(cancelText);
}

QString MessageDialog::titleText() const {
    return m_title->text();
}

QString MessageDialog::bodyText() const {
    return m_text->text();
}

} // namespace vantrel::ui
