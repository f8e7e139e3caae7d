#pragma once

// The key mapping card: "+" for a new mapping and one button per mapped key (opening the
// mapping dialog for it) with a "×" that deletes the mapping after asking.

#include "device/flow_owner.h"

#include <QCoro/QCoroTask>
#include <QFrame>
#include <QList>

class QLabel;
class QPushButton;

namespace vantrel::ui {

struct UiContext;
class VoiceMappingDialog;

class VoiceMappingCard : public QFrame {
    Q_OBJECT
public:
    explicit VoiceMappingCard(UiContext& context, QWidget* parent = nullptr);
    ~VoiceMappingCard() override;

    // Opens the dialog for a new mapping, or for the mapping of `keyCode`.
    VoiceMappingDialog* openDialog(std::optional<int> keyCode = std::nullopt);
    QList<QPushButton*> mappingButtons() const { return m_buttons; }

    QCoro::Task<void> writeMapping(int keyCode, int clip, int volume);
    QCoro::Task<void> deleteMapping(int keyCode);

private:
    void rebuild();
    void askDelete(int keyCode);
    // Reads the parameters (they carry the mapping count) and the mappings; false when the
    // card went away meanwhile.
    QCoro::Task<bool> rereadMappings();

    UiContext& m_context;
    QWidget* m_chips;
    QPushButton* m_add;
    QLabel* m_empty;
    QList<QPushButton*> m_buttons;
    QList<QWidget*> m_chipWidgets;
    FlowOwner m_flows;
};

} // namespace vantrel::ui
