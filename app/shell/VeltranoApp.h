#pragma once

class QApplication;

namespace veltrano {

// The dark look of the whole application: Fusion with a dark palette.
void applyDarkAppearance(QApplication& app);

// Loads the texts for the user's preferred languages from the catalogues built
// into the program.
void installTexts(QApplication& app);

// Process entry: parses the command line, sets up the application and runs it.
int runVeltrano(int argc, char** argv);

} // namespace veltrano
