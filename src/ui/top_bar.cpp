/*
 * Builds the product mark as a widget holding a picture and a name label side by side, owned by
 * the given parent.
 */
#include "ui/top_bar.h"

#include "ui/theme.h"

#include <QHBoxLayout>
#include <QLabel>

namespace vantrel::ui {

namespace {
constexpr int kLogoWidth = 46;
constexpr int kLogoHeight = 20;

} // namespace

QWidget* makeLogo(QWidget* parent) {
    auto* logo = new QWidget(parent);
    auto* layout = new QHBoxLayout(logo);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(10);
    auto* picture = new QLabel(logo);
    // At a pixel ratio of 2 the pixmap holds 92 by 40 device pixels but still takes 46 by 20 in
    // the layout.
    picture->setPixmap(renderSvg(QString::fromLatin1(kProductPicture),
                                 QSize(kLogoWidth, kLogoHeight), logo->devicePixelRatioF()));
    auto* name = new QLabel(QStringLiteral("VANTREL"), logo);
    name->setObjectName(QStringLiteral("logoText"));
    layout->addWidget(picture);
    layout->addWidget(name);
    return logo;
}

} // namespace vantrel::ui
