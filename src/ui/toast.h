#pragma once

// Short notices over the window: success, warning, error and information, stacked at the top
// centre, each closing by itself unless it is the lasting kind (loading notices).

#include "protocol/error.h"

#include <QFrame>
#include <QList>
#include <QPointer>
#include <QString>

#include <exception>

#include <optional>

class QLabel;

namespace vantrel::ui {

enum class ToastKind { Success, Warning, Error, Info };

// The toast a failed flow shows, by the failure's kind: none for a cancelled flow (its owner
// stopped it on purpose), an error toast for every other failure.
std::optional<ToastKind> toastKindForFailure(ErrorKind kind);

class Toast : public QFrame {
    Q_OBJECT
public:
    Toast(ToastKind kind, const QString& text, QWidget* parent);
    ToastKind kind() const { return m_kind; }
    QString text() const;

signals:
    void closed();

public slots:
    void dismiss();

private:
    ToastKind m_kind;
    QLabel* m_label;
};

class ToastHost : public QObject {
    Q_OBJECT
public:
    static constexpr int kDefaultDurationMs = 3000;
    // Toasts are laid over `area` and follow its size.
    explicit ToastHost(QWidget* area);

    // A duration of 0 keeps the toast until dismiss() is called on it.
    Toast* show(ToastKind kind, const QString& text, int durationMs = kDefaultDurationMs);
    Toast* lasting(ToastKind kind, const QString& text) { return show(kind, text, 0); }
    // Kind by name as the stores report it ("success", "warning", "error", "info").
    Toast* show(const QString& kind, const QString& text);
    // The toast of a failure (see toastKindForFailure); nullptr when it shows none.
    Toast* showFailure(ErrorKind kind, const QString& text);
    // The same for a caught failure: its kind and its text.
    Toast* showFailure(const std::exception_ptr& failure);

    // The toasts showing now, oldest first.
    QList<Toast*> visibleToasts() const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void relayout();

    QWidget* m_area;
    QList<QPointer<Toast>> m_toasts;
};

} // namespace vantrel::ui
