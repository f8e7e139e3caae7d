/*
 * Converts float samples to 16-bit mono PCM and plays them on the default audio output. play()
 * fills m_pcm, a buffer reads from it, and the sink pulls from the buffer while a timer reports
 * progress. The end of the clip, a new play() and destruction lead to stop(), which releases sink
 * and buffer together.
 */
#include "ui/voice/clip_preview_player.h"

#include <QAudioDevice>
#include <QAudioFormat>
#include <QAudioSink>
#include <QBuffer>
#include <QMediaDevices>
#include <QTimer>
#include <algorithm>
#include <cmath>

namespace vantrel::ui {

namespace {
constexpr int kTickMs = 50;
} // namespace

ClipPreviewPlayer::ClipPreviewPlayer(QObject* parent) : QObject(parent), m_tick(new QTimer(this)) {
    m_tick->setInterval(kTickMs);
    connect(m_tick, &QTimer::timeout, this, &ClipPreviewPlayer::onTick);
}

ClipPreviewPlayer::~ClipPreviewPlayer() {
    stop();
}

bool ClipPreviewPlayer::isPlaying() const {
    return m_sink && m_sink->state() == QAudio::ActiveState;
}

bool ClipPreviewPlayer::play(const std::vector<float>& samples, int sampleRate) {
    // The former playback has to end before m_pcm is rewritten, as its buffer reads from that
    // array. It therefore ends even when this call returns false.
    stop();
    const QAudioDevice device = QMediaDevices::defaultAudioOutput();
    QAudioFormat format;
    format.setSampleRate(sampleRate);
    format.setChannelCount(1);
    format.setSampleFormat(QAudioFormat::Int16);
    if (device.isNull() || samples.empty() || sampleRate <= 0 || !device.isFormatSupported(format))
        return false;
    m_pcm.resize(qsizetype(samples.size() * sizeof(qint16)));
    auto* out = reinterpret_cast<qint16*>(m_pcm.data());
    // Clamping keeps loud samples from overflowing 16 bits: 1.5 becomes 32767 and -1 becomes
    // -32767.
    for (std::size_t i = 0; i < samples.size(); ++i)
        out[i] = qint16(std::lround(std::clamp(samples[i], -1.0f, 1.0f) * 32767.0f));
    m_buffer = new QBuffer(&m_pcm, this);
    m_buffer->open(QIODevice::ReadOnly);
    m_sink = new QAudioSink(device, format, this);
    // The sink goes idle when the buffer runs out. stop() is deferred to the event loop so that
    // the sink is not torn down inside its own signal.
    connect(m_sink, &QAudioSink::stateChanged, this, [this](QAudio::State state) {
        if (state == QAudio::IdleState || state == QAudio::StoppedState)
            QTimer::singleShot(0, this, &ClipPreviewPlayer::stop);
    });
    m_sink->start(m_buffer);
    m_tick->start();
    emit playingChanged(true);
    return true;
}

void ClipPreviewPlayer::stop() {
    if (!m_sink)
        return;
    m_tick->stop();
    // With m_sink cleared first, a nested or repeated stop() returns at once; disconnecting keeps
    // sink->stop() from scheduling another.
    QAudioSink* sink = std::exchange(m_sink, nullptr);
    sink->disconnect(this);
    sink->stop();
    sink->deleteLater();
    std::exchange(m_buffer, nullptr)->deleteLater();
    emit progress(0);
    emit playingChanged(false);
}

void ClipPreviewPlayer::onTick() {
    // Both numbers are bytes, and pos() counts what the sink has taken, which can run ahead of
    // what is heard. 22050 of 88200 bytes gives 0.25.
    if (m_buffer && !m_pcm.isEmpty())
        emit progress(double(m_buffer->pos()) / double(m_pcm.size()));
}

} // namespace vantrel::ui
