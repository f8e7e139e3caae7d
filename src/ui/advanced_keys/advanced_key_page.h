#pragma once

// The advanced key page: the keyboard drawing with its badges above; the type menu, the current
// type's editor with the bound keys, Confirm and Delete, and at the right the key test card and
// the character cards. Writes go through the `highLevelKey` store.

#include "device/flow_owner.h"
#include "ui/advanced_keys/advanced_editor.h"
#include "ui/advanced_keys/advanced_key_help_dialog.h"
#include "ui/advanced_keys/advanced_key_rules.h"
#include "ui/toast.h"

#include <QCoro/QCoroTask>
#include <QMap>
#include <QPointer>
#include <QWidget>

#include <memory>
#include <vector>

class QGridLayout;
class QLabel;
class QPushButton;
class QStackedWidget;
class QVBoxLayout;

namespace vantrel::ui {

struct UiContext;
class CharacterCard;
class DeviceKeyboard;
class KeyboardHint;
class KeyInputTestCard;

class AdvancedKeyPage : public QWidget {
    Q_OBJECT
public:
    explicit AdvancedKeyPage(UiContext& context, QWidget* parent = nullptr);
    ~AdvancedKeyPage() override;

    const QString& currentType() const { return m_type; }
    advanced::EditorModels& models() { return m_models; }
    AdvancedEditor* editor(const QString& type) const { return m_editors.value(type); }
    // The menu entry of a type; null while it is not offered.
    QPushButton* typeButton(const QString& type) const;
    QPushButton* infoButton() const { return m_info; }
    QPushButton* confirmButton() const { return m_confirm; }
    QPushButton* deleteButton() const { return m_delete; }
    QLabel* boundKeysLabel() const { return m_bound; }
    DeviceKeyboard* keyboard() const { return m_keyboard; }
    KeyInputTestCard* keyTestCard() const { return m_testCard; }
    const std::vector<CharacterCard*>& characterCards() const { return m_cards; }
    AdvancedKeyHelpDialog* helpDialog() const { return m_help; }

    // The page's actions, as the buttons and the keyboard drawing run them.
    void chooseType(const QString& type);
    void onKeyClick(int row, int col);
    QCoro::Task<void> confirm();
    QCoro::Task<void> remove();
    void openHelp();
    // Opening the page: "socd", announced, and every advanced key read again.
    QCoro::Task<void> open();

protected:
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    struct Selected {
        int row;
        int col;
        int code;
    };
    std::vector<Selected> selectedKeys() const;
    void setType(const QString& type, bool announce);
    void buildMenu();
    void placeMenu(int columns);
    void refreshMenu();
    void refreshCards();
    void refreshBound();
    void refreshEditor();
    void arrange(bool narrow);
    void retranslate();
    void toast(int kind, const QString& key);
    QCoro::Task<bool> save(std::vector<Selected> keys);

    UiContext& m_context;
    advanced::EditorModels m_models;
    EditorContext m_editorContext;
    QString m_type = QStringLiteral("socd");
    DeviceKeyboard* m_keyboard;
    KeyboardHint* m_hint;
    QWidget* m_menu;
    QGridLayout* m_menuLayout;
    std::vector<QWidget*> m_menuHolders;
    QMap<QString, QPushButton*> m_typeButtons;
    QPushButton* m_info;
    QLabel* m_bindTitle;
    QLabel* m_bound;
    QPushButton* m_confirm;
    QPushButton* m_delete;
    QStackedWidget* m_stack;
    QMap<QString, AdvancedEditor*> m_editors;
    QWidget* m_middle;
    QWidget* m_right;
    QGridLayout* m_columns;
    QLabel* m_dragTip;
    KeyInputTestCard* m_testCard;
    QVBoxLayout* m_cardsLayout;
    std::vector<CharacterCard*> m_cards;
    QPointer<AdvancedKeyHelpDialog> m_help;
    QPointer<Toast> m_deleteFailure;
    bool m_narrow = false;
    std::size_t m_keyClickSubscription = 0;
    // Last member: cancelled first, while the rest of the widget stands.
    FlowOwner m_flows;
};

} // namespace vantrel::ui
