#pragma once

// The lighting settings form: area buttons, the painting colour (picker, R G B, HEX, and the
// button that clears every custom colour), the effects, the switches (upper and lower with a
// link on a double-lit main area), brightness and speed (written after 20 ms of calm), the
// palette swatches and, when asked for, the colour correction. Every change goes to the stores;
// a failed write is not reported and the form keeps the user's value.

#include "device/flow_owner.h"
#include "features/lighting/colour_text.h"
#include "ui/lighting/calm_timer.h"

#include <QCoro/QCoroTask>
#include <QWidget>

#include <array>
#include <vector>

class QGridLayout;
class QHBoxLayout;
class QLabel;
class QLineEdit;
class QPushButton;
class QSlider;
class QSpinBox;
class QToolButton;

namespace vantrel::ui {

struct UiContext;
class SwatchButton;
class ToggleSwitch;

class DeviceConfigLightingForm : public QWidget {
    Q_OBJECT
public:
    // How long brightness and speed must rest before they are written.
    static constexpr qint64 kCalmMs = 20;

    explicit DeviceConfigLightingForm(UiContext& context, bool showSaturation,
                                      QWidget* parent = nullptr);
    ~DeviceConfigLightingForm() override;

    // Shows the stores' values (area list, working copy, painting colour).
    void refresh();

    // For tests and the page.
    const std::vector<QPushButton*>& areaButtons() const { return m_areaButtons; }
    const std::vector<QPushButton*>& effectButtons() const { return m_effectButtons; }
    const std::vector<SwatchButton*>& swatches() const { return m_swatches; }
    ToggleSwitch* singleSwitch() const { return m_single; }
    ToggleSwitch* upperSwitch() const { return m_upper; }
    ToggleSwitch* lowerSwitch() const { return m_lower; }
    QToolButton* linkButton() const { return m_link; }
    QSlider* brightnessSlider() const { return m_brightness; }
    QSlider* speedSlider() const { return m_speed; }
    QLineEdit* hexField() const { return m_hex; }
    QLineEdit* channelField(int i) const { return m_channels.at(std::size_t(i)); }
    QWidget* saturationRow() const { return m_saturationRow; }
    bool linked() const { return m_linked; }

signals:
    // An area button was clicked (0 the main area, n the n-th decorative one).
    void areaChosen(int index);

protected:
    void showEvent(QShowEvent* event) override;

private:
    void build(bool showSaturation);
    QWidget* buildColourPanel();
    QWidget* buildSwitches();
    QWidget* buildLevel(QSlider*& slider, QSpinBox*& field, bool brightness);
    QWidget* buildSwatches();
    QWidget* buildSaturation();
    void retranslate();
    void rebuildAreaButtons();
    void rebuildEffectButtons();
    bool doubleSwitches() const;

    void onChannelEdited(int channel);
    void onHexEdited(const QString& text);
    void onPickColour();
    void showPaintingColour(const Rgb& colour);
    void onEffect(int index);
    void onSingleSwitch(bool open);
    void onDoubleSwitch(bool upper, bool open);
    void onLevel(bool brightness, int value);
    void onSwatch(int entry);
    void onSwatchEdit(int entry);
    void onSaturationReleased();
    void onClearCustom();
    // Runs a store write; its failure is left alone.
    void fire(QCoro::Task<void> write);
    QCoro::Task<void> awaitQuietly(QCoro::Task<void> write);

    UiContext& m_context;
    QGridLayout* m_grid = nullptr;
    QHBoxLayout* m_areaRow = nullptr;
    QGridLayout* m_effectGrid = nullptr;
    std::vector<QPushButton*> m_areaButtons;
    std::vector<QPushButton*> m_effectButtons;
    std::vector<int> m_shownAreas;
    int m_shownEffects = -1;
    QLabel* m_customLabel = nullptr;
    QLabel* m_rgbLabel = nullptr;
    QLabel* m_hexLabel = nullptr;
    QLabel* m_effectLabel = nullptr;
    QLabel* m_switchLabel = nullptr;
    QLabel* m_upperLabel = nullptr;
    QLabel* m_lowerLabel = nullptr;
    QLabel* m_brightnessLabel = nullptr;
    QLabel* m_speedLabel = nullptr;
    QLabel* m_colourLabel = nullptr;
    QLabel* m_saturationLabel = nullptr;
    QPushButton* m_picker = nullptr;
    std::array<QLineEdit*, 3> m_channels{};
    QLineEdit* m_hex = nullptr;
    // The field being typed in keeps its text while the others follow.
    QLineEdit* m_editing = nullptr;
    QPushButton* m_clear = nullptr;
    QWidget* m_singleRow = nullptr;
    QWidget* m_doubleRow = nullptr;
    ToggleSwitch* m_single = nullptr;
    ToggleSwitch* m_upper = nullptr;
    ToggleSwitch* m_lower = nullptr;
    QToolButton* m_link = nullptr;
    bool m_linked = false;
    QSlider* m_brightness = nullptr;
    QSpinBox* m_brightnessField = nullptr;
    QSlider* m_speed = nullptr;
    QSpinBox* m_speedField = nullptr;
    std::vector<SwatchButton*> m_swatches;
    QWidget* m_saturationRow = nullptr;
    std::array<QSlider*, 3> m_saturation{};
    // Last members: the timers and writes end before the widgets go.
    FlowOwner m_flows;
    CalmTimer m_brightnessCalm;
    CalmTimer m_speedCalm;
};

} // namespace vantrel::ui
