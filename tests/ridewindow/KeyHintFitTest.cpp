// The ride window's key hints in the app's own font at the window's real widths:
// however the keys end up bound, the footnote reads from its start and leaves
// out whole items, never cutting one.

#include "screens/ride/RideDisplaySource.h"
#include "screens/ride/RidePaint.h"
#include "screens/ride/RideSamples.h"
#include "screens/ride/RideWindowView.h"
#include "shell/Fonts.h"

#include <gtest/gtest.h>

#include <QAccessible>
#include <QApplication>

using namespace veltrano;
using RideSamples::KeyBinding;

TEST(RideWindowKeyHints, FitTheFootnoteFromItsStart)
{
    ASSERT_TRUE(Fonts::load());
    struct Case {
        KeyBinding binding;
        int width;
        const char* expected;
    };
    const Case cases[] = {
        {KeyBinding::ctrlAlt, 520, "Ctrl+Alt + Space pause · ↑↓ intensity ±1 % · → skip · E ERG · 1 2 3 view"},
        {KeyBinding::arrowsOnSuper, 520,
         "Ctrl+Alt + Space pause · E ERG · 1 2 3 view · Ctrl+Alt+Super + ↑↓ intensity ±1 % · → skip"},
        {KeyBinding::ctrlAltSuper, 520,
         "Ctrl+Alt+Super + Space pause · ↑↓ intensity ±1 % · → skip · E ERG · 1 2 3 view"},
        // The desktop's own words are longer: the views give way, then ERG.
        {KeyBinding::desktopWords, 520,
         "Shift+F5 pause · Ctrl+Alt+Up / Ctrl+Alt+Down intensity ±1 % · Ctrl+Alt+Right skip"},
        {KeyBinding::desktopWords, 760,
         "Shift+F5 pause · Ctrl+Alt+Up / Ctrl+Alt+Down intensity ±1 % · Ctrl+Alt+Right skip · Ctrl+Alt+E ERG"},
    };
    const QFont font = RidePaint::font(10.5, QFont::Medium);
    for (const Case& c : cases) {
        const std::string what = RideSamples::name(c.binding).toStdString() + " at " + std::to_string(c.width);
        RideFrame frame = RideSamples::frame(RideSamples::ridden(RideSamples::plannedTimeline(), 700), c.width);
        frame.keys = RideSamples::keys(c.binding);
        FixedRideDisplaySource source(frame);
        RideWindowView view(source);
        view.resize(c.width, view.sizeHint().height());
        view.show();
        QApplication::processEvents();
        ASSERT_EQ(view.model().m.layout, rideWindowLayout(c.width)) << what << ": not laid out at its width";
        QWidget* footnote = view.footnote();
        ASSERT_FALSE(footnote->isHidden()) << what;
        QAccessibleInterface* face = QAccessible::queryAccessibleInterface(footnote);
        ASSERT_TRUE(face) << what;
        const QString shown = face->text(QAccessible::Name);
        EXPECT_EQ(shown, QString::fromUtf8(c.expected)) << what;
        EXPECT_LE(RidePaint::width(font, shown), footnote->width()) << what << ": cut";
    }
}
