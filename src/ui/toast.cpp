/*
 * Shows short notices stacked over a widget and takes them away again. The host creates each toast
 * as a child of its area and lists it in order of creation. Timers and callers both end a toast
 * through dismiss(), whose closed signal removes it from the list and lets the rest move up. The
 * host also filters the area's events, so a resize lays the stack out again.
 */
#include "ui/toast.h"

#include <QEvent>
#include <QGraphicsDropShadowEffect>
#include <QHBoxLayout>
#include <QLabel>
#include <QStyle>
#include <QTimer>

namespace vantrel::ui {

namespace {
constexpr int kTopMargin = 16;
constexpr int kGap = 8;
constexpr int kMaxWidth = 460;

const char* kindName(ToastKind kind) {
    switch (kind) {
    case ToastKind::Success:
        return "success";
    case ToastKind::Warning:
        return "warning";
    case ToastKind::Error:
        return "error";
    case ToastKind::Info:
        break;
    }
    return "info";
}

const char* kindMark(ToastKind kind) {
    switch (kind) {
    case ToastKind::Success:
        return "✔";
    case ToastKind::Warning:
        return "!";
    case ToastKind::Error:
        return "✖";
    case ToastKind::Info:
        break;
    }
    return "i";
}

const char* kindColour(ToastKind kind) {
    switch (kind) {
    case ToastKind::Success:
        return "#4cd08a";
    case ToastKind::Warning:
        return "#f2b544";
    case ToastKind::Error:
        return "#ef6b6b";
    case ToastKind::Info:
        break;
    }
    return "#5aa9ff";
}
} // namespace

Toast::Toast(ToastKind kind, const QString& text, QWidget* parent) : QFrame(parent), m_kind(kind) {
    setObjectName(QStringLiteral("toast"));
    setProperty("kind", QString::fromLatin1(kindName(kind)));
    setAttribute(Qt::WA_StyledBackground);
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(14, 10, 16, 10);
    layout->setSpacing(10);
    auto* mark = new QLabel(QString::fromUtf8(kindMark(kind)), this);
    mark->setStyleSheet(QStringLiteral("color: %1; font-weight: 700; font-size: 15px;")
                            .arg(QLatin1String(kindColour(kind))));
    m_label = new QLabel(text, this);
    m_label->setObjectName(QStringLiteral("toastText"));
    m_label->setWordWrap(true);
    layout->addWidget(mark);
    layout->addWidget(m_label, 1);
    auto* shadow = new QGraphicsDropShadowEffect(this);
    shadow->setBlurRadius(18);
    shadow->setOffset(0, 3);
    shadow->setColor(QColor(0, 0, 0, 140));
    setGraphicsEffect(shadow);
}

QString Toast::text() const {
    return m_label->text();
}

// Deletion is deferred to the event loop, so slots running on closed() can still use the toast. A
// second call before then is harmless to the host, since the toast has already left its list.
void Toast::dismiss() {
    hide();
    emit closed();
    deleteLater();
}

ToastHost::ToastHost(QWidget* area) : QObject(area), m_area(area) {
    area->installEventFilter(this);
}

Toast* ToastHost::show(ToastKind kind, const QString& text, int durationMs) {
    auto* toast = new Toast(kind, text, m_area);
    m_toasts.append(toast);
    connect(toast, &Toast::closed, this, [this, toast] {
        m_toasts.removeAll(toast);
        relayout();
    });
    // The toast is the timer's context object, so a toast deleted early takes its pending call
    // with it.
    if (durationMs > 0)
        QTimer::singleShot(durationMs, toast, &Toast::dismiss);
    // This must come before relayout(), which skips toasts that are not visible.
    toast->show();
    toast->raise();
    relayout();
    return toast;
}

// A name that matches none of the three falls back to Info.
Toast* ToastHost::show(const QString& kind, const QString& text) {
    ToastKind k = ToastKind::Info;
    if (kind == QLatin1String("success"))
        k = ToastKind::Success;
    else if (kind == QLatin1String("warning"))
        k = ToastKind::Warning;
    else if (kind == QLatin1String("error"))
        k = ToastKind::Error;
    return show(k, text);
}

std::optional<ToastKind> toastKindForFailure(ErrorKind kind) {
    if (kind == ErrorKind::Cancelled)
        return std::nullopt;
    return ToastKind::Error;
}

// A cancelled flow yields no kind and so a null pointer, which callers must expect.
Toast* ToastHost::showFailure(ErrorKind kind, const QString& text) {
    const auto toast = toastKindForFailure(kind);
    return toast ? show(*toast, text) : nullptr;
}

Toast* ToastHost::showFailure(const std::exception_ptr& failure) {
    return showFailure(errorKindOf(failure), QString::fromStdString(failureTextOf(failure)));
}

QList<Toast*> ToastHost::visibleToasts() const {
    QList<Toast*> list;
    for (const auto& toast : m_toasts)
        if (toast && toast->isVisible())
            list.append(toast);
    return list;
}

bool ToastHost::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_area && event->type() == QEvent::Resize)
        relayout();
    return QObject::eventFilter(watched, event);
}

void ToastHost::relayout() {
    int y = kTopMargin;
    // The stack keeps 16 pixels free on either side of a narrow area: 400 wide gives toasts of 368
    // at x 16, while 1000 wide gives the full 460 at x 270.
    const int width = std::min(kMaxWidth, m_area->width() - 32);
    for (const auto& toast : m_toasts) {
        if (!toast || !toast->isVisible())
            continue;
        // The width is fixed first, so that adjustSize() finds the height of the text wrapped to
        // that width.
        toast->setFixedWidth(width);
        toast->adjustSize();
        toast->move((m_area->width() - width) / 2, y);
        toast->raise();
        // A toast 40 high at the top margin of 16 puts the next one at 64.
        y += toast->height() + kGap;
    }
}

} // namespace vantrel::ui
