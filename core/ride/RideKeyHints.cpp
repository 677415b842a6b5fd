#include "ride/RideKeyHints.h"

#include "base/Text.h"

#include <QStringList>

#include <set>

namespace veltrano {

std::map<HotkeyAction, HotkeyModifiers> RideKeys::expected() const
{
    if (registered)
        return bindings;
    if (!available)
        return {};
    std::map<HotkeyAction, HotkeyModifiers> all;
    for (HotkeyAction action : kHotkeyActions)
        all[action] = HotkeyModifiers::controlOption;
    return all;
}

namespace RideKeyHints {

QString line(const RideKeys& keys)
{
    const auto bindings = keys.expected();
    const auto modifiersOf = [&](HotkeyAction action) -> std::optional<HotkeyModifiers> {
        const auto found = bindings.find(action);
        return found == bindings.end() ? std::nullopt : std::optional(found->second);
    };
    QStringList items;
    const auto add = [&](HotkeyAction action, const QString& key, const QString& word) {
        if (const auto modifiers = modifiersOf(action))
            items << symbols(*modifiers) + key + QLatin1Char(' ') + word;
    };

    // The view item stands for three keys: it needs them all, on one modifier set.
    const auto window = modifiersOf(HotkeyAction::viewWindow);
    const bool viewsAlike = window && window == modifiersOf(HotkeyAction::viewStrip)
                            && window == modifiersOf(HotkeyAction::viewMini);

    add(HotkeyAction::pause, text("Space"), text("pause"));
    add(HotkeyAction::intensityUp, QStringLiteral("↑↓"), text("intensity ±1 %"));
    add(HotkeyAction::skip, QStringLiteral("→"), text("skip"));
    add(HotkeyAction::ergToggle, QStringLiteral("E"), text("ERG"));
    if (viewsAlike)
        add(HotkeyAction::viewWindow, QStringLiteral("1 2 3"), text("view"));

    if (items.isEmpty())
        return text("Ride keys unavailable");
    return items.join(QStringLiteral(" · "));
}

QString strip(const RideKeys& keys)
{
    const auto bindings = keys.expected();
    const auto modifiersOf = [&](HotkeyAction action) -> std::optional<HotkeyModifiers> {
        const auto found = bindings.find(action);
        return found == bindings.end() ? std::nullopt : std::optional(found->second);
    };

    // One modifier set for every bound key makes a shared prefix; the prefix
    // gives up its own trailing "+" before " + ".
    std::set<HotkeyModifiers> sets;
    for (const auto& [action, modifiers] : bindings)
        sets.insert(modifiers);
    std::optional<QString> prefix;
    if (sets.size() == 1) {
        QString shared = symbols(*sets.begin());
        if (shared.endsWith(QLatin1Char('+')))
            shared.chop(1);
        prefix = shared;
    }

    QStringList items;
    const auto add = [&](HotkeyAction action, const QString& key) {
        if (const auto modifiers = modifiersOf(action))
            items << (prefix ? key : symbols(*modifiers) + key);
    };
    const auto window = modifiersOf(HotkeyAction::viewWindow);
    const bool viewsAlike = window && window == modifiersOf(HotkeyAction::viewStrip)
                            && window == modifiersOf(HotkeyAction::viewMini);

    add(HotkeyAction::pause, text("Space"));
    add(HotkeyAction::intensityUp, QStringLiteral("↑↓"));
    add(HotkeyAction::skip, QStringLiteral("→"));
    add(HotkeyAction::ergToggle, QStringLiteral("E"));
    if (viewsAlike)
        add(HotkeyAction::viewWindow, QStringLiteral("1 2 3"));

    if (items.isEmpty())
        return text("Ride keys unavailable");
    const QString joined = items.join(QStringLiteral(" · "));
    return prefix ? *prefix + QStringLiteral(" + ") + joined : joined;
}

} // namespace RideKeyHints

} // namespace veltrano
