/*
 * Copies what the Today screen needs out of the app model into one comparable value. The card kind
 * is read first and decides which of the optional values are filled; the fields that don't depend
 * on the card follow.
 */
#include "screens/today/TodayState.h"

#include "model/AppModel.h"

namespace veltrano {

const LoadedWorkout* plannedWorkout(const AppModel& model)
{
    const auto& workout = model.workout();
    const auto& selected = model.selected();
    // Both optionals are tested before they are dereferenced. The pointer returned leads into the
    // model's own workout, so it must not be kept across a change of it.
    if (!workout || !selected || !plannedWorkoutCounts(&workout->detail, model.workoutID(), &*selected))
        return nullptr;
    return &*workout;
}

TodayState TodayState::of(const AppModel& model)
{
    TodayState state;
    state.card = model.todayCard();
    switch (state.card) {
    case TodayCard::readyMade:
        state.catalog = model.catalogPick();
        break;
    case TodayCard::planned:
        // Without a match the card stays planned but workout and session are both empty, so
        // readers must test them.
        if (const LoadedWorkout* workout = plannedWorkout(model)) {
            state.workout = *workout;
            state.session = model.selected();
        }
        break;
    case TodayCard::finished:
        state.finished = model.finishedToday();
        break;
    case TodayCard::freeRide:
    case TodayCard::loading:
    case TodayCard::empty:
        break;
    }
    state.ftp = model.ftp();
    state.errorText = model.errorText();
    state.starting = model.starting();
    state.riding = model.session() != nullptr;
    state.busy = model.busy();
    state.canStart = canStartRide(state.starting, state.riding, model.isFreeRide(), model.catalogPick().has_value(),
                                  plannedWorkout(model) != nullptr);
    return state;
}

} // namespace veltrano
