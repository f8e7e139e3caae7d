/*
 * Scales a style sheet to the root text size and draws SVG resources as icons or pixmaps. The
 * sheet is read once from the resources; each request then replaces its "spx" sizes with whole
 * pixels, and the result is set on a window.
 */
#include "ui/theme.h"

#include <QFile>
#include <QPainter>
#include <QRegularExpression>
#include <QSvgRenderer>
#include <QWidget>

#include <cmath>

namespace vantrel::ui {

namespace {
constexpr double kDesignRootFontSize = 16.0;

QString rawStyleSheet() {
    QFile file(QStringLiteral(":/theme/dark.qss"));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(file.readAll());
}
} // namespace

QString themeStyleSheet(double rootFontSize) {
    static const QString raw = rawStyleSheet();
    static const QRegularExpression designSize(QStringLiteral("(\\d+)spx"));
    const double factor = rootFontSize / kDesignRootFontSize;
    QString sheet;
    qsizetype last = 0;
    auto it = designSize.globalMatch(raw);
    while (it.hasNext()) {
        const auto match = it.next();
        sheet += raw.mid(last, match.capturedStart() - last);
        // At a root size of 20 the factor is 1.25, so "13spx" gives 16.25 and becomes "16px". The
        // floor of 1 keeps thin lines from rounding away.
        const int pixels = std::max(1, int(std::lround(match.captured(1).toDouble() * factor)));
        sheet += QString::number(pixels) + QStringLiteral("px");
        last = match.capturedEnd();
    }
    sheet += raw.mid(last);
    return sheet;
}

void applyTheme(QWidget& window, double rootFontSize) {
    window.setStyleSheet(themeStyleSheet(rootFontSize));
}

QString iconPath(const QString& name) {
    return QStringLiteral(":/icons/%1.svg").arg(name);
}

QPixmap renderSvg(const QString& path, QSize size, qreal pixelRatio) {
    // The pixmap is sized in device pixels: 46 by 20 at ratio 1.5 gives 69 by 30. Setting the
    // ratio before the painter starts lets the drawing below use logical units.
    QPixmap pixmap(size * pixelRatio);
    pixmap.fill(Qt::transparent);
    pixmap.setDevicePixelRatio(pixelRatio);
    QSvgRenderer renderer(path);
    QPainter painter(&pixmap);
    renderer.render(&painter, QRectF(QPointF(0, 0), QSizeF(size)));
    return pixmap;
}

QIcon themeIcon(const QString& name) {
    return QIcon(iconPath(name));
}

} // namespace vantrel::ui
