#include "shell/Fonts.h"

#include "screens/Theme.h"

#include <QFontDatabase>
#include <QStringList>

namespace veltrano::Fonts {

namespace {

const QString kTextFamily = QStringLiteral("Inter");
const QString kSymbolFamily = QStringLiteral("Material Icons");

// Whether text() and symbol() leave the registering to the next load().
bool later = false;

bool loadAll()
{
    bool all = true;
    for (const char* file : {":/fonts/Inter-Regular.otf", ":/fonts/Inter-Medium.otf", ":/fonts/Inter-SemiBold.otf",
                             ":/fonts/Inter-Bold.otf", ":/fonts/MaterialIcons-Regular.ttf"})
        all = QFontDatabase::addApplicationFont(QString::fromLatin1(file)) >= 0 && all;
    return all;
}

} // namespace

bool load()
{
    later = false;
    static const bool loaded = loadAll();
    return loaded;
}

void loadLater() { later = true; }

QFont text(double points, QFont::Weight weight)
{
    if (!later)
        load();
    QFont font(kTextFamily);
    font.setPointSizeF(Theme::fontPointSize(points));
    font.setWeight(weight);
    return font;
}

QFont symbol(double points)
{
    if (!later)
        load();
    QFont font(kSymbolFamily);
    font.setPointSizeF(Theme::fontPointSize(points));
    // Icon fonts draw ligatures from names too; the map uses codepoints only.
    font.setStyleStrategy(QFont::NoFontMerging);
    return font;
}

} // namespace veltrano::Fonts
