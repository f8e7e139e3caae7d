/*
 * Takes a path from a file dialog or a drop and hands it on through filePicked, without reading
 * the file itself. The name and progress on show are set from outside through setFileName() and
 * setProgress(). The select button's enabled state governs drops as well, so disabling it stops
 * both ways of picking.
 */
#include "ui/screen/gif_uploader.h"

#include "ui/file_drop_area.h"
#include "ui/window_context.h"

#include <QDragEnterEvent>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QMimeData>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

namespace vantrel::ui {

GifUploader::GifUploader(UiContext& context, QWidget* parent) : QFrame(parent), m_context(context) {
    setObjectName(QStringLiteral("gifUploader"));
    setAcceptDrops(true);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(8);
    auto* heading = new QLabel(context.tr(QStringLiteral("messages.screenUploadGifImage")), this);
    heading->setObjectName(QStringLiteral("screenSubTitle"));
    layout->addWidget(heading);
    auto* row = new QHBoxLayout;
    m_select = new QPushButton(context.tr(QStringLiteral("messages.screenSelectGifFile")), this);
    m_select->setObjectName(QStringLiteral("primaryButton"));
    m_select->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    m_selected = new QLabel(this);
    m_selected->setObjectName(QStringLiteral("pageHint"));
    // Ignored keeps a long file name from widening the page; the label gets just the space the row
    // has left, and the tooltip holds the full name.
    m_selected->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    row->addWidget(m_select);
    row->addWidget(m_selected, 1);
    layout->addLayout(row);
    m_parsing = new QLabel(context.tr(QStringLiteral("messages.screenParsingGifFrames")), this);
    m_progress = new QProgressBar(this);
    m_progress->setRange(0, 100);
    m_progress->setFixedHeight(10);
    layout->addWidget(m_parsing);
    layout->addWidget(m_progress);
    // Both calls touch the widgets created above, so they come last; they start the progress and
    // the name hidden.
    setProgress(-1);
    setFileName({});
    connect(m_select, &QPushButton::clicked, this, [this] {
        const QString path = QFileDialog::getOpenFileName(
            this, m_context.tr(QStringLiteral("messages.screenSelectGifFile")), {},
            QStringLiteral("GIF (*.gif *.GIF)"));
        // A cancelled dialog yields an empty path, which is not reported.
        if (!path.isEmpty())
            emit filePicked(path);
    });
}

void GifUploader::setFileName(const QString& fileName) {
    m_selected->setVisible(!fileName.isEmpty());
    m_selected->setText(m_context.catalogue.translate(QStringLiteral("messages.screenSelectedFile"),
                                                      {{QStringLiteral("fileName"), fileName}}));
    m_selected->setToolTip(fileName);
}

void GifUploader::setProgress(int percent) {
    m_parsing->setVisible(percent >= 0);
    m_progress->setVisible(percent >= 0);
    // QProgressBar ignores values outside its range, so going from 90 to -1 without the max()
    // would leave the bar at 90.
    m_progress->setValue(std::max(percent, 0));
}

int GifUploader::progress() const {
    // isVisible() is also false while a parent is hidden, so -1 is returned then as well.
    return m_progress->isVisible() ? m_progress->value() : -1;
}

void GifUploader::dragEnterEvent(QDragEnterEvent* event) {
    // Qt delivers a drop only if the drag was accepted here.
    if (!firstDroppedFile(event->mimeData()).isEmpty() && m_select->isEnabled())
        event->acceptProposedAction();
}

void GifUploader::dropEvent(QDropEvent* event) {
    const QString path = firstDroppedFile(event->mimeData());
    // Checked again, since the button may have been disabled while the drag was over the widget.
    if (path.isEmpty() || !m_select->isEnabled())
        return;
    event->acceptProposedAction();
    emit filePicked(path);
}

} // namespace vantrel::ui
