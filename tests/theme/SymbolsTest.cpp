/*
 * Keeps the symbol table in step with the icon font. A symbol's name is looked up to give a 16-bit
 * codepoint, which is the character drawn in that font. The tests check the lookup itself, then
 * each entry's icon name against the codepoint list of the installed font package, and last that
 * the carried font file has a drawable glyph for it. The second test reads a system file, so it
 * fails where that package is not installed.
 */
#include "screens/Symbols.h"
#include "shell/Fonts.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QFontDatabase>
#include <QPainterPath>
#include <QRawFont>
#include <QRegularExpression>

#include <algorithm>
#include <set>

using namespace veltrano;

namespace {

// Every symbol the screens and the ride displays draw. The Apple sign-in
// button's "apple.logo" is left out: that sign-in is not offered here.
const char* const kUsedSymbols[] = {
    "antenna.radiowaves.left.and.right", "antenna.radiowaves.left.and.right.slash", "arrow.clockwise.circle.fill",
    "arrow.down.circle.fill", "arrow.down.to.line", "arrow.triangle.2.circlepath", "arrow.up.circle.fill",
    "arrow.up.forward.circle.fill", "arrow.up.to.line", "battery.0percent", "battery.100percent",
    "battery.100percent.bolt", "battery.25percent", "battery.50percent", "battery.75percent", "bicycle", "bolt.fill",
    "calendar.badge.checkmark", "checkmark.circle.fill", "checkmark.icloud.fill", "chevron.left", "chevron.right",
    "chevron.up.chevron.down", "circle.fill", "clock", "doc.text.fill", "exclamationmark.circle.fill",
    "exclamationmark.triangle.fill", "flame", "flame.fill", "forward.end.fill", "gauge.with.dots.needle.67percent",
    "heart.fill", "icloud.and.arrow.up.fill", "icloud.slash.fill", "internaldrive.fill", "macwindow",
    "magnifyingglass", "minus", "moon", "moon.fill", "pause.circle.fill", "pause.fill",
    "person.crop.circle.badge.exclamationmark.fill", "person.fill", "pin", "pin.fill", "play.fill", "plus",
    "plus.circle.fill", "questionmark.circle.fill", "quote.bubble.fill", "rectangle.bottomthird.inset.filled",
    "return", "scope", "stop.fill", "target", "wind", "xmark", "xmark.circle.fill",
};

TEST(Symbols, EveryUsedSymbolMapsAndUnknownNamesDoNot)
{
    for (const char* name : kUsedSymbols)
        EXPECT_TRUE(Symbols::codepoint(QString::fromLatin1(name))) << name;
    EXPECT_EQ(Symbols::codepoint(u"heart.fill"), u'\xE87D');
    EXPECT_EQ(Symbols::codepoint(u"arrow.triangle.2.circlepath"), u'\xE627');
    EXPECT_EQ(Symbols::codepoint(u"return"), u'\xE31B');
    EXPECT_EQ(Symbols::glyph(u"return"), QString(QChar(0xE31B)));
    // A name must match exactly: "heart" is only the start of a listed name, "heart.fill." has one
    // character too many and "Heart.fill" differs in case alone. A lookup that returned the
    // nearest entry would fail here.
    for (const char16_t* unknown : {u"", u"heart", u"heart.fill.", u"Heart.fill", u"zzz"}) {
        EXPECT_FALSE(Symbols::codepoint(unknown)) << QString::fromUtf16(unknown).toStdString();
        EXPECT_TRUE(Symbols::glyph(unknown).isEmpty());
    }
}

TEST(Symbols, TheTableIsSortedAndEachCodepointIsItsIconsInThePackagesList)
{
    const auto all = Symbols::all();
    EXPECT_TRUE(std::is_sorted(all.begin(), all.end(), [](const auto& a, const auto& b) {
        return QLatin1StringView(a.name) < QLatin1StringView(b.name);
    }));
    // is_sorted accepts equal neighbours, so a name entered twice would pass the check above; the
    // set refuses the second insertion.
    std::set<QString> names;
    for (const auto& s : all)
        EXPECT_TRUE(names.insert(QLatin1StringView(s.name)).second) << s.name;

    // The icon font's package lists every icon's name and codepoint.
    QFile list(QStringLiteral("/usr/share/fonts-material-design-icons-iconfont/scss/_variables.scss"));
    ASSERT_TRUE(list.open(QIODevice::ReadOnly)) << "install fonts-material-design-icons-iconfont";
    const QString text = QString::fromUtf8(list.readAll());
    std::map<QString, uint> codepoints;
    // Matches a quoted icon name, a colon and a lower-case hexadecimal number, with any white
    // space before the number.
    static const QRegularExpression entry(QStringLiteral("\"([a-z0-9_]+)\":\\s*([0-9a-f]+)"));
    for (auto it = entry.globalMatch(text); it.hasNext();) {
        const auto m = it.next();
        // The number has no 0x prefix, so the base is given: "e31b" becomes 0xE31B. If a name is
        // listed twice, the later codepoint stays.
        codepoints[m.captured(1)] = m.captured(2).toUInt(nullptr, 16);
    }
    // If the package changed its file format, the expression would match little or nothing. This
    // stops the test there, before every icon is reported as unknown.
    ASSERT_GT(codepoints.size(), 1000u);
    for (const auto& s : all) {
        const auto found = codepoints.find(QLatin1StringView(s.icon));
        // Has to end the test on failure, since the next line reads through the iterator.
        ASSERT_NE(found, codepoints.end()) << s.icon;
        EXPECT_EQ(found->second, uint(s.codepoint)) << s.name << " " << s.icon;
    }
}

TEST(Symbols, TheCarriedIconFontHasEveryGlyph)
{
    ASSERT_TRUE(Fonts::load());
    QFile file(QStringLiteral(":/fonts/MaterialIcons-Regular.ttf"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // Built straight from the file's bytes, not through the font database, so no other installed
    // font can stand in for a missing glyph.
    const QRawFont font(file.readAll(), 24);
    ASSERT_TRUE(font.isValid());
    for (const auto& s : Symbols::all()) {
        EXPECT_TRUE(font.supportsCharacter(QChar(s.codepoint))) << s.name;
        const QList<quint32> glyphs = font.glyphIndexesForString(QString(QChar(s.codepoint)));
        ASSERT_EQ(glyphs.size(), 1);
        // Glyph 0 is what a font shows for characters it lacks, so an index alone does not prove
        // the icon is there.
        EXPECT_NE(glyphs[0], 0u) << s.name;
        // A character can also map to a glyph without an outline, which would draw as a blank.
        EXPECT_FALSE(font.pathForGlyph(glyphs[0]).isEmpty()) << s.name;
    }
    // Unlike the checks above, this one depends on Fonts::load, which has to register the family
    // under this name for widgets to find it.
    EXPECT_TRUE(QFontDatabase::families().contains(QStringLiteral("Material Icons")));
}

} // namespace
