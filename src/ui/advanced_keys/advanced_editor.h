#pragma once

// What the seven advanced key editors share: the page's models, the selected character, the
// key boxes, the underlined values that open a DelaySlider, and the framed boxes.

#include "ui/advanced_keys/advanced_key_rules.h"
#include "ui/advanced_keys/delay_slider.h"

#include <QWidget>

#include <functional>
#include <optional>

class QFrame;
class QLabel;
class QPushButton;
class QVBoxLayout;

namespace vantrel::ui {

struct UiContext;
class KeySlot;

struct EditorContext {
    UiContext& ui;
    advanced::EditorModels& models;
    // The selected character (the keyboard store's selected code).
    std::function<std::optional<int>()> selectedCode;
};

class AdvancedEditor : public QWidget {
    Q_OBJECT
public:
    AdvancedEditor(EditorContext& context, QWidget* parent);
    // Shows the model as it is now.
    virtual void refresh() = 0;
    virtual void retranslate() = 0;
    // The popup opened by the last underlined value, while it is open.
    DelaySlider* openSlider() const { return m_slider; }

signals:
    void modelChanged();

protected:
    QString msg(const char* key) const;
    KeySlot* makeSlot();
    // An underlined value that opens a DelaySlider.
    QPushButton* makeValueLink();
    // A framed box with a heading; the box's layout is returned in `content`.
    QFrame* makeBox(QLabel*& heading, QVBoxLayout*& content);
    void editValue(const QString& title, DelaySliderRange range, double value,
                   std::function<void(double)> apply);
    static QString milliseconds(int ms);

    EditorContext& m_context;
    advanced::EditorModels& m_models;

private:
    DelaySlider* m_slider = nullptr;
};

} // namespace vantrel::ui
