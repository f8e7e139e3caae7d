#pragma once

// The profile page ("config" menu): a card per profile slot, the current one highlighted;
// clicking another card switches the keyboard to it and reads the key map of layer 0 again. The
// heading's right side holds the configuration export and import buttons.

#include "device/flow_owner.h"

#include <QCoro/QCoroTask>
#include <QWidget>

#include <vector>

class QGridLayout;
class QHBoxLayout;
class QLabel;

namespace vantrel::ui {

struct UiContext;
class ProfileCard;

class ConfigPage : public QWidget {
    Q_OBJECT
public:
    explicit ConfigPage(UiContext& context, QWidget* parent = nullptr);
    ~ConfigPage() override;

    // Places the export/import buttons at the heading's right (the page takes ownership).
    void setShareConfig(QWidget* share);

    const std::vector<ProfileCard*>& cards() const { return m_cards; }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void refresh();
    void arrangeCards();
    void retranslate();
    QCoro::Task<void> choose(int slotIndex);

    UiContext& m_context;
    QLabel* m_heading;
    QLabel* m_subtitle;
    QHBoxLayout* m_shareSlot;
    QGridLayout* m_cardGrid;
    QLabel* m_comingTitle;
    QLabel* m_comingText;
    std::vector<ProfileCard*> m_cards;
    int m_columns = 0;
    // Last member: cancelled first, while the rest of the widget stands.
    FlowOwner m_flows;
};

} // namespace vantrel::ui
