/*
 * Shows one key code as a button and turns mouse and keyboard input into `picked` and `activated`.
 * A press picks at once; the following release activates, unless the pointer moved far enough in
 * between to start a drag, which m_pressPoint keeps track of. Every size comes from applySize(),
 * which multiplies the design size by the scale shared by all keys and by the key's own fit. The
 * checked state serves only as the highlight and is set from outside by highlightPaletteKeys().
 */
#include "ui/custom_key/palette_key.h"

#include "features/keys/key_catalogue.h"
#include "features/keys/key_presentation.h"
#include "ui/key_glyph_icons.h"
#include "ui/keyboard/key_drag.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>

#include <algorithm>
#include <cmath>

namespace vantrel::ui {

namespace {
constexpr int kGlyphSize = 22;
constexpr int kLabelPixelSize = 11;
constexpr int kSmallestLabelPixels = 7;
constexpr int kLabelPadding = 6;
} // namespace

// The face is drawn before a design size is known; applySize() then leaves the widget's size alone
// until setDesignSize() supplies one. The accessible name falls back to the glyph's name for codes
// without a label.
PaletteKey::PaletteKey(keys::KeyCode code, bool pickable, QWidget* parent)
    : QPushButton(parent), m_code(code), m_pickable(pickable) {
    setObjectName(QStringLiteral("paletteKey"));
    setCheckable(true);
    setFocusPolicy(pickable ? Qt::StrongFocus : Qt::NoFocus);
    if (!pickable)
        setEnabled(false);
    showFace(false);
    const QString label = keys::keyLabel(code);
    setAccessibleName(QStringLiteral("%1, code %2")
                          .arg(label.isEmpty() ? keys::glyphName(code) : label)
                          .arg(code));
}

// An icon kind whose glyph name is empty stays blank, since the label is used only for other kinds
// or when plain text is asked for.
void PaletteKey::showFace(bool plainText) {
    setIcon({});
    setText({});
    m_label.clear();
    if (!plainText && keys::isIconKind(keys::kindOf(m_code))) {
        const QString glyph = keys::glyphName(m_code);
        if (!glyph.isEmpty()) {
            setIcon(keyGlyphIcon(glyph));
            // The icon size is set only while an icon is present, so it has to be applied again
            // after setIcon().
            applySize();
        }
        return;
    }
    m_label = keys::keyLabel(m_code);
    applyLabel();
}

void PaletteKey::applyLabel() {
    if (m_label.isEmpty()) {
        setText({});
        return;
    }
    // A label wider than a small key breaks at its spaces ("Num Lock").
    QFont probe = font();
    // m_fontPixels is 0 until applySize() has run, and QFont does not accept a pixel size of 0. At
    // a width of 40 a label has 34 pixels; a wider "Num Lock" gets two lines. m_label keeps the
    // unbroken text, so a later, larger size can join it again.
    probe.setPixelSize(std::max(1, m_fontPixels));
    const bool fits = QFontMetrics(probe).horizontalAdvance(m_label) <= width() - kLabelPadding;
    setText(fits ? m_label : QString(m_label).replace(QLatin1Char(' '), QLatin1Char('\n')));
}

// QPushButton's own handler is not called, so a click never toggles the checked state that serves
// as the highlight.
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
    // Forgetting the press before the drag starts keeps later moves from starting a second drag
    // and the release from activating the key.
    m_pressPoint.reset();
    dragKeyCode(this, m_code, grab(), event->position().toPoint());
}

void PaletteKey::mouseReleaseEvent(QMouseEvent* event) {
    // A press that did not become a drag is a click.
    if (event->button() == Qt::LeftButton && m_pressPoint) {
        m_pressPoint.reset();
        emit activated(m_code);
    }
    event->accept();
}

// Centres are compared in window coordinates. Returns null when no focusable, visible key lies in
// that direction, as in the top row when going up.
PaletteKey* PaletteKey::nearestInRow(bool above) const {
    // Among the keys of this palette in the nearest row above or below, the one closest across.
    const QPoint from = mapTo(window(), rect().center());
    PaletteKey* best = nullptr;
    int bestRows = 0;
    int bestAcross = 0;
    for (PaletteKey* other : parentWidget()->findChildren<PaletteKey*>()) {
        if (other == this || !other->isVisible() || other->focusPolicy() == Qt::NoFocus)
            continue;
        const QPoint to = other->mapTo(window(), other->rect().center());
        const int rows = above ? from.y() - to.y() : to.y() - from.y();
        if (rows < height() / 2)
            continue;
        const int across = std::abs(to.x() - from.x());
        // Rows count as the same within half a key height. With a height of 40 and a best key 88
        // away, one at 44 wins however far across it is, because 44 < 68; between two keys at 44
        // the smaller sideways distance decides.
        if (!best || rows < bestRows - height() / 2 ||
            (std::abs(rows - bestRows) <= height() / 2 && across < bestAcross)) {
            best = other;
            bestRows = rows;
            bestAcross = across;
        }
    }
    return best;
}

void PaletteKey::keyPressEvent(QKeyEvent* event) {
    const int key = event->key();
    if (key == Qt::Key_Up || key == Qt::Key_Down) {
        // Up and Down go to the row above or below, as they do on a keyboard.
        if (PaletteKey* next = nearestInRow(key == Qt::Key_Up))
            next->setFocus(Qt::TabFocusReason);
        // The arrow is consumed even when there is no next row, so the focus stays here instead of
        // moving by Qt's default handling.
        event->accept();
        return;
    }
    if (!m_pickable || (key != Qt::Key_Return && key != Qt::Key_Enter && key != Qt::Key_Space)) {
        QPushButton::keyPressEvent(event);
        return;
    }
    event->accept();
    // The same order as with the mouse, so a receiver of `activated` has already been told of the
    // pick.
    emit picked(m_code);
    emit activated(m_code);
}

// Every pickable key with the code is marked, even if several share it; all others are unmarked.
void highlightPaletteKeys(QWidget* root, std::optional<int> code) {
    for (auto* key : root->findChildren<PaletteKey*>())
        key->setChecked(code && key->isPickable() && key->code() == *code);
}

void PaletteKey::setDesignSize(QSize size) {
    m_designSize = size;
    applySize();
}

void PaletteKey::setFit(double fit) {
    if (qFuzzyCompare(fit, m_fit))
        return;
    m_fit = fit;
    applySize();
}

// With a factor of 0.5 the label would be 6 pixels and the glyph 11; the lower limits raise them
// to 7 and 12. The style sheet is replaced only when the font size changes, as setting one makes
// Qt restyle the widget. The label comes last because its line break depends on the new width.
void PaletteKey::applySize() {
    const double factor = s_scale * m_fit;
    if (m_designSize.isValid())
        setFixedSize(qRound(m_designSize.width() * factor), qRound(m_designSize.height() * factor));
    const int pixels = std::max(kSmallestLabelPixels, int(std::lround(kLabelPixelSize * factor)));
    if (pixels != m_fontPixels) {
        m_fontPixels = pixels;
        setStyleSheet(QStringLiteral("font-size: %1px;").arg(pixels));
    }
    const int glyph = std::max(12, int(std::lround(kGlyphSize * factor)));
    if (!icon().isNull())
        setIconSize({glyph, glyph});
    applyLabel();
}

// Stores the factor only; existing keys keep their size until rescaleAll() or another call of
// applySize().
void PaletteKey::setScale(double factor) {
    s_scale = factor;
}

void PaletteKey::rescaleAll(QWidget& root) {
    for (auto* key : root.findChildren<PaletteKey*>())
        key->applySize();
}

} // namespace vantrel::ui
