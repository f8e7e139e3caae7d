/*
 * Lets the user pick one of the matching keyboards and hands the choice to the device store as a
 * list of one or none. The store calls the installed coroutine with its candidates; the coroutine
 * opens the dialog, waits for it to finish without blocking the event loop, and then asks it for
 * the chosen device. List rows and candidates share one order, which is how a row is turned back
 * into a device.
 */
#include "ui/device_chooser.h"

#include "ui/dialogs.h"
#include "ui/theme.h"
#include "ui/window_context.h"

#include <QCoro/QCoroSignal>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

namespace vantrel::ui {

namespace {
// The ids are padded to four hexadecimal digits: 0x123 and 0xabc show as (0123:0abc). A device
// without a product name is told apart by its path.
QString describe(const HidDeviceInfo& info) {
    const QString name =
        info.productName.isEmpty() ? QStringLiteral("HID %1").arg(info.path) : info.productName;
    return QStringLiteral("%1   (%2:%3)")
        .arg(name)
        .arg(info.vendorId, 4, 16, QLatin1Char('0'))
        .arg(info.productId, 4, 16, QLatin1Char('0'));
}
} // namespace

DeviceChooserDialog::DeviceChooserDialog(UiContext& context,
                                         const std::vector<HidDevicePtr>& candidates,
                                         QWidget* parent)
    : QDialog(parent), m_candidates(candidates) {
    QVBoxLayout* layout =
        titledDialogLayout(*this, context.tr(QStringLiteral("messages.addDevice")), 520);
    m_list = new QListWidget;
    m_list->setIconSize(QSize(20, 20));
    for (const auto& device : m_candidates)
        m_list->addItem(
            new QListWidgetItem(themeIcon(QStringLiteral("keyboard")), describe(device->info())));
    // With a row preselected, confirming at once picks the first keyboard.
    if (!m_candidates.empty())
        m_list->setCurrentRow(0);
    layout->addWidget(m_list);
    if (m_candidates.empty()) {
        // What the user can do: grant access to a keyboard, or try the virtual one.
        for (const char* key : {"messages.hidNoMatchedDevice", "messages.hidNoDeviceUdevHint",
                                "messages.hidNoDeviceDemoHint"}) {
            auto* text = new QLabel(context.tr(QString::fromLatin1(key)));
            text->setObjectName(QStringLiteral("dialogText"));
            text->setWordWrap(true);
            text->setTextInteractionFlags(Qt::TextSelectableByMouse);
            layout->addWidget(text);
        }
        m_list->hide();
    }
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    auto* cancel = new QPushButton(context.tr(QStringLiteral("common.cancel")));
    auto* connectButton = new QPushButton(context.tr(QStringLiteral("common.confirm")));
    connectButton->setObjectName(QStringLiteral("primaryButton"));
    // Without candidates only cancelling is left.
    connectButton->setEnabled(!m_candidates.empty());
    buttons->addWidget(cancel);
    buttons->addWidget(connectButton);
    layout->addLayout(buttons);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(connectButton, &QPushButton::clicked, this, &QDialog::accept);
    connect(m_list, &QListWidget::itemDoubleClicked, this, &QDialog::accept);
}

// The result is checked because the preselected row stays current after a cancel and would
// otherwise count as a choice.
HidDevicePtr DeviceChooserDialog::chosen() const {
    const int row = m_list->currentRow();
    if (result() != QDialog::Accepted || row < 0 || row >= int(m_candidates.size()))
        return nullptr;
    return m_candidates[std::size_t(row)];
}

// The context is kept as a plain pointer and must outlive the installed chooser; the parent is
// watched, and once it is gone the chooser answers with an empty list.
void installDeviceChooser(UiContext& context, QWidget* parent) {
    QPointer<QWidget> owner(parent);
    UiContext* ctx = &context;
    context.session.device().setDeviceChooser(
        [ctx,
         owner](std::vector<HidDevicePtr> candidates) -> QCoro::Task<std::vector<HidDevicePtr>> {
            if (!owner)
                co_return std::vector<HidDevicePtr>{};
            // Watched as well, since the parent deletes its dialogs with itself, possibly during
            // the wait.
            QPointer<DeviceChooserDialog> dialog = new DeviceChooserDialog(*ctx, candidates, owner);
            // The dialog must survive its closing, because chosen() is asked afterwards.
            dialog->setAttribute(Qt::WA_DeleteOnClose, false);
            dialog->open();
            // Past this point the body uses only its own locals: the captures belong to the lambda
            // object, not to the suspended coroutine.
            co_await qCoro(dialog.data(), &QDialog::finished);
            std::vector<HidDevicePtr> picked;
            if (dialog) {
                if (auto device = dialog->chosen())
                    picked.push_back(std::move(device));
                // Deleted later, as the dialog may still be emitting the signal that resumed this
                // coroutine.
                dialog->deleteLater();
            }
            co_return picked;
        });
}

} // namespace vantrel::ui
