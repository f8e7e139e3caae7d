#pragma once

// The help dialog's demonstration of one advanced key type, drawn natively and looping: the
// key stroke with its trigger points lighting up as the travel passes them and the codes that
// go out (two keys for SOCD and RS). It plays as soon as it is shown and has play/pause.

#include <QWidget>

class QPushButton;
class QTimer;

namespace vantrel::ui {

class DemoCanvas;

class DemoView : public QWidget {
    Q_OBJECT
public:
    explicit DemoView(QWidget* parent = nullptr);

    void setType(const QString& type, int socdMode = 0);
    bool isPlaying() const { return m_playing; }
    void setPlaying(bool playing);
    // The moment shown, in ms into the loop (screenshots and tests move it by hand).
    void seek(int ms);
    int position() const { return m_position; }
    QPushButton* playButton() const { return m_play; }

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void tick();
    void refreshButton();

    DemoCanvas* m_canvas;
    QPushButton* m_play;
    QTimer* m_timer;
    int m_position = 0;
    bool m_playing = true;
};

} // namespace vantrel::ui
