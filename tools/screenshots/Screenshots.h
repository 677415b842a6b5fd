#pragma once

// The screenshot program's states: each a name and a function that builds the
// widget to render. Every area of the program registers its states in one file
// of its own (ShellStates.cpp, ...), listed in main.cpp.

#include <functional>
#include <memory>
#include <vector>

#include <QString>
#include <QWidget>

namespace veltrano {
class ManualClock;
class ManualScheduler;
} // namespace veltrano

namespace veltrano::screenshots {

// What every state shares: a clock stopped at a fixed time (2024-01-01 00:00
// UTC) and a scheduler that never fires on its own.
struct Context {
    ManualClock& clock;
    ManualScheduler& scheduler;
};

struct State {
    QString name;
    // Builds the widget at the size it is rendered at.
    std::function<std::unique_ptr<QWidget>()> build;
};

using States = std::vector<State>;

void addShellStates(States& states, const Context& context);
void addAccountStates(States& states, const Context& context);
void addRideStates(States& states, const Context& context);
void addTodayStates(States& states, const Context& context);
void addWorkoutsStates(States& states, const Context& context);
void addSummaryStates(States& states, const Context& context);
void addStripStates(States& states, const Context& context);

} // namespace veltrano::screenshots
