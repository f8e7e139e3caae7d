#pragma once

// Plays a converted clip on the computer's own speakers (Qt Multimedia), so the user hears what
// the keyboard will play before it is uploaded.

#include <QByteArray>
#include <QObject>
#include <vector>

class QAudioSink;
class QBuffer;
class QTimer;

namespace vantrel::ui {

class ClipPreviewPlayer : public QObject {
    Q_OBJECT
public:
    explicit ClipPreviewPlayer(QObject* parent = nullptr);
    ~ClipPreviewPlayer() override;

    // Starts playing samples in -1 … 1 at `sampleRate`; false when the computer has no sound
    // output or cannot play that rate.
    bool play(const std::vector<float>& samples, int sampleRate);
    void stop();
    bool isPlaying() const;

signals:
    void playingChanged(bool playing);
    // 0 … 1 while playing.
    void progress(double fraction);

private:
    void onTick();

    QAudioSink* m_sink = nullptr;
    QBuffer* m_buffer = nullptr;
    QByteArray m_pcm;
    QTimer* m_tick;
};

} // namespace vantrel::ui
