#include "ride/RideKeyHints.h"

#include "base/Text.h"

#include <QStringList>

#include <optional>
#include <vector>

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

namespace {

const QString kSeparator = QStringLiteral(" · ");
const QString kAlternative = QStringLiteral(" / ");

// One item of a hint: the keys of an action with its word.
struct Item {
    // The set the keys are bound with; none where the desktop worded the
    // trigger itself, which `keys` then holds as it stands.
    std::optional<HotkeyModifiers> modifiers;
    QString keys;
    QString word;
};

// How an action is bound: its modifier set with our key, or the desktop's words.
struct Chord {
    HotkeyModifiers modifiers = HotkeyModifiers::controlOption;
    std::optional<QString> trigger;
    bool operator==(const Chord&) const = default;
};

// The bound items in the order they give way: the first stays longest.
std::vector<Item> items(const RideKeys& keys)
{
    const auto bindings = keys.expected();
    const auto chordOf = [&](HotkeyAction action) -> std::optional<Chord> {
        const auto bound = bindings.find(action);
        if (bound == bindings.end())
            return std::nullopt;
        Chord chord{bound->second, std::nullopt};
        const auto worded = keys.triggers.find(action);
        if (worded != keys.triggers.end() && !worded->second.isEmpty())
            chord.trigger = worded->second;
        return chord;
    };

    std::vector<Item> out;
    // `alongside`: keys the item stands for too, whose own triggers it names.
    const auto add = [&](HotkeyAction action, const QString& key, const QString& word,
                         std::initializer_list<HotkeyAction> alongside = {}) {
        const auto chord = chordOf(action);
        if (!chord)
            return;
        if (!chord->trigger) {
            out.push_back(Item{chord->modifiers, key, word});
            return;
        }
        QStringList triggers{*chord->trigger};
        for (HotkeyAction other : alongside) {
            if (const auto also = chordOf(other); also && also->trigger)
                triggers << *also->trigger;
        }
        out.push_back(Item{std::nullopt, triggers.join(kAlternative), word});
    };

    add(HotkeyAction::pause, text("Space"), text("pause"));
    add(HotkeyAction::intensityUp, QStringLiteral("↑↓"), text("intensity ±1 %"), {HotkeyAction::intensityDown});
    add(HotkeyAction::skip, QStringLiteral("→"), text("skip"));
    add(HotkeyAction::ergToggle, QStringLiteral("E"), text("ERG"));

    // The view item stands for three keys: it needs them all, bound alike (one
    // modifier set, or all three worded by the desktop).
    const auto window = chordOf(HotkeyAction::viewWindow);
    const auto strip = chordOf(HotkeyAction::viewStrip);
    const auto mini = chordOf(HotkeyAction::viewMini);
    if (window && strip && mini) {
        const QString word = text("view");
        if (!window->trigger && window == strip && window == mini)
            out.push_back(Item{window->modifiers, QStringLiteral("1 2 3"), word});
        else if (window->trigger && strip->trigger && mini->trigger)
            out.push_back(Item{std::nullopt,
                               QStringList{*window->trigger, *strip->trigger, *mini->trigger}.join(kAlternative),
                               word});
    }
    return out;
}

// The first `count` items as one text: each modifier set written once before
// the keys that share it, the groups in the order of their first items.
QString compose(const std::vector<Item>& items, std::size_t count, bool words)
{
    struct Group {
        std::optional<HotkeyModifiers> modifiers;
        QStringList parts;
    };
    std::vector<Group> groups;
    for (std::size_t i = 0; i < count; ++i) {
        const Item& item = items[i];
        const QString part = words ? item.keys + QLatin1Char(' ') + item.word : item.keys;
        Group* group = nullptr;
        if (item.modifiers) {
            for (Group& g : groups) {
                if (g.modifiers == item.modifiers)
                    group = &g;
            }
        }
        if (group)
            group->parts << part;
        else
            groups.push_back(Group{item.modifiers, {part}});
    }

    QStringList out;
    for (const Group& group : groups) {
        if (!group.modifiers) {
            out << group.parts.front();
        } else if (group.parts.size() == 1) {
            out << symbols(*group.modifiers) + group.parts.front();
        } else {
            // A shared prefix gives up its own trailing "+" before " + ".
            QString prefix = symbols(*group.modifiers);
            if (prefix.endsWith(QLatin1Char('+')))
                prefix.chop(1);
            out << prefix + QStringLiteral(" + ") + group.parts.join(kSeparator);
        }
    }
    return out.join(kSeparator);
}

QString fitted(const RideKeys& keys, bool words, double width, const TextWidth& textWidth)
{
    const std::vector<Item> all = items(keys);
    if (all.empty())
        return text("Ride keys unavailable");
    for (std::size_t count = all.size(); count > 1; --count) {
        const QString hint = compose(all, count, words);
        if (!textWidth || textWidth(hint) <= width)
            return hint;
    }
    return compose(all, 1, words);
}

} // namespace

QString line(const RideKeys& keys)
{
    return fitted(keys, true, 0, {});
}

QString line(const RideKeys& keys, double width, const TextWidth& textWidth)
{
    return fitted(keys, true, width, textWidth);
}

QString strip(const RideKeys& keys)
{
    return fitted(keys, false, 0, {});
}

QString strip(const RideKeys& keys, double width, const TextWidth& textWidth)
{
    return fitted(keys, false, width, textWidth);
}

} // namespace RideKeyHints

} // namespace veltrano
