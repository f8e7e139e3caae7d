#pragma once

// A framed area that takes a file: a click opens the file picker, a dropped file is taken (the
// first one when several are dropped), and it is highlighted while something is dragged over.

#include <QFrame>
#include <QString>

class QLabel;
class QMimeData;
class QDragEnterEvent;
class QDropEvent;

namespace vantrel::ui {

class FileDropArea : public QFrame {
    Q_OBJECT
public:
    // `filter`: the picker's name filter ("Audio (*.wav *.mp3)").
    FileDropArea(const QString& filter, QWidget* parent);
    void setTexts(const QString& title, const QString& hint);
    void setFailed(bool failed);
    bool isHighlighted() const { return m_highlighted; }

signals:
    void filePicked(const QString& path);

protected:
    void mouseReleaseEvent(QMouseEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragLeaveEvent(QDragLeaveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    void setHighlighted(bool on);

    QString m_filter;
    QLabel* m_title;
    QLabel* m_hint;
    bool m_highlighted = false;
};

// The first local file of dropped data; empty when there is none.
QString firstDroppedFile(const QMimeData* data);

// For a page that takes files dropped anywhere on it: accepts a drag that carries a file while
// `open` holds, and yields the dropped file (empty when there is none or the page is not open).
void acceptFileDrag(QDragEnterEvent* event, bool open);
QString takeDroppedFile(QDropEvent* event, bool open);

} // namespace vantrel::ui
