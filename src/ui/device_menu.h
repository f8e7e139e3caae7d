#pragma once

// The device page's menu: the entries the keyboard offers, with icons, the active and disabled
// marks and the update dot.

#include <QMap>
#include <QWidget>

class QLabel;
class QPushButton;
class QVBoxLayout;

namespace vantrel::ui {

struct UiContext;

// The menu key of the firmware update page, the one page a keyboard in its boot loader shows.
inline const QString kUpdateMenuKey = QStringLiteral("update");

class DeviceMenu : public QWidget {
    Q_OBJECT
public:
    DeviceMenu(UiContext& context, QWidget* parent = nullptr);

    // Rebuilds the entries from the stores (after a load).
    void rebuild();
    // The keys shown now, in order.
    QStringList shownKeys() const;
    QPushButton* entry(const QString& key) const { return m_entries.value(key); }
    // A click on an entry (ignored when it is disabled).
    void select(const QString& key);
    // Publishes the active entry once, as the menu does when it first shows.
    void announceActive();

private:
    void updateMarks();
    void retranslate();

    UiContext& m_context;
    QLabel* m_title;
    QVBoxLayout* m_list;
    QMap<QString, QPushButton*> m_entries;
    QStringList m_order;
    QMap<QString, QString> m_labelKeys;
    QWidget* m_updateDot = nullptr;
    bool m_announced = false;
};

} // namespace vantrel::ui
