#pragma once

// A row of numbered frame thumbnails (from 1); choosing one reports its position (from 0).

#include <QImage>
#include <QListWidget>
#include <vector>

namespace vantrel::ui {

class FramesTimeline : public QListWidget {
    Q_OBJECT
public:
    explicit FramesTimeline(QWidget* parent = nullptr);
    void setThumbnails(const std::vector<QImage>& thumbnails);
    // Replaces one thumbnail (a frame cropped since).
    void setThumbnail(int index, const QImage& thumbnail);
    void select(int index);

signals:
    void frameChosen(int index);
};

} // namespace vantrel::ui
