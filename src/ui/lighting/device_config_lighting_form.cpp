/*
 * Builds the lighting settings form and keeps it in step with the session's stores. The fixed
 * widgets are made once, while the area and effect buttons are remade when the stores describe
 * different ones. State flows in through refresh(), which runs on store changes, on show and after
 * a failed write. Input flows out through the on... slots, which change the lighting store where
 * needed and pass a write task to fire(). Painting colour edits stop at the store and start no
 * write here. Since refresh() sets the same widgets the user operates, signal blockers, user-only
 * signals and m_editing keep shown values from being taken as input.
 */
#include "ui/lighting/device_config_lighting_form.h"

#include "ui/lighting/lighting_view_geometry.h"
#include "ui/lighting/swatch_button.h"
#include "ui/theme.h"
#include "ui/toast.h"
#include "ui/toggle_switch.h"
#include "ui/window_context.h"

#include <QColorDialog>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QSignalBlocker>
#include <QSlider>
#include <QSpinBox>
#include <QToolButton>
#include <QVBoxLayout>

namespace vantrel::ui {

namespace {

// Effect buttons wrap after this many columns: button 10 lands in row 1, column 2.
constexpr int kEffectsPerRow = 8;
// Upper end of the brightness, speed and saturation controls, which all start at 0. Qt clamps a
// store value outside that range when it is shown.
constexpr int kLevelMax = 100;
// Version string that doubleSwitches() hands to isCheckVersion().
const QString kDoubleSwitchGate = QStringLiteral("1.0.1.0");

// Makes an empty section label; retranslate() fills in the text, so a language change needs no new
// widgets.
QLabel* fieldLabel(QWidget* parent) {
    auto* label = new QLabel(parent);
    label->setObjectName(QStringLiteral("lightingLabel"));
    label->setContentsMargins(0, 8, 0, 0);
    return label;
}

QString labelWithColon(const QString& text) {
    return text + QLatin1Char(':');
}

} // namespace

// m_flows is declared before the two calm timers, so it already exists when it is passed to them
// here.
DeviceConfigLightingForm::DeviceConfigLightingForm(UiContext& context, bool showSaturation,
                                                   QWidget* parent)
    : QWidget(parent), m_context(context), m_brightnessCalm(context.clock, m_flows, kCalmMs),
      m_speedCalm(context.clock, m_flows, kCalmMs) {
    setObjectName(QStringLiteral("lightingForm"));
    // The widgets must exist before the signals are connected, because retranslate() and refresh()
    // use the member pointers without null checks.
    build(showSaturation);
    connect(&context.catalogue, &i18n::MessageCatalogue::localeChanged, this,
            &DeviceConfigLightingForm::retranslate);
    connect(&context.session.lighting(), &LightingStore::changed, this,
            &DeviceConfigLightingForm::refresh);
    connect(&context.session.global(), &GlobalStore::changed, this,
            &DeviceConfigLightingForm::refresh);
    // In this order retranslate() creates the area buttons and refresh() then marks the current
    // one. The form is not visible yet, so refresh() would not create them itself.
    retranslate();
    refresh();
}

// Cancels running writes while the form is still whole. awaitQuietly() returns on a cancelled
// result before it uses the toasts or the widgets.
DeviceConfigLightingForm::~DeviceConfigLightingForm() {
    m_flows.cancel();
}

// Creates the area row and the card with its seven sections. It runs once, and the saturation
// section is built even when it stays hidden, so refresh() can set its sliders unconditionally.
void DeviceConfigLightingForm::build(bool showSaturation) {
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(14);
    auto* areas = new QWidget(this);
    m_areaRow = new QHBoxLayout(areas);
    m_areaRow->setContentsMargins(0, 0, 0, 0);
    m_areaRow->setSpacing(8);
    // The stretch stays last: rebuildAreaButtons() inserts the buttons in front of it, which keeps
    // them packed to the left.
    m_areaRow->addStretch(1);
    outer->addWidget(areas);

    auto* card = new QWidget(this);
    card->setObjectName(QStringLiteral("pageCard"));
    m_grid = new QGridLayout(card);
    m_grid->setContentsMargins(18, 16, 18, 16);
    m_grid->setVerticalSpacing(8);
    outer->addWidget(card);

    // Each label stands above its controls, so that the form fits narrow windows in every
    // language.
    int row = 0;
    // Each call uses two grid rows, one for the label and one for the controls. The colour panel
    // takes rows 0 and 1, the effects 2 and 3, and so on.
    const auto addRow = [this, &row](QLabel* label, QWidget* controls) {
        m_grid->addWidget(label, row++, 0);
        m_grid->addWidget(controls, row++, 0);
    };
    m_customLabel = fieldLabel(card);
    addRow(m_customLabel, buildColourPanel());

    m_effectLabel = fieldLabel(card);
    auto* effects = new QWidget(card);
    // Left empty here; rebuildEffectButtons() fills it once the number of effects is known.
    m_effectGrid = new QGridLayout(effects);
    m_effectGrid->setContentsMargins(0, 0, 0, 0);
    m_effectGrid->setSpacing(6);
    addRow(m_effectLabel, effects);

    m_switchLabel = fieldLabel(card);
    addRow(m_switchLabel, buildSwitches());

    m_brightnessLabel = fieldLabel(card);
    addRow(m_brightnessLabel, buildLevel(m_brightness, m_brightnessField, true));
    m_speedLabel = fieldLabel(card);
    addRow(m_speedLabel, buildLevel(m_speed, m_speedField, false));

    m_colourLabel = fieldLabel(card);
    addRow(m_colourLabel, buildSwatches());

    m_saturationLabel = fieldLabel(card);
    m_saturationRow = buildSaturation();
    addRow(m_saturationLabel, m_saturationRow);
    // Label and sliders are separate grid items, so both must be hidden. The choice holds for the
    // form's lifetime.
    m_saturationLabel->setVisible(showSaturation);
    m_saturationRow->setVisible(showSaturation);
}

// Builds the picker button, the three channel fields, the HEX field and the clear button. All of
// the colour controls edit one value, the store's colorPickerPanel, and showPaintingColour()
// writes it back to them.
QWidget* DeviceConfigLightingForm::buildColourPanel() {
    auto* panel = new QWidget(this);
    auto* lines = new QVBoxLayout(panel);
    lines->setContentsMargins(0, 0, 0, 8);
    lines->setSpacing(10);
    auto* layout = new QHBoxLayout;
    layout->setSpacing(8);
    lines->addLayout(layout);
    m_picker = new QPushButton(panel);
    m_picker->setObjectName(QStringLiteral("lightingPicker"));
    m_picker->setFixedSize(34, 30);
    m_picker->setCursor(Qt::PointingHandCursor);
    connect(m_picker, &QPushButton::clicked, this, &DeviceConfigLightingForm::onPickColour);
    layout->addWidget(m_picker);
    m_rgbLabel = new QLabel(panel);
    layout->addWidget(m_rgbLabel);
    // One validator, owned by the panel, serves all three fields. It only limits input to four
    // digits; the numeric range is left to clampChannel() in onChannelEdited().
    const auto* channelInput =
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("\\d{0,4}")), panel);
    for (int i = 0; i < 3; ++i) {
        auto* field = new QLineEdit(panel);
        field->setObjectName(QStringLiteral("lightingChannel"));
        field->setValidator(channelInput);
        field->setFixedWidth(52);
        field->setAlignment(Qt::AlignCenter);
        field->setPlaceholderText(QStringList{"R", "G", "B"}[i]);
        // textEdited fires for user input but not for setText(), so showing a colour in the field
        // does not start another edit.
        connect(field, &QLineEdit::textEdited, this, [this, i] { onChannelEdited(i); });
        // An emptied field shows the painting colour again when left.
        connect(field, &QLineEdit::editingFinished, this, &DeviceConfigLightingForm::refresh);
        // Index 0, 1 and 2 stand for R, G and B here, in onChannelEdited() and in
        // showPaintingColour().
        m_channels[std::size_t(i)] = field;
        layout->addWidget(field);
    }
    m_hexLabel = new QLabel(panel);
    layout->addSpacing(6);
    layout->addWidget(m_hexLabel);
    m_hex = new QLineEdit(panel);
    m_hex->setObjectName(QStringLiteral("lightingHex"));
    // Seven characters hold a # and six digits.
    m_hex->setMaxLength(7);
    m_hex->setFixedWidth(86);
    connect(m_hex, &QLineEdit::textEdited, this, &DeviceConfigLightingForm::onHexEdited);
    connect(m_hex, &QLineEdit::editingFinished, this, &DeviceConfigLightingForm::refresh);
    layout->addWidget(m_hex);
    layout->addStretch(1);
    m_clear = new QPushButton(panel);
    m_clear->setObjectName(QStringLiteral("lightingClear"));
    connect(m_clear, &QPushButton::clicked, this, &DeviceConfigLightingForm::onClearCustom);
    lines->addWidget(m_clear, 0, Qt::AlignLeft);
    return panel;
}

// Builds both the single switch and the upper and lower pair; refresh() shows one of the two rows,
// depending on doubleSwitches().
QWidget* DeviceConfigLightingForm::buildSwitches() {
    auto* box = new QWidget(this);
    auto* layout = new QHBoxLayout(box);
    layout->setContentsMargins(0, 0, 0, 0);
    m_singleRow = new QWidget(box);
    auto* single = new QHBoxLayout(m_singleRow);
    single->setContentsMargins(0, 0, 0, 0);
    m_single = new ToggleSwitch(m_singleRow);
    m_single->setObjectName(QStringLiteral("lightingSwitch"));
    connect(m_single, &ToggleSwitch::clicked, this, &DeviceConfigLightingForm::onSingleSwitch);
    single->addWidget(m_single);
    single->addStretch(1);
    layout->addWidget(m_singleRow);

    m_doubleRow = new QWidget(box);
    auto* both = new QGridLayout(m_doubleRow);
    both->setContentsMargins(0, 0, 0, 0);
    both->setHorizontalSpacing(12);
    both->setVerticalSpacing(8);
    m_upperLabel = new QLabel(m_doubleRow);
    m_upper = new ToggleSwitch(m_doubleRow);
    m_upper->setObjectName(QStringLiteral("lightingUpperSwitch"));
    m_link = new QToolButton(m_doubleRow);
    m_link->setObjectName(QStringLiteral("iconButton"));
    m_link->setCheckable(true);
    m_link->setIconSize(QSize(18, 18));
    m_lowerLabel = new QLabel(m_doubleRow);
    m_lower = new ToggleSwitch(m_doubleRow);
    m_lower->setObjectName(QStringLiteral("lightingLowerSwitch"));
    connect(m_upper, &ToggleSwitch::clicked, this,
            [this](bool open) { onDoubleSwitch(true, open); });
    connect(m_lower, &ToggleSwitch::clicked, this,
            [this](bool open) { onDoubleSwitch(false, open); });
    // The link state lives only in this form. Toggling it writes nothing; onDoubleSwitch() passes
    // it along with the next switch change.
    connect(m_link, &QToolButton::toggled, this, [this](bool linked) {
        m_linked = linked;
        m_link->setIcon(
            themeIcon(linked ? QStringLiteral("link-1") : QStringLiteral("link-unlink")));
    });
    // toggled is not emitted for the initial state, so the first icon is set by hand to match
    // m_linked being false.
    m_link->setIcon(themeIcon(QStringLiteral("link-unlink")));
    // Upper above lower, the link between them.
    both->addWidget(m_upperLabel, 0, 0);
    both->addWidget(m_upper, 0, 1);
    // Spans both rows in column 2, so the link sits midway between the two switches.
    both->addWidget(m_link, 0, 2, 2, 1, Qt::AlignVCenter);
    both->addWidget(m_lowerLabel, 1, 0);
    both->addWidget(m_lower, 1, 1);
    // The empty column 3 takes the spare width and keeps the switches to the left.
    both->setColumnStretch(3, 1);
    layout->addWidget(m_doubleRow);
    return box;
}

// Builds a slider and a number field that mirror each other, and stores them through the reference
// parameters. The flag picks the object name and tells onLevel() which value is changing.
QWidget* DeviceConfigLightingForm::buildLevel(QSlider*& slider, QSpinBox*& field, bool brightness) {
    auto* box = new QWidget(this);
    auto* layout = new QHBoxLayout(box);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(12);
    slider = new QSlider(Qt::Horizontal, box);
    slider->setRange(0, kLevelMax);
    slider->setObjectName(brightness ? QStringLiteral("lightingBrightness")
                                     : QStringLiteral("lightingSpeed"));
    field = new QSpinBox(box);
    field->setRange(0, kLevelMax);
    field->setFixedWidth(70);
    field->setObjectName(QStringLiteral("lightingLevel"));
    field->setButtonSymbols(QAbstractSpinBox::NoButtons);
    field->setAlignment(Qt::AlignCenter);
    QSlider* s = slider;
    QSpinBox* f = field;
    // The field is blocked while it follows the slider. Otherwise its own valueChanged would call
    // onLevel() a second time for the same change.
    connect(slider, &QSlider::valueChanged, this, [this, s, f, brightness](int value) {
        const QSignalBlocker quiet(f);
        f->setValue(value);
        s->setToolTip(QString::number(value));
        onLevel(brightness, value);
    });
    // The same in the other direction: the slider follows silently, and onLevel() is called once.
    connect(field, &QSpinBox::valueChanged, this, [this, s, brightness](int value) {
        const QSignalBlocker quiet(s);
        s->setValue(value);
        onLevel(brightness, value);
    });
    layout->addWidget(slider, 1);
    layout->addWidget(field);
    return box;
}

// Creates one swatch for each palette entry, from 0 to kPaletteSize - 1. Their colours and the
// mark come later, from refresh().
QWidget* DeviceConfigLightingForm::buildSwatches() {
    auto* box = new QWidget(this);
    auto* layout = new QHBoxLayout(box);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(8);
    for (int entry = 0; entry < int(kPaletteSize); ++entry) {
        auto* swatch = new SwatchButton(entry, box);
        // A click on the colour in use edits it; a click on another one chooses that one.
        connect(swatch, &SwatchButton::clicked, this, [this, entry] {
            // Entry 0 cannot be edited: a click on it always goes to onSwatch(), and retranslate()
            // gives it no tip.
            if (entry != 0 &&
                entry == m_context.session.lighting().state().light.selectStaticColor)
                onSwatchEdit(entry);
            else
                onSwatch(entry);
        });
        m_swatches.push_back(swatch);
        layout->addWidget(swatch);
    }
    layout->addStretch(1);
    return box;
}

QWidget* DeviceConfigLightingForm::buildSaturation() {
    auto* box = new QWidget(this);
    auto* layout = new QGridLayout(box);
    layout->setContentsMargins(0, 0, 0, 0);
    const QStringList names = {QStringLiteral("R："), QStringLiteral("G："), QStringLiteral("B：")};
    for (int i = 0; i < 3; ++i) {
        auto* slider = new QSlider(Qt::Horizontal, box);
        slider->setRange(0, kLevelMax);
        // sliderReleased fires once at the end of a drag, so a drag leads to a single write
        // without a calm timer.
        connect(slider, &QSlider::sliderReleased, this,
                &DeviceConfigLightingForm::onSaturationReleased);
        // The order R, G, B must match the array in refresh() and the values passed on in
        // onSaturationReleased().
        m_saturation[std::size_t(i)] = slider;
        layout->addWidget(new QLabel(names[i], box), i, 0);
        layout->addWidget(slider, i, 1);
    }
    return box;
}

// Sets every translated text again. The effect buttons are left alone, since effectLabels()
// depends only on their count.
void DeviceConfigLightingForm::retranslate() {
    const auto tr = [this](const char* key) {
        return m_context.tr(QStringLiteral("messages.") + QLatin1String(key));
    };
    m_customLabel->setText(tr("lightingCustomColor"));
    m_rgbLabel->setText(tr("lightingRGB"));
    m_hexLabel->setText(tr("lightingHEX"));
    m_clear->setText(tr("lightingRestoreDefault"));
    m_effectLabel->setText(tr("lightingEffectMode"));
    m_switchLabel->setText(tr("lightingSwitch"));
    m_upperLabel->setText(labelWithColon(tr("lightingUpSwitch")));
    m_lowerLabel->setText(labelWithColon(tr("lightingDownSwitch")));
    m_link->setToolTip(tr("lightingLink"));
    for (SwatchButton* swatch : m_swatches)
        if (swatch->entry() != 0)
            swatch->setToolTip(tr("lightingSwatchTip"));
    m_brightnessLabel->setText(tr("lightingBrightness"));
    m_speedLabel->setText(tr("lightingSpeed"));
    m_colourLabel->setText(tr("lightingColor"));
    m_saturationLabel->setText(tr("lightingSaturation"));
    // The area texts are fixed when the buttons are made, so forgetting the shown list forces
    // rebuildAreaButtons() to make them anew.
    m_shownAreas.clear(); // the area buttons take the new language
    rebuildAreaButtons();
}

// Remakes the area buttons when the list of area indices differs from the one last shown.
// Otherwise the existing buttons stay, which makes it cheap to call on each refresh.
void DeviceConfigLightingForm::rebuildAreaButtons() {
    const auto& areas = m_context.session.global().state().lightingArea;
    std::vector<int> indices;
    for (const LightingAreaInfo& info : areas)
        indices.push_back(info.index);
    // The size check matters after retranslate() has cleared m_shownAreas: if the store's list is
    // empty too, the index lists match although old buttons may still be there.
    if (indices == m_shownAreas && m_areaButtons.size() == areas.size())
        return;
    m_shownAreas = indices;
    // Deleting a button also removes it from the layout; the stretch stays.
    for (QPushButton* button : m_areaButtons)
        delete button;
    m_areaButtons.clear();
    for (std::size_t n = 0; n < areas.size(); ++n) {
        // The first area is the main one and the others are numbered from 1, so three areas give
        // the main text, then the decorative text with 1 and with 2.
        const QString text =
            n == 0 ? m_context.tr(QStringLiteral("messages.lightingMain"))
                   : m_context.tr(QStringLiteral("messages.lightingDecorate")) + QString::number(n);
        auto* button = new QPushButton(text, m_areaRow->parentWidget());
        button->setObjectName(QStringLiteral("brandButton"));
        button->setCheckable(true);
        button->setCursor(Qt::PointingHandCursor);
        // A click toggles a checkable button by itself, so refresh() first puts the mark back. The
        // signal carries the position in the list, which refresh() compares with areaIndex, and
        // not the area's own index.
        connect(button, &QPushButton::clicked, this, [this, n] {
            refresh(); // the mark stays where the store says until the change is done
            emit areaChosen(int(n));
        });
        m_areaRow->insertWidget(int(n), button);
        m_areaButtons.push_back(button);
    }
}

// Remakes the effect buttons when the current area offers a different number of effects than the
// one shown. m_shownEffects starts at -1, so the first call does not return early even for a count
// of 0.
void DeviceConfigLightingForm::rebuildEffectButtons() {
    const auto& areas = m_context.session.global().state().lightingArea;
    // A negative areaIndex becomes a huge unsigned value, so the bounds check below covers it as
    // well and yields no effects.
    const std::size_t index = std::size_t(m_context.session.lighting().state().areaIndex);
    const int count = index < areas.size() ? areas[index].count : 0;
    if (count == m_shownEffects)
        return;
    m_shownEffects = count;
    for (QPushButton* button : m_effectButtons)
        delete button;
    m_effectButtons.clear();
    const QStringList labels = effectLabels(count);
    for (int i = 0; i < labels.size(); ++i) {
        auto* button = new QPushButton(labels[i], m_effectGrid->parentWidget());
        button->setObjectName(QStringLiteral("lightingEffect"));
        button->setCheckable(true);
        button->setCursor(Qt::PointingHandCursor);
        connect(button, &QPushButton::clicked, this, [this, i] { onEffect(i); });
        m_effectGrid->addWidget(button, i / kEffectsPerRow, i % kEffectsPerRow);
        m_effectButtons.push_back(button);
    }
}

// True when the device passes the version check, the global state reports double lighting and the
// keyboard area is selected. A decorative area therefore gets the single switch.
bool DeviceConfigLightingForm::doubleSwitches() const {
    const DeviceSession& session = m_context.session;
    return session.device().isCheckVersion(kDoubleSwitchGate) &&
           session.global().state().isDoubleLighting &&
           session.lighting().state().area == enums::LightingArea::Keyboard;
}

// Catches up on button changes that refresh() left out while the form was hidden. Qt already
// counts the widget as visible at this point.
void DeviceConfigLightingForm::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    refresh();
}

// Copies the stores' state into the widgets and may be called at any time. It starts no writes:
// the levels and saturation sliders are set with their signals blocked, and the text fields listen
// to user edits only.
void DeviceConfigLightingForm::refresh() {
    const LightingState& state = m_context.session.lighting().state();
    // Buttons are made only while the form is shown: a closing window hides its pages, and a
    // button made then would join a focus chain being taken apart.
    if (isVisible()) {
        rebuildAreaButtons();
        rebuildEffectButtons();
    }
    // Marks by position, so an areaIndex outside the list leaves every area button unmarked.
    for (std::size_t n = 0; n < m_areaButtons.size(); ++n)
        m_areaButtons[n]->setChecked(int(n) == state.areaIndex);
    for (std::size_t i = 0; i < m_effectButtons.size(); ++i)
        m_effectButtons[i]->setChecked(int(i) == state.light.mode);
    const bool both = doubleSwitches();
    m_singleRow->setVisible(!both);
    m_doubleRow->setVisible(both);
    m_single->setChecked(state.light.open);
    m_upper->setChecked(state.upOpen);
    m_lower->setChecked(state.downOpen);
    // A level being dragged keeps what the user set until it is written.
    if (!m_brightness->isSliderDown() && !m_brightnessField->hasFocus()) {
        // Both halves are blocked; otherwise showing a store value would run onLevel() and write
        // it back to the device.
        const QSignalBlocker a(m_brightness), b(m_brightnessField);
        m_brightness->setValue(state.light.luminance);
        m_brightnessField->setValue(state.light.luminance);
    }
    if (!m_speed->isSliderDown() && !m_speedField->hasFocus()) {
        const QSignalBlocker a(m_speed), b(m_speedField);
        m_speed->setValue(state.light.speed);
        m_speedField->setValue(state.light.speed);
    }
    for (SwatchButton* swatch : m_swatches) {
        const int entry = swatch->entry();
        // A palette entry missing from the store is shown as white.
        swatch->setColourText(state.staticColors.value(entry, QStringLiteral("#fff")));
        swatch->setChecked(entry == state.light.selectStaticColor);
    }
    const std::array<int, 3> saturation = {state.colorCorrection.R, state.colorCorrection.G,
                                           state.colorCorrection.B};
    // Each slider is checked on its own, so one being dragged does not stop the other two from
    // following the store.
    for (std::size_t i = 0; i < 3; ++i)
        if (!m_saturation[i]->isSliderDown()) {
            const QSignalBlocker quiet(m_saturation[i]);
            m_saturation[i]->setValue(saturation[i]);
        }
    showPaintingColour(state.colorPickerPanel);
}

// Shows the painting colour in the channel fields, the HEX field and the picker button, leaving
// text in progress alone.
void DeviceConfigLightingForm::showPaintingColour(const Rgb& colour) {
    const std::array<int, 3> values = {colour.R, colour.G, colour.B};
    // A field being typed in keeps its text; it shows the colour again once left.
    const auto typing = [this](QLineEdit* field) {
        return field == m_editing || field->hasFocus();
    };
    // A focused channel field is skipped unless it is m_editing, the field whose edit is being
    // applied; that one takes the stored number. The HEX field has no such exception, so a
    // half-typed code is not rewritten.
    for (std::size_t i = 0; i < 3; ++i)
        if (!typing(m_channels[i]) || m_channels[i] == m_editing)
            m_channels[i]->setText(QString::number(values[i]));
    if (!typing(m_hex))
        m_hex->setText(hexFieldText(colour));
    const QString sheet = QStringLiteral("QPushButton { background: %1; border: 2px solid #707070; "
                                         "border-radius: 6px; padding: 0; }")
                              .arg(hexFieldText(colour));
    // Setting a style sheet makes Qt restyle the button, so it is skipped when the colour has not
    // changed.
    if (m_picker->styleSheet() != sheet)
        m_picker->setStyleSheet(sheet);
}

// Puts the typed channel into a copy of the painting colour, leaves the other two as they are and
// stores the result. An empty field changes nothing, so the user can clear it and type a new
// number.
void DeviceConfigLightingForm::onChannelEdited(int channel) {
    QLineEdit* field = m_channels[std::size_t(channel)];
    if (field->text().isEmpty())
        return;
    const int value = clampChannel(field->text().toDouble());
    Rgb colour = m_context.session.lighting().state().colorPickerPanel;
    (channel == 0 ? colour.R : channel == 1 ? colour.G : colour.B) = value;
    // Shows the number actually used in place of the typed text: 007 is read as 7.
    field->setText(QString::number(value));
    // Set only for the duration of the store call, so that a refresh() triggered from inside it
    // knows which field the edit came from.
    m_editing = field;
    m_context.session.lighting().updateColorPickerPanel(colour);
    m_editing = nullptr;
}

// Cleans the typed text and stores the colour it stands for on each edit, so the channels and the
// picker can follow while the user types.
void DeviceConfigLightingForm::onHexEdited(const QString& text) {
    const QString cleaned = cleanHexInput(text);
    // setText() moves the cursor to the end, so the text is replaced only when cleaning changed
    // it. It does not emit textEdited, so this slot is not entered again.
    if (cleaned != text)
        m_hex->setText(cleaned);
    m_editing = m_hex;
    m_context.session.lighting().updateColorPickerPanel(colourOfHexInput(cleaned));
    m_editing = nullptr;
}

// Opens a blocking colour dialog on the current painting colour. A cancelled dialog returns an
// invalid colour and leaves the store as it was.
void DeviceConfigLightingForm::onPickColour() {
    const Rgb now = m_context.session.lighting().state().colorPickerPanel;
    const QColor picked = QColorDialog::getColor(QColor(now.R, now.G, now.B), this, {},
                                                 QColorDialog::DontUseNativeDialog);
    if (!picked.isValid())
        return;
    // The colour goes through its #rrggbb name, so it is read by the same function as typed HEX
    // text.
    m_context.session.lighting().updateColorPickerPanel(
        colourOfHexInput(picked.name(QColor::HexRgb)));
}

// Changes the mode in the store first, because the status to be written is then read back from
// that same store. onSingleSwitch() and onSwatch() follow the same order.
void DeviceConfigLightingForm::onEffect(int index) {
    LightingStore& lighting = m_context.session.lighting();
    lighting.updateMode(index);
    fire(lighting.setLightingBase(lighting.getCurrentLightingStatus()));
}

void DeviceConfigLightingForm::onSingleSwitch(bool open) {
    LightingStore& lighting = m_context.session.lighting();
    lighting.updateSwitch(open);
    fire(lighting.setLightingBase(lighting.getCurrentLightingStatus()));
}

// Unlike the single switch, this makes no separate store update first: the side, its new state and
// the link go to the store in one call.
void DeviceConfigLightingForm::onDoubleSwitch(bool upper, bool open) {
    fire(m_context.session.lighting().setDoubleSwitch(upper, open, m_linked));
}

// Delays the write until the level has rested for kCalmMs. Each level has its own timer, so moving
// the speed does not hold up a pending brightness.
void DeviceConfigLightingForm::onLevel(bool brightness, int value) {
    CalmTimer& calm = brightness ? m_brightnessCalm : m_speedCalm;
    // The store is updated only when the timer fires. The status is read at that moment too, so it
    // includes other changes made during the wait.
    calm.restart([this, brightness, value] {
        LightingStore& lighting = m_context.session.lighting();
        if (brightness)
            lighting.updateLuminance(value);
        else
            lighting.updateSpeed(value);
        fire(lighting.setLightingBase(lighting.getCurrentLightingStatus()));
    });
}

void DeviceConfigLightingForm::onSwatch(int entry) {
    LightingStore& lighting = m_context.session.lighting();
    lighting.updateSelectStaticColor(entry);
    fire(lighting.setLightingBase(lighting.getCurrentLightingStatus()));
}

// Edits a palette entry in a dialog that does not block. It deletes itself when closed and, as a
// child of the form, cannot outlive it.
void DeviceConfigLightingForm::onSwatchEdit(int entry) {
    const LightingState& state = m_context.session.lighting().state();
    auto* dialog = new QColorDialog(QColor(state.staticColors.value(entry)), this);
    dialog->setObjectName(QStringLiteral("swatchColourDialog"));
    dialog->setOption(QColorDialog::DontUseNativeDialog);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    // colorSelected comes only when the dialog is accepted, so cancelling writes nothing.
    connect(dialog, &QColorDialog::colorSelected, this, [this, entry](const QColor& colour) {
        fire(m_context.session.lighting().setPaletteEntry(entry, colour.name(QColor::HexRgb)));
    });
    dialog->open();
}

// Stores all three values together, then writes. The write call takes no values, so the store has
// to hold them first.
void DeviceConfigLightingForm::onSaturationReleased() {
    LightingStore& lighting = m_context.session.lighting();
    lighting.updateSaturation(
        {m_saturation[0]->value(), m_saturation[1]->value(), m_saturation[2]->value()});
    fire(lighting.setLightingColorCorrection());
}

// The keyboard area's colours are reset through the keyboard store, those of any other area
// through the lighting store.
void DeviceConfigLightingForm::onClearCustom() {
    if (m_context.session.lighting().state().area == enums::LightingArea::Keyboard)
        fire(m_context.session.keyboard().resetKeyboardLighting());
    else
        fire(m_context.session.lighting().setDecorateColorAll());
}

// Starts the wait for a write and returns at once. A QCoro task keeps running after its handle is
// dropped, so the slots need not wait for it.
void DeviceConfigLightingForm::fire(QCoro::Task<void> write) {
    awaitQuietly(std::move(write));
}

// Takes the task by value so that it lives in the coroutine's frame; a reference would dangle once
// fire() has returned.
QCoro::Task<void> DeviceConfigLightingForm::awaitQuietly(QCoro::Task<void> write) {
    // A failed or refused write is shown; the store put back what the keyboard holds.
    const auto written = co_await m_flows.attempt(std::move(write));
    // Success needs nothing more. On cancellation the form may be going away, so no member is used
    // after this point.
    if (written.cancelled() || written.ok())
        co_return;
    // The context may have no toasts; the form still returns to the store's values below.
    if (m_context.toasts)
        m_context.toasts->showFailure(written.error);
    refresh();
}

} // namespace vantrel::ui
