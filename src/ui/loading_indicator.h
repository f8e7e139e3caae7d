#pragma once

// A veil over an area with a turning ring and a short text, shown while the keyboard is read.

#include <QWidget>

#include <functional>

class QLabel;
class QPushButton;

namespace vantrel::ui {

class Spinner : public QWidget {
    Q_OBJECT
public:
    explicit Spinner(QWidget* parent = nullptr);
    QSize sizeHint() const override { return {44, 44}; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void timerEvent(QTimerEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    int m_angle = 0;
    int m_timer = 0;
};

class LoadingIndicator : public QWidget {
    Q_OBJECT
public:
    // Covers `area` and follows its size.
    explicit LoadingIndicator(QWidget* area);

    // Shows `text`; a cancel and a detail shown before are withdrawn.
    void start(const QString& text);
    // A smaller line under the text (how far the work has come); empty hides it.
    void setDetail(const QString& detail);
    QString detail() const;
    // A button `text` under the text that ends the wait (`onCancel` runs, the veil goes).
    void offerCancel(const QString& text, std::function<void()> onCancel);
    void stop();
    QPushButton* cancelButton() const { return m_cancel; }
    bool isActive() const { return isVisible(); }
    QString text() const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QLabel* m_label;
    QLabel* m_detail;
    QPushButton* m_cancel;
    std::function<void()> m_onCancel;
};

} // namespace vantrel::ui
