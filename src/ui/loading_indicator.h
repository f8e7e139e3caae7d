#pragma once

// A veil over an area with a turning ring and a short text, shown while the keyboard is read.

#include <QWidget>

class QLabel;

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

    void start(const QString& text);
    void stop();
    bool isActive() const { return isVisible(); }
    QString text() const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QLabel* m_label;
};

} // namespace vantrel::ui
