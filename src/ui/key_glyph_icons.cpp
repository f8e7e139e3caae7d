#include "ui/key_glyph_icons.h"

#include <QFile>
#include <QHash>
#include <QIconEngine>
#include <QPainter>
#include <QPixmap>
#include <QSvgRenderer>
#include <algorithm>
#include <array>
#include <memory>
#include <string_view>
#include <utility>

namespace vantrel::ui {
namespace {

// The picture for gamepad glyphs the icon set has nothing specific for; such key caps add their
// label (see keyGlyphNeedsLabel).
constexpr std::string_view kGenericGamepadIcon = "device-gamepad-2";

struct GlyphIcon {
    std::string_view glyph; // the catalogue's glyph name
    std::string_view icon;  // file name under resources/icons/keys, without ".svg"
};

// Every glyph the catalogue hands out. The decorative lighting areas share the pictures of the
// main lighting: the key's tooltip names the area. Left-stick directions use arrows and
// right-stick directions chevrons so the two sticks differ on the keyboard drawing.
constexpr std::array kGlyphIcons{
    // Combinations and the cells of the keyboard drawing.
    GlyphIcon{"combine", "command"},
    GlyphIcon{"knob", "circle-dot"},
    GlyphIcon{"screen", "device-screen"},
    // Media.
    GlyphIcon{"brightness-up", "brightness-up"},
    GlyphIcon{"brightness-down", "brightness-down"},
    GlyphIcon{"next", "player-track-next"},
    GlyphIcon{"prev", "player-track-prev"},
    GlyphIcon{"stop", "player-stop"},
    GlyphIcon{"play", "player-play"},
    GlyphIcon{"mute", "volume-3"},
    GlyphIcon{"volume-up", "volume"},
    GlyphIcon{"volume-down", "volume-2"},
    GlyphIcon{"music", "music"},
    GlyphIcon{"mail", "mail"},
    GlyphIcon{"calculator", "calculator"},
    GlyphIcon{"computer", "device-desktop"},
    GlyphIcon{"browser", "world-www"},
    // Mouse: the plain click for the left button, the mouse showing both buttons for the right
    // one, the mouse with its wheel for the middle one.
    GlyphIcon{"m-free", "mouse-off"},
    GlyphIcon{"m-left", "click"},
    GlyphIcon{"m-right", "mouse-2"},
    GlyphIcon{"m-middle", "mouse"},
    GlyphIcon{"m-forward", "arrow-forward-up"},
    GlyphIcon{"m-back", "arrow-back-up"},
    GlyphIcon{"m-move-left", "arrow-move-left"},
    GlyphIcon{"m-move-right", "arrow-move-right"},
    GlyphIcon{"m-move-up", "arrow-move-up"},
    GlyphIcon{"m-move-down", "arrow-move-down"},
    GlyphIcon{"m-wheel-forward", "chevrons-up"},
    GlyphIcon{"m-wheel-back", "chevrons-down"},
    // Gamepad (Xbox layout).
    GlyphIcon{"default", kGenericGamepadIcon},
    GlyphIcon{"dpad-up", "square-chevron-up"},
    GlyphIcon{"dpad-down", "square-chevron-down"},
    GlyphIcon{"dpad-left", "square-chevron-left"},
    GlyphIcon{"dpad-right", "square-chevron-right"},
    GlyphIcon{"start", "circle-caret-right"},
    GlyphIcon{"select", "squares"},
    GlyphIcon{"menu", "menu-2"},
    GlyphIcon{"ls-press", "circle-letter-l"},
    GlyphIcon{"rs-press", "circle-letter-r"},
    GlyphIcon{"ls-up", "circle-arrow-up"},
    GlyphIcon{"ls-down", "circle-arrow-down"},
    GlyphIcon{"ls-left", "circle-arrow-left"},
    GlyphIcon{"ls-right", "circle-arrow-right"},
    GlyphIcon{"rs-up", "circle-chevron-up"},
    GlyphIcon{"rs-down", "circle-chevron-down"},
    GlyphIcon{"rs-left", "circle-chevron-left"},
    GlyphIcon{"rs-right", "circle-chevron-right"},
    GlyphIcon{"A", "circle-letter-a"},
    GlyphIcon{"B", "circle-letter-b"},
    GlyphIcon{"X", "circle-letter-x"},
    GlyphIcon{"Y", "circle-letter-y"},
    GlyphIcon{"LB", kGenericGamepadIcon},
    GlyphIcon{"RB", kGenericGamepadIcon},
    GlyphIcon{"LT", kGenericGamepadIcon},
    GlyphIcon{"RT", kGenericGamepadIcon},
    // Gamepad (classic layout): numbered buttons, axes and flight controls.
    GlyphIcon{"GP_1", "circle-number-1"},
    GlyphIcon{"GP_2", "circle-number-2"},
    GlyphIcon{"GP_3", "circle-number-3"},
    GlyphIcon{"GP_4", "circle-number-4"},
    GlyphIcon{"GP_5", "circle-number-5"},
    GlyphIcon{"GP_6", "circle-number-6"},
    GlyphIcon{"GP_7", "circle-number-7"},
    GlyphIcon{"GP_8", "circle-number-8"},
    GlyphIcon{"GP_9", "circle-number-9"},
    GlyphIcon{"GP_10", kGenericGamepadIcon},
    GlyphIcon{"GP_11", kGenericGamepadIcon},
    GlyphIcon{"GP_12", kGenericGamepadIcon},
    GlyphIcon{"GP_XL", kGenericGamepadIcon},
    GlyphIcon{"GP_XR", kGenericGamepadIcon},
    GlyphIcon{"GP_YU", kGenericGamepadIcon},
    GlyphIcon{"GP_YD", kGenericGamepadIcon},
    GlyphIcon{"GP_ZU", kGenericGamepadIcon},
    GlyphIcon{"GP_ZD", kGenericGamepadIcon},
    GlyphIcon{"GP_ZFR", kGenericGamepadIcon},
    GlyphIcon{"GP_ZRR", kGenericGamepadIcon},
    GlyphIcon{"GP_XFR", kGenericGamepadIcon},
    GlyphIcon{"GP_XRR", kGenericGamepadIcon},
    GlyphIcon{"GP_YFR", kGenericGamepadIcon},
    GlyphIcon{"GP_YRR", kGenericGamepadIcon},
    GlyphIcon{"GP_TH", kGenericGamepadIcon},
    GlyphIcon{"GP_E", kGenericGamepadIcon},
    GlyphIcon{"GP_A", kGenericGamepadIcon},
    GlyphIcon{"GP_R", kGenericGamepadIcon},
    GlyphIcon{"GP_T", kGenericGamepadIcon},
    GlyphIcon{"GP_DIR_UP", "square-chevron-up"},
    GlyphIcon{"GP_DIR_DOWN", "square-chevron-down"},
    GlyphIcon{"GP_DIR_LEFT", "square-chevron-left"},
    GlyphIcon{"GP_DIR_RIGHT", "square-chevron-right"},
    // Keyboard control.
    GlyphIcon{"reset", "restore"},
    GlyphIcon{"win", "brand-windows"},
    GlyphIcon{"mac", "brand-apple"},
    GlyphIcon{"calibrate", "magnet"},
    GlyphIcon{"config-1", "square-rounded-number-1"},
    GlyphIcon{"config-2", "square-rounded-number-2"},
    GlyphIcon{"config-3", "square-rounded-number-3"},
    GlyphIcon{"config-4", "square-rounded-number-4"},
    GlyphIcon{"lock-win", "lock"},
    // Lighting, main area and decorative areas 1 to 3.
    GlyphIcon{"light-mode", "sparkles"},
    GlyphIcon{"light-color", "palette"},
    GlyphIcon{"light-brightness-up", "sun-high"},
    GlyphIcon{"light-brightness-down", "sun-low"},
    GlyphIcon{"light-speed-up", "arrow-big-up-lines"},
    GlyphIcon{"light-speed-down", "arrow-big-down-lines"},
    GlyphIcon{"light-prev", "arrow-back"},
    GlyphIcon{"light-on-off", "bulb"},
    GlyphIcon{"light-direction", "arrows-exchange"},
    GlyphIcon{"deco1-mode", "sparkles"},
    GlyphIcon{"deco1-color", "palette"},
    GlyphIcon{"deco1-brightness-up", "sun-high"},
    GlyphIcon{"deco1-brightness-down", "sun-low"},
    GlyphIcon{"deco1-speed-up", "arrow-big-up-lines"},
    GlyphIcon{"deco1-speed-down", "arrow-big-down-lines"},
    GlyphIcon{"deco1-prev", "arrow-back"},
    GlyphIcon{"deco1-on-off", "bulb"},
    GlyphIcon{"deco1-direction", "arrows-exchange"},
    GlyphIcon{"deco2-mode", "sparkles"},
    GlyphIcon{"deco2-color", "palette"},
    GlyphIcon{"deco2-brightness-up", "sun-high"},
    GlyphIcon{"deco2-brightness-down", "sun-low"},
    GlyphIcon{"deco2-speed-up", "arrow-big-up-lines"},
    GlyphIcon{"deco2-speed-down", "arrow-big-down-lines"},
    GlyphIcon{"deco2-prev", "arrow-back"},
    GlyphIcon{"deco2-on-off", "bulb"},
    GlyphIcon{"deco2-direction", "arrows-exchange"},
    GlyphIcon{"deco3-mode", "sparkles"},
    GlyphIcon{"deco3-color", "palette"},
    GlyphIcon{"deco3-brightness-up", "sun-high"},
    GlyphIcon{"deco3-brightness-down", "sun-low"},
    GlyphIcon{"deco3-speed-up", "arrow-big-up-lines"},
    GlyphIcon{"deco3-speed-down", "arrow-big-down-lines"},
    GlyphIcon{"deco3-prev", "arrow-back"},
    GlyphIcon{"deco3-on-off", "bulb"},
    GlyphIcon{"deco3-direction", "arrows-exchange"},
    // Three-mode keyboards.
    GlyphIcon{"reset-data", "bluetooth-x"},
    GlyphIcon{"battery", "battery-3"},
};

// The icon set draws with "currentColor", which QSvgRenderer has no value for (it would draw
// black, invisible on the #292a2e key caps), so the colour is written into the SVG text before
// rendering: the light grey of the theme's text.
constexpr auto kSvgColourVariable = "currentColor";
constexpr auto kGlyphColour = "#e6e6e6";
constexpr qreal kDisabledOpacity = 0.4;

const GlyphIcon* findGlyph(const QString& glyph) {
    const QByteArray utf8 = glyph.toUtf8();
    const std::string_view name(utf8.constData(), std::size_t(utf8.size()));
    const auto* it = std::find_if(kGlyphIcons.begin(), kGlyphIcons.end(),
                                  [&](const GlyphIcon& entry) { return entry.glyph == name; });
    return it == kGlyphIcons.end() ? nullptr : &*it;
}

// Draws the recoloured SVG at whatever size is asked for, so key caps stay sharp as the
// interface scales.
class GlyphIconEngine : public QIconEngine {
public:
    explicit GlyphIconEngine(std::shared_ptr<QSvgRenderer> renderer)
        : m_renderer(std::move(renderer)) {}

    void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State) override {
        painter->save();
        if (mode == QIcon::Disabled)
            painter->setOpacity(painter->opacity() * kDisabledOpacity);
        m_renderer->render(painter, QRectF(rect));
        painter->restore();
    }

    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override {
        QPixmap pixmap(size);
        pixmap.fill(Qt::transparent);
        QPainter painter(&pixmap);
        paint(&painter, QRect(QPoint(), size), mode, state);
        return pixmap;
    }

    QIconEngine* clone() const override { return new GlyphIconEngine(m_renderer); }

private:
    std::shared_ptr<QSvgRenderer> m_renderer;
};

} // namespace

QString keyGlyphIconPath(const QString& glyph) {
    const GlyphIcon* entry = findGlyph(glyph);
    if (!entry)
        return {};
    return QStringLiteral(":/icons/keys/%1.svg")
        .arg(QLatin1String(entry->icon.data(), qsizetype(entry->icon.size())));
}

QByteArray keyGlyphSvg(const QString& glyph) {
    const QString path = keyGlyphIconPath(glyph);
    if (path.isEmpty())
        return {};
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return file.readAll().replace(kSvgColourVariable, kGlyphColour);
}

QIcon keyGlyphIcon(const QString& glyph) {
    // Key caps ask for the same few pictures on every repaint.
    static QHash<QString, QIcon> cache;
    if (const auto it = cache.constFind(glyph); it != cache.constEnd())
        return *it;
    const QByteArray svg = keyGlyphSvg(glyph);
    if (svg.isEmpty())
        return {};
    auto renderer = std::make_shared<QSvgRenderer>(svg);
    renderer->setAspectRatioMode(Qt::KeepAspectRatio);
    QIcon icon(new GlyphIconEngine(std::move(renderer)));
    cache.insert(glyph, icon);
    return icon;
}

bool keyGlyphNeedsLabel(const QString& glyph) {
    const GlyphIcon* entry = findGlyph(glyph);
    return entry && entry->icon == kGenericGamepadIcon;
}

} // namespace vantrel::ui
