#pragma once

// The recorder's header: an information mark with the editing hint, the default delay switch and
// field, Clear Data, and the recording toggle. The field's value is remembered between runs; the
// switch starts off whenever the page is built.

#include <QWidget>

class QBoxLayout;
class QLabel;
class QLineEdit;
class QPushButton;

namespace vantrel::ui {

struct UiContext;
class ToggleSwitch;

class MacroHeader : public QWidget {
    Q_OBJECT
public:
    explicit MacroHeader(UiContext& context, QWidget* parent = nullptr);

    void setRecording(bool recording);
    QSize minimumSizeHint() const override;
    ToggleSwitch* delaySwitch() const { return m_switch; }
    QLineEdit* delayField() const { return m_field; }
    QPushButton* clearButton() const { return m_clear; }
    QPushButton* recordButton() const { return m_record; }
    QLabel* infoMark() const { return m_info; }

signals:
    // The fixed delay to use: 0 is off.
    void fixedDelayChanged(int ms);
    void clearRequested();
    void recordToggled();

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    // The buttons go below the delay settings when one row does not fit.
    void setCompact(bool compact);
    int oneRowWidth() const;
    int settingsWidth() const;
    void onFieldEdited(const QString& text);
    void onFieldLeft();
    void takeValue(int ms);
    void refreshEnabled();
    void retranslate();

    UiContext& m_context;
    QBoxLayout* m_layout;
    QLabel* m_info;
    QLabel* m_delayTitle;
    ToggleSwitch* m_switch;
    QLineEdit* m_field;
    QLabel* m_unit;
    QPushButton* m_clear;
    QPushButton* m_record;
    bool m_recording = false;
};

} // namespace vantrel::ui
