#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

class QApplication;
class QIcon;
class QProcessEnvironment;
class QStyle;

namespace veltrano {

// The style of the application: Fusion, with the menu bar's overflow arrow read
// from its image files only once drawn (the first image read loads every image
// format plugin, and the menu bar asks for the arrow as it is made).
QStyle* makeAppStyle();

// The dark look of the whole application: its style with a palette from the theme.
void applyDarkAppearance(QApplication& app);

// Loads the texts for the user's preferred languages from the catalogues built
// into the program.
void installTexts(QApplication& app);

// The Qt platform to run on: X11 unless QT_QPA_PLATFORM names one (empty then,
// to leave it to Qt), on a Wayland desktop too, through XWayland, since placing
// the window, keeping it on top and the ride keys need X11.
QByteArray platformFor(const QProcessEnvironment& environment);
// Whether the program runs on X11 in this environment: with no platform named,
// or with xcb named.
bool runsOnX11(const QProcessEnvironment& environment);
// What the program says, and exits 1 with, where it runs on X11 and no X
// server answers.
QString noX11DisplayMessage(const QProcessEnvironment& environment);


// The application's icon, drawn as SVG and built into the program. Its renderer
// is a plugin that loads the SVG library, so the program sets it as the window
// icon only once its first frame is up.
QIcon appIcon();

// The module's files to try, in order: beside the program in `programFolder`
// (as built), then the installed layout's library folder, reached from the
// program's folder.
QStringList appModuleCandidates(const QString& programFolder);

// Ends the event loop, and with it the program, for good. Unlike
// QCoreApplication::quit(), which first asks every window to close and gives up
// when one refuses, as the main window does while the delegate handles closing.
void endEventLoop();

// Process entry: parses the command line, sets up the application and runs it.
int runVeltrano(int argc, char** argv);

} // namespace veltrano
