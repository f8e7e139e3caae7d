#pragma once

// The GIF picker: its heading, the select button (and a dropped file), the chosen file's name
// and the parsing progress.

#include <QFrame>

class QLabel;
class QProgressBar;
class QPushButton;

namespace vantrel::ui {

struct UiContext;

class GifUploader : public QFrame {
    Q_OBJECT
public:
    explicit GifUploader(UiContext& context, QWidget* parent = nullptr);
    void setFileName(const QString& fileName);
    // -1 hides the progress.
    void setProgress(int percent);
    int progress() const;
    QPushButton* selectButton() const { return m_select; }

signals:
    void filePicked(const QString& path);

protected:
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    UiContext& m_context;
    QPushButton* m_select;
    QLabel* m_selected;
    QLabel* m_parsing;
    QProgressBar* m_progress;
};

} // namespace vantrel::ui
