// Which of the focused control and the screen takes Return, Enter, Space and
// Escape.

#include "screens/ControlKeys.h"

#include <gtest/gtest.h>

using namespace veltrano::ControlKeys;

// Return and Enter give the same result. Qt marks keys on the numeric keypad with KeypadModifier,
// so that flag must be tolerated for Enter, but it excuses nothing else: keypad and Alt together
// are no plain key.
TEST(ControlKeys, PlainKeysAreReturnEnterSpaceAndEscapeWithoutModifiers)
{
    struct Case {
        int key;
        Qt::KeyboardModifiers modifiers;
        // Empty means the press counts as none of the plain keys.
        std::optional<PlainKey> plain;
    };
    const Case cases[] = {
        {Qt::Key_Return, Qt::NoModifier, PlainKey::returnKey},
        {Qt::Key_Enter, Qt::KeypadModifier, PlainKey::returnKey},
        {Qt::Key_Enter, Qt::NoModifier, PlainKey::returnKey},
        {Qt::Key_Space, Qt::NoModifier, PlainKey::space},
        {Qt::Key_Escape, Qt::NoModifier, PlainKey::escape},
        {Qt::Key_Return, Qt::ControlModifier, std::nullopt},
        {Qt::Key_Enter, Qt::KeypadModifier | Qt::AltModifier, std::nullopt},
        {Qt::Key_Space, Qt::ControlModifier | Qt::AltModifier, std::nullopt}, // the ride keys' prefix
        {Qt::Key_Space, Qt::ShiftModifier, std::nullopt},
        {Qt::Key_Escape, Qt::ShiftModifier, std::nullopt},
        {Qt::Key_A, Qt::NoModifier, std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(plainKey(c.key, c.modifiers), c.plain) << c.key << " " << c.modifiers.toInt();
}

TEST(ControlKeys, AFocusedButtonTakesReturnAndSpaceAndTheScreenKeepsTheRest)
{
    using enum Owner;
    struct Case {
        Focused focused;
        Owner returnKey, space, escape;
    };
    // Escape goes to the screen whatever has the focus. A text field needs Space for typing but
    // leaves Return to the screen, so a form can be submitted from it, and a list claims none of
    // the three.
    const Case cases[] = {
        {Focused::button, control, control, screen},
        {Focused::textField, screen, control, screen},
        {Focused::list, screen, screen, screen},
        {Focused::nothing, screen, screen, screen},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(owner(PlainKey::returnKey, c.focused), c.returnKey) << int(c.focused);
        EXPECT_EQ(owner(PlainKey::space, c.focused), c.space) << int(c.focused);
        EXPECT_EQ(owner(PlainKey::escape, c.focused), c.escape) << int(c.focused);
    }
}
