#pragma once

// The chooser the device link shows when the program asks for access to a keyboard: a dialog
// listing the present matching keyboards.

#include "device/hid_service.h"

#include <QDialog>

class QListWidget;

namespace vantrel::ui {

struct UiContext;

class DeviceChooserDialog : public QDialog {
    Q_OBJECT
public:
    DeviceChooserDialog(UiContext& context, const std::vector<HidDevicePtr>& candidates,
                        QWidget* parent);
    // The candidate picked, or null.
    HidDevicePtr chosen() const;

private:
    std::vector<HidDevicePtr> m_candidates;
    QListWidget* m_list;
};

// Installs the dialog as the chooser of the device link; it opens over `parent`.
void installDeviceChooser(UiContext& context, QWidget* parent);

} // namespace vantrel::ui
