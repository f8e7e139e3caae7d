/*
 * Shows thumbnails as a single horizontally scrolling row and reports the user's choice through
 * frameChosen. Clicks and changes of the current row both feed that signal, while setThumbnails()
 * and select() block the list's signals, so changes made by the program are not reported as
 * choices.
 */
#include "ui/screen/frames_timeline.h"

#include "ui/screen/loaded_gif.h"

#include <QPixmap>

namespace vantrel::ui {

FramesTimeline::FramesTimeline(QWidget* parent) : QListWidget(parent) {
    setObjectName(QStringLiteral("framesTimeline"));
    setViewMode(QListView::IconMode);
    setFlow(QListView::LeftToRight);
    setWrapping(false);
    setMovement(QListView::Static);
    setIconSize(screen::kThumbnailSize);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setSpacing(4);
    setUniformItemSizes(true);
    setFixedHeight(screen::kThumbnailSize.height() + 58);
    setStyleSheet(QStringLiteral("QListWidget::item { padding: 2px; }"));
    // Clicking the row that is already current changes no row, so the click itself is reported
    // too. A click on another row can emit the same index twice; receivers must tolerate that.
    connect(this, &QListWidget::itemClicked, this,
            [this](QListWidgetItem* item) { emit frameChosen(row(item)); });
    connect(this, &QListWidget::currentRowChanged, this, [this](int index) {
        // Row -1 means no current item.
        if (index >= 0)
            emit frameChosen(index);
    });
}

void FramesTimeline::setThumbnails(const std::vector<QImage>& thumbnails) {
    const QSignalBlocker blocker(this);
    clear();
    for (std::size_t i = 0; i < thumbnails.size(); ++i)
        addItem(
            new QListWidgetItem(QIcon(QPixmap::fromImage(thumbnails[i])), QString::number(i + 1)));
}

void FramesTimeline::setThumbnail(int index, const QImage& thumbnail) {
    if (QListWidgetItem* entry = item(index))
        entry->setIcon(QIcon(QPixmap::fromImage(thumbnail)));
}

void FramesTimeline::select(int index) {
    const QSignalBlocker blocker(this);
    setCurrentRow(index);
    if (QListWidgetItem* entry = item(index))
        scrollToItem(entry);
}

} // namespace vantrel::ui
