/*
 * Lets the user choose between an online and a local firmware image and shows what is chosen. The
 * card keeps no choice of its own: a change of way or a removed file goes to the shared update
 * flow, while browsing and downloading leave as signals. refresh() redraws the widgets from the
 * flow. The constructor sets no translated texts and no checked button, so refresh() has to run
 * before the card is first shown and again after changes made outside it.
 */
#include "ui/update/update_step1.h"

#include "features/firmware/firmware_update.h"
#include "ui/window_context.h"

#include <QButtonGroup>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace vantrel::ui {

using firmware::UpdateWay;

UpdateStep1::UpdateStep1(UiContext& context, firmware::FirmwareUpdate& flow, QWidget* parent)
    : UpdateStepCard(1, parent), m_context(context), m_flow(flow) {
    auto* ways = new QHBoxLayout;
    ways->setSpacing(18);
    m_online = new QRadioButton(this);
    m_local = new QRadioButton(this);
    // The ids are the UpdateWay values themselves, so the id that idClicked delivers can be cast
    // straight back.
    auto* group = new QButtonGroup(this);
    group->addButton(m_online, int(UpdateWay::Online));
    group->addButton(m_local, int(UpdateWay::Local));
    ways->addWidget(m_online);
    ways->addWidget(m_local);
    ways->addStretch(1);
    body()->addLayout(ways);

    // Page order matters: refresh() selects index 0 for the online box and index 1 for the file
    // picker.
    m_ways = new QStackedWidget(this);
    // Online: the offered firmware, or a click to look for it.
    m_onlineBox = new QPushButton(m_ways);
    m_onlineBox->setObjectName(QStringLiteral("updateDropZone"));
    m_onlineBox->setCursor(Qt::PointingHandCursor);
    m_ways->addWidget(m_onlineBox);
    // Local: the file's name and size, or an invitation to pick one.
    auto* picker = new QFrame(m_ways);
    picker->setObjectName(QStringLiteral("updateDropZone"));
    auto* pickerLayout = new QHBoxLayout(picker);
    pickerLayout->setContentsMargins(14, 10, 10, 10);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(2);
    m_fileName = new QLabel(picker);
    m_fileName->setWordWrap(true);
    m_fileHint = new QLabel(picker);
    m_fileHint->setObjectName(QStringLiteral("pageHint"));
    texts->addWidget(m_fileName);
    texts->addWidget(m_fileHint);
    pickerLayout->addLayout(texts, 1);
    m_remove = new QPushButton(QStringLiteral("✕"), picker);
    m_remove->setObjectName(QStringLiteral("iconButton"));
    m_browse = new QPushButton(picker);
    pickerLayout->addWidget(m_remove);
    pickerLayout->addWidget(m_browse);
    m_ways->addWidget(picker);
    body()->addWidget(m_ways);
    body()->addStretch(1);

    // idClicked comes from user clicks and not from setChecked(), so refresh() can set the buttons
    // without calling setWay() again.
    connect(group, &QButtonGroup::idClicked, this, [this](int id) {
        m_flow.setWay(UpdateWay(id));
        refresh();
    });
    connect(m_browse, &QPushButton::clicked, this, &UpdateStep1::browseRequested);
    connect(m_remove, &QPushButton::clicked, this, [this] { m_flow.clearLocalFile(); });
    // Once an image is chosen the box just displays it, and a click does nothing.
    connect(m_onlineBox, &QPushButton::clicked, this, [this] {
        if (!m_flow.selected())
            emit downloadRequested();
    });
}

// The text is read back from the widget, so it is as old as the last refresh(), although the way
// is asked of the flow now.
QString UpdateStep1::fileText() const {
    return m_flow.way() == UpdateWay::Online ? m_onlineBox->text() : m_fileName->text();
}

void UpdateStep1::refresh() {
    setTexts(m_context.tr(QStringLiteral("messages.updateStep1")),
             m_context.tr(QStringLiteral("messages.updateStep1Tip1")),
             m_context.tr(QStringLiteral("messages.updateStep1Tip2")));
    const bool busy = m_flow.busy();
    const auto& selected = m_flow.selected();
    m_online->setText(m_context.tr(QStringLiteral("messages.updateOnline")));
    m_local->setText(m_context.tr(QStringLiteral("messages.updateLocal")));
    m_online->setVisible(!m_flow.isLocalOnlyModel());
    m_online->setEnabled(!busy && m_flow.onlineOffered());
    m_local->setEnabled(!busy);
    const bool online = m_flow.way() == UpdateWay::Online;
    // The checked button of an exclusive group cannot be unchecked directly. When the way changes
    // to local, this call has no effect and checking m_local is what clears m_online.
    m_online->setChecked(online);
    m_local->setChecked(!online);
    m_ways->setCurrentIndex(online ? 0 : 1);

    // The page not shown keeps its former texts until its way is current again. A name "fw" with
    // version "1.2" reads "fw_1.2" on the online box.
    if (online) {
        m_onlineBox->setText(selected
                                 ? selected->name + QStringLiteral("_") + selected->version
                                 : m_context.tr(QStringLiteral("messages.updateDownloadFirmware")));
        m_onlineBox->setEnabled(!busy);
    } else {
        m_fileName->setText(selected
                                ? selected->name
                                : m_context.tr(QStringLiteral("messages.updateSelectFirmware")));
        m_fileHint->setText(selected ? firmware::fileSizeText(selected->size)
                                     : m_context.tr(QStringLiteral("messages.updateSupportBin")));
        m_browse->setText(m_context.tr(selected ? QStringLiteral("messages.updateReSelect")
                                                : QStringLiteral("messages.updateBrowse")));
        m_browse->setEnabled(!busy);
        m_remove->setVisible(selected.has_value());
        m_remove->setEnabled(!busy);
    }
    setDone(selected.has_value());
}

} // namespace vantrel::ui
