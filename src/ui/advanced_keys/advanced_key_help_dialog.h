#pragma once

// The help of one advanced key type, laid over the window: the type's title and a close button,
// how it works with its features and a tip, the demonstration (for SOCD one of four variants,
// chosen by buttons above it) and "I Understand". A click on the dimmed surround, on "×" or on
// the button closes it.

#include <QWidget>

#include <array>

class QGridLayout;
class QLabel;
class QPushButton;

namespace vantrel::ui {

struct UiContext;
class DemoView;

class AdvancedKeyHelpDialog : public QWidget {
    Q_OBJECT
public:
    // Covers `window` (a top-level widget) until closed; deletes itself when closed.
    AdvancedKeyHelpDialog(UiContext& context, const QString& type, QWidget* window);

    DemoView* demo() const { return m_demo; }
    QPushButton* closeButton() const { return m_close; }
    QPushButton* understandButton() const { return m_understand; }
    // SOCD only; null otherwise.
    QPushButton* variantButton(int mode) const { return m_variants[std::size_t(mode)]; }
    QWidget* panel() const { return m_panel; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    void fit();
    void chooseVariant(int mode);
    QString text(const QString& suffix) const;

    UiContext& m_context;
    QString m_type;
    QString m_prefix; // "messages.advancedKeyDialogDks"
    QWidget* m_panel;
    QGridLayout* m_body;
    QWidget* m_about;
    QWidget* m_video;
    DemoView* m_demo;
    QPushButton* m_close;
    QPushButton* m_understand;
    std::array<QPushButton*, 4> m_variants{};
};

} // namespace vantrel::ui
