/*
 * Holds the default delay setting with the clear and record buttons, and reports changes as
 * signals. A number typed in the field, or read when the field is left or the switch is turned on,
 * goes through takeValue, which bounds it, stores it in the preferences and emits
 * fixedDelayChanged. Turning the switch off emits 0 and leaves the stored value alone. The
 * recording state comes in through setRecording, which locks the switch, the field and the clear
 * button. resizeEvent chooses one row or two from the summed size hints of the parts.
 */
#include "ui/macros/macro_header.h"

#include "ui/macros/macro_glyphs.h"
#include "ui/toggle_switch.h"
#include "ui/toast.h"
#include "ui/window_context.h"

#include <QBoxLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>

namespace vantrel::ui {

namespace {
constexpr int kFieldWidth = 72;
constexpr int kInfoSize = 18;
} // namespace

MacroHeader::MacroHeader(UiContext& context, QWidget* parent)
    : QWidget(parent), m_context(context) {
    setObjectName(QStringLiteral("macroHeader"));
    // The delay settings, then the buttons: one row, or two on a narrow page.
    m_layout = new QBoxLayout(QBoxLayout::LeftToRight, this);
    m_layout->setContentsMargins(0, 0, 0, 0);
    m_layout->setSpacing(8);
    auto* layout = new QHBoxLayout;
    layout->setSpacing(8);
    m_layout->addLayout(layout);
    auto* buttons = new QHBoxLayout;
    buttons->setSpacing(8);

    m_info = new QLabel(this);
    m_info->setObjectName(QStringLiteral("macroInfo"));
    m_info->setPixmap(
        macroGlyph(MacroGlyph::Info, kInfoSize, QColor(0xa6, 0xa8, 0xad), devicePixelRatioF()));
    layout->addWidget(m_info);

    m_delayTitle = new QLabel(this);
    m_delayTitle->setObjectName(QStringLiteral("fieldLabel"));
    layout->addWidget(m_delayTitle);
    m_switch = new ToggleSwitch(this);
    m_switch->setObjectName(QStringLiteral("macroDelaySwitch"));
    layout->addWidget(m_switch);
    m_field = new QLineEdit(this);
    m_field->setObjectName(QStringLiteral("macroDelayField"));
    m_field->setFixedWidth(kFieldWidth);
    m_field->setAlignment(Qt::AlignCenter);
    // At most six digits, so the number always fits an int. Empty text is accepted too, which lets
    // editingFinished report an empty field.
    m_field->setValidator(
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("\\d{0,6}")), m_field));
    const int stored = context.preferences ? context.preferences->macroDefaultDelay()
                                           : Preferences::kDefaultMacroDelay;
    m_field->setText(QString::number(stored));
    layout->addWidget(m_field);
    m_unit = new QLabel(QStringLiteral("ms"), this);
    layout->addWidget(m_unit);
    layout->addStretch(1);

    m_clear = new QPushButton(this);
    m_clear->setObjectName(QStringLiteral("macroClearButton"));
    buttons->addStretch(1);
    buttons->addWidget(m_clear);
    m_record = new QPushButton(this);
    m_record->setObjectName(QStringLiteral("macroRecordButton"));
    m_record->setCheckable(true);
    buttons->addWidget(m_record);
    m_layout->addLayout(buttons);

    connect(m_switch, &ToggleSwitch::toggled, this, [this](bool on) {
        refreshEnabled();
        if (!on) {
            emit fixedDelayChanged(0);
            return;
        }
        // Settles the field as if it had just been left, so listeners get a bounded delay at once.
        onFieldLeft();
    });
    // textEdited comes from user edits only, so the setText in takeValue does not call
    // onFieldEdited again.
    connect(m_field, &QLineEdit::textEdited, this, &MacroHeader::onFieldEdited);
    connect(m_field, &QLineEdit::editingFinished, this, &MacroHeader::onFieldLeft);
    connect(m_clear, &QPushButton::clicked, this, &MacroHeader::clearRequested);
    // A checkable button has already flipped itself when clicked arrives, so the flip is undone
    // here and the new state waits for setRecording.
    connect(m_record, &QPushButton::clicked, this, [this] {
        // The button shows the recording state, which the page decides.
        m_record->setChecked(m_recording);
        emit recordToggled();
    });
    connect(&context.catalogue, &i18n::MessageCatalogue::localeChanged, this,
            &MacroHeader::retranslate);
    refreshEnabled();
    retranslate();
}

void MacroHeader::setCompact(bool compact) {
    const auto direction = compact ? QBoxLayout::TopToBottom : QBoxLayout::LeftToRight;
    if (m_layout->direction() != direction)
        m_layout->setDirection(direction);
}

int MacroHeader::oneRowWidth() const {
    return settingsWidth() + m_clear->sizeHint().width() + m_record->sizeHint().width() +
           3 * m_layout->spacing();
}

// Five parts in a row have four gaps between them: 32 pixels at a spacing of 8.
int MacroHeader::settingsWidth() const {
    int width = 0;
    for (const QWidget* part :
         {static_cast<const QWidget*>(m_info), static_cast<const QWidget*>(m_delayTitle),
          static_cast<const QWidget*>(m_switch), static_cast<const QWidget*>(m_field),
          static_cast<const QWidget*>(m_unit)})
        width += part->sizeHint().width();
    return width + 4 * m_layout->spacing();
}

// Without this override the layout's one-row minimum could keep the header from ever getting
// narrow enough for two rows.
QSize MacroHeader::minimumSizeHint() const {
    // The two-row arrangement is the narrowest; a wider place takes one row (resizeEvent).
    const int buttons =
        m_clear->sizeHint().width() + m_record->sizeHint().width() + m_layout->spacing();
    return {std::max(settingsWidth(), buttons), QWidget::minimumSizeHint().height()};
}

void MacroHeader::resizeEvent(QResizeEvent* event) {
    setCompact(width() < oneRowWidth());
    QWidget::resizeEvent(event);
}

void MacroHeader::setRecording(bool recording) {
    m_recording = recording;
    m_record->setChecked(recording);
    refreshEnabled();
    retranslate();
}

// The field depends on both the switch and the recording state, so this runs after a change of
// either.
void MacroHeader::refreshEnabled() {
    m_switch->setEnabled(!m_recording);
    m_field->setEnabled(m_switch->isChecked() && !m_recording);
    m_clear->setEnabled(!m_recording);
}

// Runs on each edit, so a number beyond the limits is replaced while the user is still typing.
// With the switch off nothing is taken.
void MacroHeader::onFieldEdited(const QString& text) {
    bool isNumber = false;
    const int value = text.toInt(&isNumber);
    if (!m_switch->isChecked() || !isNumber)
        return; // an empty field is settled when it is left
    takeValue(value);
}

void MacroHeader::onFieldLeft() {
    if (!m_switch->isChecked())
        return;
    bool isNumber = false;
    const int value = m_field->text().toInt(&isNumber);
    // Empty text is not a number and becomes the default delay.
    takeValue(isNumber ? value : Preferences::kDefaultMacroDelay);
}

// A number outside the limits becomes the nearest limit, and an error toast tells which one was
// passed. The toasts and the preferences may both be null; the signal is sent either way.
void MacroHeader::takeValue(int ms) {
    int value = ms;
    QString refusal;
    if (ms < Preferences::kMinMacroDelay) {
        value = Preferences::kMinMacroDelay;
        refusal = QStringLiteral("messages.macroTimeMinError");
    } else if (ms > Preferences::kMaxMacroDelay) {
        value = Preferences::kMaxMacroDelay;
        refusal = QStringLiteral("messages.macroTimeMaxError");
    }
    if (!refusal.isEmpty() && m_context.toasts)
        m_context.toasts->show(ToastKind::Error, m_context.tr(refusal));
    // Setting the text moves the cursor to the end, so text that already matches is left alone.
    // Leading zeros do not match and are dropped: 0500 becomes 500 if the limits allow that value.
    if (m_field->text() != QString::number(value))
        m_field->setText(QString::number(value));
    if (m_context.preferences)
        m_context.preferences->setMacroDefaultDelay(value);
    emit fixedDelayChanged(value);
}

// Also run by setRecording, because the record button's text depends on the state.
void MacroHeader::retranslate() {
    m_info->setToolTip(m_context.tr(QStringLiteral("messages.macroTooltipContent")));
    m_delayTitle->setText(m_context.tr(QStringLiteral("messages.macroDefaultDelay")));
    m_clear->setText(m_context.tr(QStringLiteral("messages.macroClearData")));
    m_record->setText(QStringLiteral("\u25CF  ") +
                      m_context.tr(m_recording ? QStringLiteral("messages.macroEndRecording")
                                               : QStringLiteral("messages.macroStartRecording")));
}

} // namespace vantrel::ui
