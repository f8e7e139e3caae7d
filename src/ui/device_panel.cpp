/*
 * Shows the keyboard in use and lets the user move to another one. Changes in the device and
 * configuration stores lead to refresh(), which rewrites the labels and rebuilds the combo box
 * from the store's list, so the stores stay the source of what is shown. A locale change takes the
 * same path through retranslate(). A choice in the combo box goes to onSwitcherChosen(), which
 * starts addDevice() or switchTo(). Both are coroutines run under m_flows, and both end in
 * refresh() unless they were cancelled.
 */
#include "ui/device_panel.h"

#include "device/printable_text.h"
#include "ui/keyboard_text.h"
#include "ui/theme.h"
#include "ui/toast.h"
#include "ui/window_context.h"

#include <QComboBox>
#include <QLabel>
#include <QStandardItemModel>
#include <QStyle>
#include <QVBoxLayout>

namespace vantrel::ui {

namespace {
constexpr int kPictureWidth = 190;
// Height to width of the product picture.
constexpr double kPictureAspect = 0.4375;
// Item data of the "Add Device" entry. The other entries carry a device id in the same place, so
// this value must differ from any id.
const QString kAddDeviceData = QStringLiteral("\x01add");
// Room for the keyboard's name and serial in the side pane, and for a name in the switcher.
constexpr int kTextWidth = 200;
constexpr int kItemChars = 24;
} // namespace

// The labels are created empty and filled by the closing retranslate(), which has to come after
// the last child is made because it writes to them through refresh().
DevicePanel::DevicePanel(UiContext& context, QWidget* parent)
    : QWidget(parent), m_context(context) {
    setObjectName(QStringLiteral("devicePanel"));
    setAttribute(Qt::WA_StyledBackground);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(14, 14, 14, 14);
    layout->setSpacing(6);

    m_picture = new QLabel(this);
    layout->addWidget(m_picture, 0, Qt::AlignHCenter);
    setPictureWidth(kPictureWidth);
    layout->addSpacing(4);
    m_name = new QLabel(this);
    m_name->setObjectName(QStringLiteral("deviceName"));
    layout->addWidget(m_name);
    m_status = new QLabel(this);
    layout->addWidget(m_status);
    m_sn = new QLabel(this);
    m_sn->setObjectName(QStringLiteral("deviceSn"));
    m_sn->setTextInteractionFlags(Qt::TextSelectableByMouse);
    layout->addWidget(m_sn);
    layout->addSpacing(6);
    m_switchLabel = new QLabel(this);
    m_switchLabel->setObjectName(QStringLiteral("fieldLabel"));
    layout->addWidget(m_switchLabel);
    m_switcher = new QComboBox(this);
    m_switcher->setObjectName(QStringLiteral("deviceSwitcher"));
    // The width hint comes from the minimum length of 10 characters and the icon, not from the
    // longest entry, so a long keyboard name does not widen the side pane.
    m_switcher->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    m_switcher->setMinimumContentsLength(10);
    layout->addWidget(m_switcher);

    auto& device = context.session.device();
    connect(&device, &DeviceStore::changed, this, &DevicePanel::refresh);
    connect(&device, &DeviceStore::devicesChanged, this, &DevicePanel::refresh);
    connect(&context.session.config(), &ConfigStore::changed, this, &DevicePanel::refresh);
    connect(&context.catalogue, &i18n::MessageCatalogue::localeChanged, this,
            &DevicePanel::retranslate);
    // activated() comes from the user alone, not from setCurrentIndex(). It also fires when the
    // current entry is picked again, so "Add Device" works even when it is the only entry.
    connect(m_switcher, &QComboBox::activated, this, &DevicePanel::onSwitcherChosen);
    retranslate();
}

void DevicePanel::setPictureWidth(int width) {
    // The height follows from the width and is cut to whole pixels: 190 × 0.4375 = 83.125 gives a
    // picture of 190 × 83.
    const QSize size(width, int(width * kPictureAspect));
    m_picture->setPixmap(
        renderSvg(QString::fromLatin1(kProductPicture), size, devicePixelRatioF()));
}

void DevicePanel::retranslate() {
    m_switchLabel->setText(m_context.tr(QStringLiteral("messages.switchDevice")) +
                           QStringLiteral(":"));
    refresh();
}

void DevicePanel::refresh() {
    const auto& device = m_context.session.device();
    const auto& record = device.device();
    showKeyboardText(*m_name, record ? record->productName : QString(), kTextWidth);
    const bool on = device.connectDeviceStatus();
    m_status->setObjectName(on ? QStringLiteral("deviceStatusOn")
                               : QStringLiteral("deviceStatusOff"));
    m_status->setText(QStringLiteral("● ") +
                      m_context.tr(on ? QStringLiteral("messages.deviceConnected")
                                      : QStringLiteral("messages.deviceDisconnected")));
    // The style sheet picks the status look by object name, and Qt does not look at the rules
    // again when that name changes. Without this pair the label would keep its earlier look.
    m_status->style()->unpolish(m_status);
    m_status->style()->polish(m_status);
    const QString sn = device.info() ? QString::fromStdString(device.info()->sn) : QString();
    showKeyboardText(*m_sn, sn, kTextWidth, QStringLiteral("sn: "));
    m_switcher->setEnabled(!m_context.session.config().disableConfig());
    fillSwitcher();
}

// Rebuilds the list from nothing, so the order and the selection come from the store on each call.
// m_filling is set for that time and makes onSwitcherChosen() ignore what the rebuild might
// report.
void DevicePanel::fillSwitcher() {
    m_filling = true;
    m_switcher->clear();
    const auto& device = m_context.session.device();
    const QString selected = device.selectedId();
    for (const auto& record : device.devices()) {
        m_switcher->addItem(themeIcon(QStringLiteral("keyboard")),
                            shortKeyboardText(record.productName, kItemChars), record.id);
        const int index = m_switcher->count() - 1;
        // The entry's own text is limited by kItemChars; the tooltip gets the name without that
        // limit.
        m_switcher->setItemData(index, printable(record.productName), Qt::ToolTipRole);
        if (record.usagePage == kReceiverUsagePage) {
            // A receiver cannot be chosen here: its keyboard is reached wired first.
            auto* model = qobject_cast<QStandardItemModel*>(m_switcher->model());
            // QComboBox cannot disable a single entry itself, so this goes through the item of its
            // standard model.
            if (auto* item = model ? model->item(index) : nullptr)
                item->setEnabled(false);
            // Replaces the name tooltip set above with the reason why the entry cannot be chosen.
            m_switcher->setItemData(index, m_context.tr(QStringLiteral("messages.switchReceiverTip")),
                                    Qt::ToolTipRole);
        }
        if (record.id == selected)
            m_switcher->setCurrentIndex(m_switcher->count() - 1);
    }
    m_switcher->addItem(m_context.tr(QStringLiteral("messages.addDevice")), kAddDeviceData);
    m_filling = false;
}

void DevicePanel::onSwitcherChosen(int index) {
    if (m_filling || index < 0)
        return;
    const QString data = m_switcher->itemData(index).toString();
    if (data == kAddDeviceData) {
        addDevice();
        return;
    }
    // Picking the keyboard that is already selected starts no switch.
    if (data != m_context.session.device().selectedId())
        switchTo(data);
}

QCoro::Task<void> DevicePanel::addDevice() {
    UiContext& context = m_context;
    DeviceStore& device = context.session.device();
    // A failure means the user closed the chooser or the platform refused: nothing to tell.
    const auto request = co_await m_flows.attempt(device.requestDevice());
    // The destructor cancels m_flows, so after a cancelled result the coroutine ends without
    // touching the panel.
    if (request.cancelled())
        co_return;
    // A failed request has no value and becomes null here: no toast is shown, but the list is
    // still read again below.
    const HidDevicePtr chosen = request.value.value_or(nullptr);
    if (chosen && context.toasts) {
        // The open keyboard chosen again stays as it is: nothing was added.
        if (device.isSelected(chosen))
            context.toasts->show(ToastKind::Info,
                                 context.tr(QStringLiteral("messages.deviceAlreadyConnected")));
        else
            context.toasts->show(ToastKind::Success, QString::fromUtf8(kDeviceAddedText));
    }
    // A failed listing keeps the list shown.
    const auto listed = co_await m_flows.attempt(device.refreshDevices());
    // The rebuild also moves the combo box from "Add Device" back to the selected keyboard, even
    // when the chooser was closed without a choice.
    if (!listed.cancelled())
        refresh();
}

// The id is taken by value because the caller's string is gone once this coroutine has suspended.
QCoro::Task<void> DevicePanel::switchTo(QString id) {
    // The session reports a failed switch itself.
    const auto switched = co_await m_flows.attempt(m_context.session.switchDevice(id));
    // Runs after a failed switch too, so the combo box returns to the keyboard that is really
    // selected.
    if (!switched.cancelled())
        refresh();
}

} // namespace vantrel::ui
