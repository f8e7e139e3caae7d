/*
 * Lets the user choose how a macro plays and how often, and reports the choice through changed. A
 * click on a mode shows that mode's field and then commits; ending an edit in the field commits
 * too. commit reads the field of the checked mode, cleans the number and copies it to the other
 * fields, so the click modes share one count in m_repeat. setMode goes the other way, loading a
 * given choice into the widgets without emitting. The hold modes have no field.
 */
#include "ui/macros/macro_mode_select.h"

#include "features/macros/macro_action_edit.h"
#include "ui/window_context.h"

#include <QButtonGroup>
#include <QHBoxLayout>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QVBoxLayout>

namespace vantrel::ui {

namespace {
// Modes 0 to 3 are click modes with a repeat field. The hold modes follow, so this is also the id
// of the first of them.
constexpr int kClickModes = 4;
// The end of each click mode's sentence: what a click while playing does.
constexpr std::array<const char*, kClickModes> kClickEffects = {
    "messages.macroClickNoEffect", "messages.macroClickRestart", "messages.macroClickStop",
    "messages.macroClickFinish"};
constexpr std::array<const char*, 2> kHoldModes = {"messages.macroModeHoldRepeatStop",
                                                   "messages.macroModeHoldRepeatFinish"};
constexpr int kFieldDesignWidth = 64;
} // namespace

MacroModeSelect::MacroModeSelect(UiContext& context, QWidget* parent)
    : QWidget(parent), m_context(context) {
    setObjectName(QStringLiteral("macroModeSelect"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(10);
    m_title = new QLabel(this);
    m_title->setObjectName(QStringLiteral("macroColumnTitle"));
    layout->addWidget(m_title);

    auto* keyRow = new QHBoxLayout;
    keyRow->setSpacing(8);
    m_keySelect = new QLabel(this);
    m_keySelect->setObjectName(QStringLiteral("fieldLabel"));
    m_slotName = new QLabel(this);
    m_slotName->setObjectName(QStringLiteral("macroSlotName"));
    keyRow->addWidget(m_keySelect);
    keyRow->addWidget(m_slotName);
    keyRow->addStretch(1);
    layout->addLayout(keyRow);

    m_modeTitle = new QLabel(this);
    m_modeTitle->setObjectName(QStringLiteral("fieldLabel"));
    layout->addWidget(m_modeTitle);

    m_group = new QButtonGroup(this);
    for (int mode = 0; mode < kModeCount; ++mode) {
        auto* row = new QHBoxLayout;
        row->setSpacing(4);
        auto* choice = new QRadioButton(this);
        choice->setObjectName(QStringLiteral("macroModeChoice"));
        // The button id is the mode number, which idClicked and checkedId hand back.
        m_group->addButton(choice, mode);
        m_choices[std::size_t(mode)] = choice;
        // A hold choice has no tail text, so it takes the spare width of the row itself.
        row->addWidget(choice, mode >= kClickModes ? 1 : 0);
        if (mode < kClickModes) {
            auto* field = new QLineEdit(this);
            field->setObjectName(QStringLiteral("macroRepeatField"));
            field->setValidator(new QIntValidator(0, kMaxRepeatCount, field));
            field->setFixedWidth(kFieldDesignWidth);
            field->setAlignment(Qt::AlignCenter);
            // A field can lose focus because it was hidden or disabled. The test keeps that from
            // being reported as a change.
            connect(field, &QLineEdit::editingFinished, this, [this, field] {
                if (field->isVisible() && field->isEnabled())
                    commit();
            });
            m_fields[std::size_t(mode)] = field;
            auto* dash = new QLabel(QStringLiteral("--"), this);
            dash->setAlignment(Qt::AlignCenter);
            // As wide as the field, so the tail text stays in place when the two swap.
            dash->setFixedWidth(kFieldDesignWidth);
            m_dashes[std::size_t(mode)] = dash;
            auto* tail = new QLabel(this);
            m_tails[std::size_t(mode)] = tail;
            row->addWidget(field);
            row->addWidget(dash);
            row->addWidget(tail, 1);
        }
        layout->addLayout(row);
    }
    // Sent for user clicks, not for the setChecked in setMode, so loading a mode does not report a
    // change. The field is shown first, then its number is read.
    connect(m_group, &QButtonGroup::idClicked, this, [this](int mode) {
        showFieldOf(mode);
        commit();
    });
    layout->addStretch(1);
    // Has to come after the loop, since showFieldOf uses the fields and dashes without testing
    // them.
    setMode(0, 1);
    connect(&context.catalogue, &i18n::MessageCatalogue::localeChanged, this,
            &MacroModeSelect::retranslate);
    retranslate();
}

// The tail is measured from its text and not from its size hint, so the result is the one-line
// width even while setCompact has wrapping on.
int MacroModeSelect::wideWidth() const {
    int widest = 0;
    for (int mode = 0; mode < kModeCount; ++mode) {
        int width = m_choices[std::size_t(mode)]->sizeHint().width();
        if (QLabel* tail = m_tails[std::size_t(mode)])
            width += m_fields[std::size_t(mode)]->width() +
                     tail->fontMetrics().horizontalAdvance(tail->text()) + 16;
        widest = std::max(widest, width);
    }
    return widest;
}

void MacroModeSelect::setCompact(bool compact) {
    for (QLabel* tail : m_tails)
        if (tail)
            tail->setWordWrap(compact);
}

void MacroModeSelect::setSlotName(const QString& name) {
    m_slotName->setText(name);
}

void MacroModeSelect::setMode(int mode, int repNum) {
    // A mode out of range becomes the nearest valid one: -1 gives 0.
    mode = std::clamp(mode, 0, kModeCount - 1);
    m_repeat = shownRepeatCount(repNum);
    m_choices[std::size_t(mode)]->setChecked(true);
    for (QLineEdit* field : m_fields)
        if (field)
            field->setText(QString::number(m_repeat));
    showFieldOf(mode);
}

// checkedId is -1 when no button is checked, which reads as mode 0.
int MacroModeSelect::mode() const {
    return std::max(0, m_group->checkedId());
}

int MacroModeSelect::repeat() const {
    return m_repeat;
}

void MacroModeSelect::setRecording(bool recording) {
    for (int mode = 0; mode < kModeCount; ++mode) {
        m_choices[std::size_t(mode)]->setEnabled(!recording);
        if (m_fields[std::size_t(mode)])
            m_fields[std::size_t(mode)]->setEnabled(!recording);
    }
}

// A hold mode matches none of the four rows, so they all show dashes.
void MacroModeSelect::showFieldOf(int mode) {
    for (int i = 0; i < kClickModes; ++i) {
        m_fields[std::size_t(i)]->setVisible(i == mode);
        m_dashes[std::size_t(i)]->setVisible(i != mode);
    }
}

// Because the fields are kept equal, a switch from mode 0 to mode 2 reads the count that was last
// committed, whichever field it was typed in. With a hold mode no field is read, and the last
// count is kept and sent along.
void MacroModeSelect::commit() {
    const int chosen = mode();
    if (chosen < kClickModes) {
        QLineEdit* field = m_fields[std::size_t(chosen)];
        m_repeat = cleanRepeatCount(field->text());
        for (QLineEdit* other : m_fields)
            if (other)
                other->setText(QString::number(m_repeat));
    }
    emit changed(chosen, m_repeat);
}

void MacroModeSelect::retranslate() {
    m_title->setText(m_context.tr(QStringLiteral("messages.macroSetting")));
    m_keySelect->setText(m_context.tr(QStringLiteral("messages.macroKeySelect")));
    m_modeTitle->setText(m_context.tr(QStringLiteral("messages.macroModeSelect")));
    const QString lead = m_context.tr(QStringLiteral("messages.macroModeClickRepeat"));
    const QString times = m_context.tr(QStringLiteral("messages.macroTimes"));
    for (int mode = 0; mode < kClickModes; ++mode) {
        m_choices[std::size_t(mode)]->setText(lead);
        // The two texts meet with a space each; one is enough.
        m_tails[std::size_t(mode)]->setText(
            (times + m_context.tr(QString::fromLatin1(kClickEffects[std::size_t(mode)])))
                .simplified());
    }
    // The two hold texts belong to modes 4 and 5.
    for (int hold = 0; hold < 2; ++hold)
        m_choices[std::size_t(kClickModes + hold)]->setText(
            m_context.tr(QString::fromLatin1(kHoldModes[std::size_t(hold)])));
}

} // namespace vantrel::ui
