// The strip's corner says the ride keys in the app's own font at the corner's
// laid-out width: however the keys end up bound, it reads from its start and
// leaves out whole items, never cutting one.

#include "screens/ride/RideSamples.h"
#include "screens/strip/StripRight.h"
#include "screens/strip/StripSource.h"
#include "screens/strip/StripView.h"
#include "shell/Fonts.h"

#include <gtest/gtest.h>

#include <QFontMetricsF>

using namespace veltrano;
using RideSamples::KeyBinding;

TEST(StripKeyHints, FitTheCornerFromItsStart)
{
    ASSERT_TRUE(Fonts::load());
    struct Case {
        KeyBinding binding;
        const char* expected;
    };
    const Case cases[] = {
        {KeyBinding::ctrlAlt, "Ctrl+Alt + Space · ↑↓ · → · E · 1 2 3"},
        {KeyBinding::arrowsOnSuper, "Ctrl+Alt + Space · E · 1 2 3 · Ctrl+Alt+Super + ↑↓ · →"},
        {KeyBinding::ctrlAltSuper, "Ctrl+Alt+Super + Space · ↑↓ · → · E · 1 2 3"},
        // The desktop's own words are longer: the views and ERG give way.
        {KeyBinding::desktopWords, "Shift+F5 · Ctrl+Alt+Up / Ctrl+Alt+Down · Ctrl+Alt+Right"},
    };
    const QFontMetricsF metrics(Fonts::text(10.5, QFont::Medium));
    for (const Case& c : cases) {
        const std::string what = RideSamples::name(c.binding).toStdString();
        StripFrame frame;
        frame.keys = RideSamples::keys(c.binding);
        FixedStripSource source(frame);
        StripView view(source);
        view.resize(1452, 124);
        view.refresh();
        StripRight* corner = view.right();
        const QString shown = corner->hint();
        EXPECT_EQ(shown, QString::fromUtf8(c.expected)) << what;
        EXPECT_LE(metrics.horizontalAdvance(shown), corner->width()) << what << ": cut";
    }
}
