#pragma once

// The update page's dialogs: the authorisation notice after a keyboard that was not found after
// a mode switch (confirm only; it closes when the keyboard was found), and the choice of an older
// firmware.

#include "features/webservice/web_service_records.h"
#include "ui/dialogs.h"

#include <vector>

class QListWidget;

namespace vantrel::ui {

struct UiContext;

class AuthorisationDialog : public MessageDialog {
    Q_OBJECT
public:
    AuthorisationDialog(UiContext& context, QWidget* parent);
    // Escape and the window's close do not dismiss it: only a found keyboard does.
    void reject() override {}

signals:
    void confirmRequested();
};

class HistoryDialog : public QDialog {
    Q_OBJECT
public:
    HistoryDialog(UiContext& context, const std::vector<webservice::FirmwareRelease>& releases,
                  QWidget* parent);
    // The release chosen in the list (the first one until another is chosen).
    std::optional<webservice::FirmwareRelease> chosen() const;
    QListWidget* list() const { return m_list; }

private:
    std::vector<webservice::FirmwareRelease> m_releases;
    QListWidget* m_list;
};

} // namespace vantrel::ui
