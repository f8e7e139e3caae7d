/*
 * Turns a click or a drop into one filePicked() signal with a local path. The free functions hold
 * the rule for which dropped file counts, and other pages can use them for drops on their whole
 * surface. The look depends on two dynamic properties, "highlighted" and "failed", which the style
 * sheet reads.
 */
#include "ui/file_drop_area.h"

#include <QDragEnterEvent>
#include <QFileDialog>
#include <QLabel>
#include <QMimeData>
#include <QStyle>
#include <QUrl>
#include <QVBoxLayout>

namespace vantrel::ui {

// Entries that are not local files are passed over: a web link followed by two local files yields
// the first of the two. Null data gives an empty path.
QString firstDroppedFile(const QMimeData* data) {
    if (!data || !data->hasUrls())
        return {};
    for (const QUrl& url : data->urls())
        if (url.isLocalFile())
            return url.toLocalFile();
    return {};
}

// A drag not accepted here brings no drop event later, so this decides whether takeDroppedFile()
// gets its turn.
void acceptFileDrag(QDragEnterEvent* event, bool open) {
    if (open && !firstDroppedFile(event->mimeData()).isEmpty())
        event->acceptProposedAction();
}

QString takeDroppedFile(QDropEvent* event, bool open) {
    const QString path = firstDroppedFile(event->mimeData());
    if (!open || path.isEmpty())
        return {};
    event->acceptProposedAction();
    return path;
}

FileDropArea::FileDropArea(const QString& filter, QWidget* parent)
    : QFrame(parent), m_filter(filter) {
    setObjectName(QStringLiteral("fileDropArea"));
    setAcceptDrops(true);
    setCursor(Qt::PointingHandCursor);
    setMinimumHeight(110);
    // The "failed" rule stands after the "highlighted" one and has equal weight, so with both set
    // the border is red over the highlighted background.
    setStyleSheet(QStringLiteral(
        "#fileDropArea { border: 1px dashed #707070; border-radius: 10px; background: #1b1c20; }"
        "#fileDropArea[highlighted=\"true\"] { border-color: #7c5cff;"
        " background: rgba(124, 92, 255, 40); }"
        "#fileDropArea[failed=\"true\"] { border-color: #ef6b6b; }"
        "#fileDropTitle { font-weight: 600; color: #ffffff; }"
        "#fileDropHint { color: #8c8e95; }"));
    auto* layout = new QVBoxLayout(this);
    layout->setAlignment(Qt::AlignCenter);
    m_title = new QLabel(this);
    m_title->setObjectName(QStringLiteral("fileDropTitle"));
    m_title->setAlignment(Qt::AlignCenter);
    m_title->setWordWrap(true);
    m_hint = new QLabel(this);
    m_hint->setObjectName(QStringLiteral("fileDropHint"));
    m_hint->setAlignment(Qt::AlignCenter);
    m_hint->setWordWrap(true);
    layout->addWidget(m_title);
    layout->addWidget(m_hint);
}

void FileDropArea::setTexts(const QString& title, const QString& hint) {
    m_title->setText(title);
    m_hint->setText(hint);
}

void FileDropArea::setFailed(bool failed) {
    setProperty("failed", failed);
    // Property selectors are evaluated when a widget is polished, so a changed property shows only
    // after this pair.
    style()->unpolish(this);
    style()->polish(this);
}

void FileDropArea::setHighlighted(bool on) {
    m_highlighted = on;
    setProperty("highlighted", on);
    style()->unpolish(this);
    style()->polish(this);
}

void FileDropArea::mouseReleaseEvent(QMouseEvent* event) {
    QFrame::mouseReleaseEvent(event);
    if (!isEnabled())
        return;
    // Waits until the picker closes; a cancelled picker returns an empty path and nothing is
    // emitted. The filter applies to the picker alone, so a drop can bring a file of another type
    // to filePicked().
    const QString path = QFileDialog::getOpenFileName(this, m_title->text(), {}, m_filter);
    if (!path.isEmpty())
        emit filePicked(path);
}

void FileDropArea::dragEnterEvent(QDragEnterEvent* event) {
    if (!firstDroppedFile(event->mimeData()).isEmpty()) {
        event->acceptProposedAction();
        setHighlighted(true);
    }
}

void FileDropArea::dragLeaveEvent(QDragLeaveEvent* event) {
    QFrame::dragLeaveEvent(event);
    setHighlighted(false);
}

void FileDropArea::dropEvent(QDropEvent* event) {
    // Qt sends no leave event after a drop, so the highlight has to be cleared here, before the
    // early return.
    setHighlighted(false);
    const QString path = firstDroppedFile(event->mimeData());
    if (path.isEmpty())
        return;
    event->acceptProposedAction();
    emit filePicked(path);
}

} // namespace vantrel::ui
