#pragma once

// The key-to-clip mapping dialog: the key (captured from the computer's keyboard, fixed when an
// existing mapping is edited), the clip from the stored ones, and the volume in steps of 10.

#include <QDialog>
#include <optional>

class QLabel;
class QListWidget;
class QPushButton;

namespace vantrel::ui {

struct UiContext;

class VoiceMappingDialog : public QDialog {
    Q_OBJECT
public:
    struct Values {
        std::optional<int> keyCode;
        std::optional<int> clip;
        int volume = 80;
    };

    // `editing`: the key of `values` is fixed.
    VoiceMappingDialog(UiContext& context, Values values, bool editing, QWidget* parent);

    const Values& values() const { return m_values; }
    bool isCapturing() const { return m_capturing; }
    void startCapture();
    // A key pressed while capturing, by its legacy number (see voice::captureKeyCode): a key
    // that already has a mapping is refused with a toast and ends the capture; any other
    // becomes the dialog's key.
    void captureLegacyKey(int legacyCode);
    void stepVolume(int direction);
    void chooseClip(int number);
    QPushButton* keyButton() const { return m_keyButton; }
    QPushButton* confirmButton() const { return m_confirm; }

signals:
    void confirmed(int keyCode, int clip, int volume);

protected:
    bool event(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void stopCapture();
    void toggleClipList();
    void confirm();
    void refresh();

    UiContext& m_context;
    Values m_values;
    bool m_editing;
    bool m_capturing = false;
    QPushButton* m_keyButton;
    QLabel* m_keyHint;
    QPushButton* m_clipButton;
    QListWidget* m_clipList;
    QLabel* m_volumeText;
    QPushButton* m_confirm;
};

// The name a key code shows under (the key code catalogue's label, or its number).
QString voiceKeyName(int keyCode);

} // namespace vantrel::ui
