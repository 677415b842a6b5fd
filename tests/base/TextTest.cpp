#include "base/Text.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QTranslator>

using namespace veltrano;

TEST(Text, FillsValuesInOrderAndKeepsLiteralPercent)
{
    struct Case {
        const char* format;
        QStringList values;
        const char* expected;
    };
    const Case cases[] = {
        {"Couldn't save the ride file: %1", {"disk full"}, "Couldn't save the ride file: disk full"},
        {"%1 of %2", {"3", "10"}, "3 of 10"},
        {"%2 before %1", {"a", "b"}, "b before a"},
        {"100% done, %1 left", {"5"}, "100% done, 5 left"},
        {"%1", {"%2 stays"}, "%2 stays"}, // a value is never filled again
        {"%1%", {"50"}, "50%"},
        {"%3 has no value", {"x"}, "%3 has no value"},
        {"%10 and %1", {"a", "b", "c", "d", "e", "f", "g", "h", "i", "j"}, "j and a"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(fillPlaceholders(c.format, c.values), QString(c.expected)) << c.format;
}

TEST(Text, LooksUpTheBestCatalogueAndFallsBackToEnglish)
{
    auto& app = *QCoreApplication::instance();
    // Without a catalogue the English key is the text.
    EXPECT_EQ(text("Ride"), QString("Ride"));
    EXPECT_EQ(text("%1 rides", 3), QString("3 rides"));

    // French is not available, German is: the German catalogue wins.
    EXPECT_EQ(installTranslation(app, {"fr-FR", "de-DE", "en"}, VELTRANO_TEST_CATALOGUES, "test"), QString("de"));
    EXPECT_EQ(text("Ride"), QString("Fahrt"));
    EXPECT_EQ(text("%1 rides", 3), QString("3 Fahrten"));
    EXPECT_EQ(text("Couldn't save the ride file: %1", "100%"), QString("Fahrtdatei nicht gespeichert: 100%"));
    // Not in the catalogue: the English key.
    EXPECT_EQ(text("Free ride"), QString("Free ride"));

    for (QTranslator* t : app.findChildren<QTranslator*>())
        QCoreApplication::removeTranslator(t);
    EXPECT_EQ(installTranslation(app, {"fr"}, VELTRANO_TEST_CATALOGUES, "test"), QString());
    EXPECT_EQ(text("Ride"), QString("Ride"));
}

TEST(Text, CountsReadTheEnglishPluralFormsBeneathAnyOtherCatalogue)
{
    auto& app = *QCoreApplication::instance();
    const auto removeAll = [&] {
        for (QTranslator* t : app.findChildren<QTranslator*>()) {
            QCoreApplication::removeTranslator(t);
            delete t;
        }
    };

    // No catalogue matches: the English one still gives the forms.
    EXPECT_EQ(installTranslation(app, {"fr"}, VELTRANO_TEST_CATALOGUES, "test"), QString());
    EXPECT_EQ(countText("%n ride(s)", 1), QString("1 ride"));
    EXPECT_EQ(countText("%n ride(s)", 0), QString("0 rides"));
    EXPECT_EQ(countText("%n ride(s)", 2), QString("2 rides"));
    removeAll();

    // German on top: its texts win, and what it lacks reads English.
    EXPECT_EQ(installTranslation(app, {"de"}, VELTRANO_TEST_CATALOGUES, "test"), QString("de"));
    EXPECT_EQ(text("Ride"), QString("Fahrt"));
    EXPECT_EQ(countText("%n ride(s)", 1), QString("1 ride"));
    removeAll();

    // English preferred: installed once.
    EXPECT_EQ(installTranslation(app, {"en-US"}, VELTRANO_TEST_CATALOGUES, "test"), QString("en"));
    EXPECT_EQ(app.findChildren<QTranslator*>().size(), 1);
    EXPECT_EQ(countText("%n ride(s)", 3), QString("3 rides"));
    removeAll();
}
