/*
 * Presents the painted keyboard to assistive technology as a group of buttons. Qt asks the factory
 * for an interface to the widget and gets an AccessibleKeyboard, which creates and registers an
 * AccessibleKeyCap when a cap is first asked for as a child. Both read names, places, focus and
 * selection from the DeviceKeyboard at each call, so a cap's interface stores only its grid
 * position.
 */
#include "ui/keyboard/keyboard_accessibility.h"

#include "ui/keyboard/device_keyboard.h"

#include <QAccessibleWidget>
#include <QPointer>

namespace vantrel::ui {

namespace {

// One key cap, addressed by its grid position in a drawing that may be rebuilt meanwhile.
class AccessibleKeyCap final : public QAccessibleInterface {
public:
    AccessibleKeyCap(DeviceKeyboard* keyboard, int row, int col)
        : m_keyboard(keyboard), m_row(row), m_col(col) {}

    // The QPointer turns null when the widget is destroyed, and capIndex is negative once a
    // rebuilt drawing has no cap here; the interface may still be registered in both cases.
    bool isValid() const override { return m_keyboard && m_keyboard->capIndex(m_row, m_col) >= 0; }
    QObject* object() const override { return nullptr; }
    QWindow* window() const override {
        return m_keyboard ? m_keyboard->window()->windowHandle() : nullptr;
    }
    QAccessibleInterface* parent() const override {
        return QAccessible::queryAccessibleInterface(m_keyboard.data());
    }
    QAccessibleInterface* child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }
    QAccessibleInterface* focusChild() const override { return nullptr; }
    QAccessibleInterface* childAt(int, int) const override { return nullptr; }
    QString text(QAccessible::Text t) const override {
        if (!m_keyboard)
            return {};
        if (t == QAccessible::Name)
            return m_keyboard->capAccessibleName(m_row, m_col);
        if (t == QAccessible::Description)
            return m_keyboard->capTooltip(m_row, m_col);
        return {};
    }
    void setText(QAccessible::Text, const QString&) override {}
    QRect rect() const override {
        if (!m_keyboard)
            return {};
        const QRect local = m_keyboard->capRect(m_row, m_col);
        return QRect(m_keyboard->mapToGlobal(local.topLeft()), local.size());
    }
    QAccessible::Role role() const override { return QAccessible::Button; }
    QAccessible::State state() const override {
        QAccessible::State s;
        s.focusable = true;
        if (m_keyboard) {
            // focusedCap may hold no position, and an empty optional never equals a pair.
            s.focused =
                m_keyboard->hasFocus() && m_keyboard->focusedCap() == std::pair(m_row, m_col);
            s.selected = m_keyboard->selection().contains(keyPositionText(m_row, m_col));
        }
        s.selectable = true;
        return s;
    }

private:
    QPointer<DeviceKeyboard> m_keyboard;
    int m_row;
    int m_col;
};

// The drawing: a group whose children are its key caps, in grid order.
class AccessibleKeyboard final : public QAccessibleWidget {
public:
    explicit AccessibleKeyboard(DeviceKeyboard* keyboard)
        : QAccessibleWidget(keyboard, QAccessible::Grouping) {}

    int childCount() const override { return int(caps().size()); }
    QAccessibleInterface* child(int index) const override {
        const auto list = caps();
        if (index < 0 || index >= int(list.size()))
            return nullptr;
        const auto [row, col] = list[std::size_t(index)];
        // Row in the upper 16 bits, column in the lower: row 2, column 5 gives 2 × 65536 + 5 =
        // 131077. Keying by position rather than index keeps a cap's interface the same when a
        // rebuild changes its index.
        const quint32 key = quint32(row) << 16 | quint32(col);
        // One interface per cap for the drawing's life; the registry owns it.
        if (const auto id = m_ids.value(key); id && QAccessible::accessibleInterface(id))
            return QAccessible::accessibleInterface(id);
        // Reached when the position has no id yet or the registry has dropped the interface behind
        // it; the insert then replaces the old id.
        auto* cap = new AccessibleKeyCap(keyboard(), row, col);
        m_ids.insert(key, QAccessible::registerAccessibleInterface(cap));
        return cap;
    }
    // Compares pointers, which works because child() hands out the same interface again for a
    // position. The search also creates the interfaces of the caps it passes.
    int indexOfChild(const QAccessibleInterface* child) const override {
        for (int i = 0; i < childCount(); ++i)
            if (this->child(i) == child)
                return i;
        return -1;
    }
    QAccessibleInterface* focusChild() const override {
        const auto focused = keyboard()->focusedCap();
        if (!focused || !keyboard()->hasFocus())
            return nullptr;
        // capIndex must count the caps in the order of capPositions, as child() looks the index up
        // in that list.
        const int index = keyboard()->capIndex(focused->first, focused->second);
        return index >= 0 ? child(index) : nullptr;
    }

private:
    DeviceKeyboard* keyboard() const { return static_cast<DeviceKeyboard*>(widget()); }
    std::vector<std::pair<int, int>> caps() const { return keyboard()->capPositions(); }

    mutable QHash<quint32, QAccessible::Id> m_ids;
};

// A null result lets Qt go on to other factories, so other widgets keep their usual interfaces.
QAccessibleInterface* keyboardFactory(const QString& className, QObject* object) {
    if (className == QLatin1String("vantrel::ui::DeviceKeyboard") && object &&
        object->isWidgetType())
        return new AccessibleKeyboard(static_cast<DeviceKeyboard*>(object));
    return nullptr;
}

} // namespace

void installKeyboardAccessibility() {
    // The initialiser of a local static runs once, so later calls install nothing.
    static const bool installed = [] {
        QAccessible::installFactory(keyboardFactory);
        return true;
    }();
    Q_UNUSED(installed)
}

} // namespace vantrel::ui
