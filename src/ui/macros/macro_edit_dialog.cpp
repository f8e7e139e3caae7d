/*
 * Edits a copy of one macro action in a modal form and reports the outcome once. The key field
 * keeps the text it shows and the code of the last caught key apart. Saving passes both facts, the
 * direction and the raw delay text to saveActionEdit, which answers with a finished action or a
 * refusal; a refusal leaves the dialog open for another try. Accepting and rejecting both end in
 * done, which emits the saved action or none.
 */
#include "ui/macros/macro_edit_dialog.h"

#include "features/keys/key_presentation.h"
#include "features/macros/macro_action_edit.h"
#include "ui/macros/host_key_event.h"
#include "ui/macros/macro_glyphs.h"
#include "ui/macros/macro_key_item.h"
#include "ui/toast.h"
#include "ui/window_context.h"

#include <QButtonGroup>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpressionValidator>
#include <QToolButton>
#include <QVBoxLayout>

namespace vantrel::ui {

namespace {

constexpr int kDialogWidth = 400;

// The text a key shows in the field: its label when the name table knows it; a printable
// character, Backspace, Delete or Enter upper-cased; nothing for any other key.
QString fieldTextOf(const QKeyEvent& event, const keys::HostKey& host) {
    if (const auto code = keys::typedKeyCodeOf(host)) {
        const QString label = keys::keyLabel(*code);
        // A code whose label is blank falls back to the host key's own name, the physical one
        // before the logical one.
        if (!label.trimmed().isEmpty())
            return label;
        return host.physicalName.isEmpty() ? host.logicalName : host.physicalName;
    }
    switch (event.key()) {
    case Qt::Key_Backspace:
        return QStringLiteral("BACKSPACE");
    case Qt::Key_Delete:
        return QStringLiteral("DELETE");
    case Qt::Key_Return:
    case Qt::Key_Enter:
        return QStringLiteral("ENTER");
    default:
        break;
    }
    const QString text = event.text();
    // An "a" shows as "A". Ctrl+A may bring a control character instead, which is not printable,
    // so the result is empty and the field keeps what it had.
    if (text.size() == 1 && text.at(0).isPrint())
        return text.toUpper();
    return {};
}

} // namespace

MacroKeyField::MacroKeyField(QWidget* parent) : QLineEdit(parent) {
    setObjectName(QStringLiteral("macroKeyField"));
    setAttribute(Qt::WA_InputMethodEnabled, true);
}

void MacroKeyField::keyPressEvent(QKeyEvent* event) {
    // The key is caught, not typed: its default action (Tab, Enter, Escape …) is suppressed.
    event->accept();
    const std::optional<keys::HostKey> host = keys::hostKeyFromQt(qtKeyInputOf(*event));
    // A key that cannot be read, or has no text to show, leaves both the earlier text and the
    // earlier code in place.
    if (!host)
        return;
    const QString text = fieldTextOf(*event, *host);
    if (text.isEmpty())
        return;
    setText(text);
    // Set together with the text, so the two describe the same press. A key missing from the code
    // table stores 0, which still differs from none, the state before any press.
    m_typedCode = recordedKeyCodeOf(*event);
}

void MacroKeyField::inputMethodEvent(QInputMethodEvent* event) {
    // Only the first character of a finished composition is kept.
    const QString committed = event->commitString();
    event->accept();
    // While a composition is still under way nothing is committed, and the field stays as it is. A
    // committed "ab" would leave "A".
    if (committed.isEmpty())
        return;
    setText(committed.left(1).toUpper());
}

MacroEditDialog::MacroEditDialog(UiContext& context, const MacroAction& action, bool inserted,
                                 QWidget* parent)
    : QDialog(parent), m_context(context), m_action(action) {
    setObjectName(QStringLiteral("macroEditDialog"));
    setModal(true);
    setMinimumWidth(kDialogWidth);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(24, 18, 18, 18);
    layout->setSpacing(14);

    auto* header = new QHBoxLayout;
    m_title = new QLabel(context.tr(inserted ? QStringLiteral("messages.macroInsertKeyRecord")
                                             : QStringLiteral("messages.macroEditKeyRecord")),
                         this);
    m_title->setObjectName(QStringLiteral("dialogTitle"));
    setWindowTitle(m_title->text());
    m_close = new QToolButton(this);
    m_close->setObjectName(QStringLiteral("macroEditClose"));
    m_close->setAutoRaise(true);
    m_close->setIcon(macroGlyphIcon(MacroGlyph::Delete, 16, QColor(0xc4, 0xc6, 0xcc)));
    header->addWidget(m_title, 1);
    header->addWidget(m_close, 0, Qt::AlignTop);
    layout->addLayout(header);

    auto* form = new QFormLayout;
    form->setHorizontalSpacing(14);
    form->setVerticalSpacing(12);
    form->setLabelAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    m_key = new MacroKeyField(this);
    // A new action without a key starts with an empty field, which save reports as empty. An
    // existing action shows its key text even when its code is 0.
    m_key->setText(action.keyCode != 0 || !inserted ? macroKeyText(action.keyCode) : QString());
    form->addRow(context.tr(QStringLiteral("messages.macroKey")), m_key);

    auto* directions = new QHBoxLayout;
    directions->setSpacing(18);
    m_up = new QRadioButton(context.tr(QStringLiteral("messages.macroDirectionUp")), this);
    m_down = new QRadioButton(context.tr(QStringLiteral("messages.macroDirectionDown")), this);
    // The group keeps exactly one direction chosen. Down is checked for status 1 and Up for any
    // other value, so one of them is set from the start.
    auto* group = new QButtonGroup(this);
    group->addButton(m_up);
    group->addButton(m_down);
    (action.status == 1 ? m_down : m_up)->setChecked(true);
    directions->addWidget(m_up);
    directions->addWidget(m_down);
    directions->addStretch(1);
    form->addRow(context.tr(QStringLiteral("messages.macroDirection")), directions);

    m_time = new QLineEdit(QString::number(action.delay), this);
    m_time->setObjectName(QStringLiteral("macroTimeField"));
    // Nine digits at most, so the largest entry, 999999999, still fits a 32-bit int. An empty
    // field also passes, so Enter reaches save even then and the blank is judged there.
    m_time->setValidator(
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("\\d{0,9}")), m_time));
    form->addRow(context.tr(QStringLiteral("messages.macroTime")), m_time);
    layout->addLayout(form);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    m_cancel = new QPushButton(context.tr(QStringLiteral("messages.macroCancel")), this);
    m_save = new QPushButton(context.tr(QStringLiteral("messages.macroSave")), this);
    m_save->setObjectName(QStringLiteral("primaryButton"));
    // Enter in the key field is a key to catch; only the time field saves with it.
    m_save->setAutoDefault(false);
    m_cancel->setAutoDefault(false);
    buttons->addWidget(m_cancel);
    buttons->addWidget(m_save);
    layout->addLayout(buttons);

    // Both ways out reject the dialog, so neither can hand on an action.
    connect(m_close, &QToolButton::clicked, this, &QDialog::reject);
    connect(m_cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(m_save, &QPushButton::clicked, this, &MacroEditDialog::save);
    connect(m_time, &QLineEdit::returnPressed, this, &MacroEditDialog::save);
    // The key field has the focus from the start, so the first key pressed is caught without a
    // click.
    m_key->setFocus();
}

QString MacroEditDialog::titleText() const {
    return m_title->text();
}

void MacroEditDialog::save() {
    ActionEditForm form;
    // Blanks alone count as empty.
    form.keyFieldEmpty = m_key->text().trimmed().isEmpty();
    form.typedCode = m_key->typedCode();
    // The reverse of the constructor's choice: 1 for down, 0 for up.
    form.status = m_down->isChecked() ? 1 : 0;
    form.timeText = m_time->text();
    const ActionEditOutcome outcome = saveActionEdit(m_action, form);
    QString refusal;
    switch (outcome.refusal) {
    case ActionEditRefusal::None:
        // Must be stored before accept(), which runs done and emits this value before it returns.
        m_saved = outcome.action;
        accept();
        return;
    case ActionEditRefusal::Incomplete:
        refusal = QStringLiteral("messages.macroCompleteKeyInfo");
        break;
    case ActionEditRefusal::TooLong:
        refusal = QStringLiteral("messages.macroTimeMaxError");
        break;
    case ActionEditRefusal::TooShort:
        refusal = QStringLiteral("messages.macroTimeMinError");
        break;
    }
    // Without a toast display the refusal stays silent, but the dialog remains open all the same.
    if (m_context.toasts)
        m_context.toasts->show(ToastKind::Error, m_context.tr(refusal));
}

void MacroEditDialog::done(int result) {
    // The base class hides the dialog and sets its result first, so whoever receives the signal
    // finds it already closed. Deletion on close is deferred, which keeps the members valid for
    // the lines below.
    QDialog::done(result);
    // A further call, such as a close after a reject, must not report again: the receiver finishes
    // the edit on each signal.
    if (m_reported)
        return;
    m_reported = true;
    // Anything but acceptance gives none.
    emit edited(result == QDialog::Accepted ? m_saved : std::nullopt);
}

} // namespace vantrel::ui
