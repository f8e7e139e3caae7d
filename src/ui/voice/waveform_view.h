#pragma once

// The outline of a converted clip, drawn from its samples, with the part already heard.

#include <QWidget>
#include <vector>

namespace vantrel::ui {

class WaveformView : public QWidget {
    Q_OBJECT
public:
    explicit WaveformView(QWidget* parent = nullptr);
    void setSamples(std::vector<float> samples);
    bool hasSamples() const { return !m_samples.empty(); }
    // 0 … 1: how much of the clip has been played.
    void setPlayed(double fraction);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    std::vector<float> m_samples;
    double m_played = 0;
};

} // namespace vantrel::ui
