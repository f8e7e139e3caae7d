#include "ui/custom_key/palette_key.h"

#include "features/keys/key_catalogue.h"
#include "features/keys/key_presentation.h"
#include "ui/key_glyph_icons.h"
#include "ui/keyboard/key_drag.h"

#include <QApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>

namespace vantrel::ui {

namespace {
constexpr int kGlyphSize = 22;
constexpr int kLabelPixelSize = 11;
} // namespace

PaletteKey::PaletteKey(keys::KeyCode code, bool pickable, QWidget* parent)
    : QPushButton(parent), m_code(code), m_pickable(pickable) {
    setObjectName(QStringLiteral("paletteKey"));
    setCheckable(true);
    setFocusPolicy(Qt::NoFocus);
    QFont small = font();
    small.setPixelSize(kLabelPixelSize);
    setFont(small);
    if (!pickable)
        setEnabled(false);
    showFace(false);
}

void PaletteKey::showFace(bool plainText) {
    setIcon({});
    setText({});
    if (!plainText && keys::isIconKind(keys::kindOf(m_code))) {
        const QString glyph = keys::glyphName(m_code);
        if (!glyph.isEmpty()) {
            setIcon(keyGlyphIcon(glyph));
            setIconSize({kGlyphSize, kGlyphSize});
        }
        return;
    }
    setText(keys::keyLabel(m_code));
}

void PaletteKey::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton && m_pickable) {
        m_pressPoint = event->position().toPoint();
        emit picked(m_code);
    }
    event->accept();
}

void PaletteKey::mouseMoveEvent(QMouseEvent* event) {
    if (!m_pickable || !m_pressPoint || !(event->buttons() & Qt::LeftButton))
        return;
    if ((event->position().toPoint() - *m_pressPoint).manhattanLength() <
        QApplication::startDragDistance())
        return;
    m_pressPoint.reset();
    dragKeyCode(this, m_code, grab(), event->position().toPoint());
}

void highlightPaletteKeys(QWidget* root, std::optional<int> code) {
    for (auto* key : root->findChildren<PaletteKey*>())
        key->setChecked(code && key->isPickable() && key->code() == *code);
}

void PaletteKey::setDesignSize(QSize size) {
    m_designSize = size;
    setFixedSize(qRound(size.width() * s_scale), qRound(size.height() * s_scale));
}

void PaletteKey::setScale(double factor) { s_scale = factor; }

void PaletteKey::rescaleAll(QWidget& root) {
    for (auto* key : root.findChildren<PaletteKey*>())
        if (key->m_designSize.isValid())
            key->setDesignSize(key->m_designSize);
}

} // namespace vantrel::ui
