#include "features/keys/key_catalogue.h"
#include "ui/key_glyph_icons.h"

#include <QColor>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QSet>
#include <QSvgRenderer>
#include <gtest/gtest.h>

namespace vantrel::ui {
namespace {

constexpr int kProbeSize = 48;

// Whether the picture has visible pixels, all of them light enough to read on a dark key cap.
bool drawsLight(const QIcon& icon) {
    const QImage image = icon.pixmap(kProbeSize, kProbeSize).toImage();
    int visible = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QColor colour = image.pixelColor(x, y);
            if (colour.alpha() < 128)
                continue;
            if (colour.lightness() < 180)
                return false;
            ++visible;
        }
    return visible > 0;
}

TEST(KeyGlyphIcons, EveryCatalogueGlyphHasALightPicture) {
    const QStringList glyphs = keys::allGlyphNames();
    ASSERT_FALSE(glyphs.isEmpty());
    for (const QString& glyph : glyphs) {
        SCOPED_TRACE(glyph.toStdString());
        const QString path = keyGlyphIconPath(glyph);
        ASSERT_TRUE(path.startsWith(QLatin1String(":/icons/keys/")));
        ASSERT_TRUE(QFile::exists(path));

        const QByteArray svg = keyGlyphSvg(glyph);
        EXPECT_FALSE(svg.contains("currentColor"));
        QSvgRenderer renderer(svg);
        EXPECT_TRUE(renderer.isValid());

        const QIcon icon = keyGlyphIcon(glyph);
        ASSERT_FALSE(icon.isNull());
        EXPECT_TRUE(drawsLight(icon));
    }
}

// Only pictures a glyph uses are shipped.
TEST(KeyGlyphIcons, EveryShippedPictureIsUsed) {
    QSet<QString> used;
    for (const QString& glyph : keys::allGlyphNames())
        used.insert(keyGlyphIconPath(glyph));
    const QDir dir(QStringLiteral(":/icons/keys"));
    const QStringList files = dir.entryList({QStringLiteral("*.svg")}, QDir::Files);
    ASSERT_FALSE(files.isEmpty());
    for (const QString& file : files)
        EXPECT_TRUE(used.contains(dir.filePath(file))) << file.toStdString();
}

TEST(KeyGlyphIcons, UnknownGlyphAndGenericPictures) {
    EXPECT_TRUE(keyGlyphIconPath(QStringLiteral("no-such-glyph")).isEmpty());
    EXPECT_TRUE(keyGlyphSvg(QStringLiteral("no-such-glyph")).isEmpty());
    EXPECT_TRUE(keyGlyphIcon(QStringLiteral("no-such-glyph")).isNull());
    EXPECT_FALSE(keyGlyphNeedsLabel(QStringLiteral("no-such-glyph")));

    // Buttons sharing the generic gamepad picture need their label; named ones do not.
    EXPECT_TRUE(keyGlyphNeedsLabel(QStringLiteral("LB")));
    EXPECT_TRUE(keyGlyphNeedsLabel(QStringLiteral("GP_10")));
    EXPECT_FALSE(keyGlyphNeedsLabel(QStringLiteral("A")));
    EXPECT_FALSE(keyGlyphNeedsLabel(QStringLiteral("play")));
    // Glyph names are case-sensitive: the gamepad's "A" is not a picture of "a".
    EXPECT_TRUE(keyGlyphIconPath(QStringLiteral("a")).isEmpty());
}

} // namespace
} // namespace vantrel::ui
