#pragma once

// Step 1 of the update page: the way (online or local) and the image chosen.

#include "ui/update/update_step_card.h"

class QLabel;
class QPushButton;
class QRadioButton;
class QStackedWidget;

namespace vantrel::firmware {
class FirmwareUpdate;
}

namespace vantrel::ui {

struct UiContext;

class UpdateStep1 : public UpdateStepCard {
    Q_OBJECT
public:
    UpdateStep1(UiContext& context, firmware::FirmwareUpdate& flow, QWidget* parent = nullptr);

    void refresh();
    QRadioButton* onlineButton() const { return m_online; }
    QRadioButton* localButton() const { return m_local; }
    QPushButton* browseButton() const { return m_browse; }
    QPushButton* onlineBox() const { return m_onlineBox; }
    QString fileText() const;

signals:
    // The user wants to pick a local file (the page opens the file dialog).
    void browseRequested();
    // The online box was clicked with nothing chosen.
    void downloadRequested();

private:
    UiContext& m_context;
    firmware::FirmwareUpdate& m_flow;
    QRadioButton* m_online;
    QRadioButton* m_local;
    QStackedWidget* m_ways;
    QPushButton* m_onlineBox;
    QLabel* m_fileName;
    QLabel* m_fileHint;
    QPushButton* m_browse;
    QPushButton* m_remove;
};

} // namespace vantrel::ui
