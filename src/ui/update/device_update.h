#pragma once

// The firmware update page (menu entry "update"): header, the three steps and the tips, or a
// notice while the keyboard runs through its 2.4 GHz receiver. The flow holds every rule; the
// page shows its state, turns its notices into toasts and opens its dialogs.

#include "device/flow_owner.h"
#include "features/config_transfer/backup_store.h"
#include "features/firmware/firmware_update.h"

#include <QPointer>
#include <QWidget>

#include <QCoro/QCoroTask>

#include <memory>

class QBoxLayout;
class QLabel;

namespace vantrel::ui {

struct UiContext;
class AuthorisationDialog;
class HistoryDialog;
class Toast;
class MaintenanceSettings;
class UpdateHeader;
class UpdateStep1;
class UpdateStep2;
class UpdateStep3;
class UpdateTips;

class DeviceUpdate : public QWidget {
    Q_OBJECT
public:
    // The preference holding the product name of the model offered local updates only.
    static constexpr auto kLocalOnlyModelKey = "localOnlyModel";
    // From this width on the steps stand side by side.
    static constexpr int kWideWidth = 1000;

    explicit DeviceUpdate(UiContext& context, QWidget* parent = nullptr);
    ~DeviceUpdate() override;

    firmware::FirmwareUpdate& flow() { return *m_flow; }
    UpdateHeader* header() const { return m_header; }
    MaintenanceSettings* settings() const { return m_settings; }
    UpdateStep1* step1() const { return m_step1; }
    UpdateStep2* step2() const { return m_step2; }
    UpdateStep3* step3() const { return m_step3; }
    QLabel* receiverNotice() const { return m_receiverNotice; }
    QLabel* bootNotice() const { return m_bootNotice; }
    AuthorisationDialog* authorisationDialog() const;
    HistoryDialog* historyDialog() const;

    // A local file picked (by the file dialog, or a test).
    void chooseFile(const QString& path);

protected:
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void refresh();
    void showNotice(const firmware::UpdateNotice& notice);
    void showLoading(const QString& key);
    void openAuthorisation(firmware::Authorisation which);
    void openHistory();
    void browse();
    QCoro::Task<void> run(QCoro::Task<void> task);

    UiContext& m_context;
    std::unique_ptr<firmware::FirmwareUpdate> m_flow;
    UpdateHeader* m_header;
    QLabel* m_bootNotice;
    QLabel* m_receiverNotice;
    QWidget* m_body;
    QBoxLayout* m_steps;
    UpdateStep1* m_step1;
    UpdateStep2* m_step2;
    UpdateStep3* m_step3;
    UpdateTips* m_tips;
    MaintenanceSettings* m_settings;
    config::BackupStore m_backups;
    QPointer<Toast> m_loadingToast;
    QPointer<AuthorisationDialog> m_authorisation;
    QPointer<HistoryDialog> m_history;
    // Last member: cancelled first, while the rest of the page stands.
    FlowOwner m_flows;
};

} // namespace vantrel::ui
