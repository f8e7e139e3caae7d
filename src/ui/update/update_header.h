#pragma once

// The update page's header: title, the installed version (or the boot loader), the link to older
// firmwares and the factory reset button.

#include <QFrame>

class QBoxLayout;
class QLabel;
class QPushButton;

namespace vantrel::firmware {
class FirmwareUpdate;
}

namespace vantrel::ui {

struct UiContext;
class RestoreFactoryButton;

class UpdateHeader : public QFrame {
    Q_OBJECT
public:
    UpdateHeader(UiContext& context, firmware::FirmwareUpdate& flow, QWidget* parent = nullptr);

    void refresh();
    QPushButton* historyLink() const { return m_history; }
    // Locks itself while a flash runs or the boot loader answers.
    RestoreFactoryButton* restoreFactoryButton() const { return m_restore; }
    QString versionText() const;

protected:
    void resizeEvent(QResizeEvent* event) override;

signals:
    void historyRequested();

private:
    // Below this width the actions stand under the title.
    static constexpr int kOneRowWidth = 780;

    UiContext& m_context;
    QBoxLayout* m_layout;
    firmware::FirmwareUpdate& m_flow;
    QLabel* m_title;
    QLabel* m_version;
    QPushButton* m_history;
    RestoreFactoryButton* m_restore;
};

} // namespace vantrel::ui
