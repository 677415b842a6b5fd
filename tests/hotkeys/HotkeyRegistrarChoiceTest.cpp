/*
 * Checks that the hot-key backend follows from the environment passed in. Each case fills its own
 * QProcessEnvironment, so the session the tests run in has no influence. A non-empty
 * WAYLAND_DISPLAY or a session type of wayland, in small letters or with a capital, gives the
 * portal; the other cases give the X grabs.
 */
#include "platform/HotkeyRegistrarChoice.h"

#include <gtest/gtest.h>

#include <vector>

using namespace veltrano;

TEST(HotkeyRegistrarChoice, WaylandSessionsGetThePortalEveryOtherTheXGrabs)
{
    struct Case {
        const char* name;
        std::vector<std::pair<const char*, const char*>> environment;
        HotkeyBackend backend;
    };
    // A Wayland sign must win over DISPLAY, because XWayland sets that as well. An empty
    // WAYLAND_DISPLAY counts as not set.
    const std::vector<Case> cases = {
        {"X11 session", {{"DISPLAY", ":0"}, {"XDG_SESSION_TYPE", "x11"}}, HotkeyBackend::x11},
        {"X display, no session type", {{"DISPLAY", ":0"}}, HotkeyBackend::x11},
        {"no display at all", {}, HotkeyBackend::x11},
        {"tty session", {{"XDG_SESSION_TYPE", "tty"}}, HotkeyBackend::x11},
        {"Wayland with XWayland",
         {{"WAYLAND_DISPLAY", "wayland-0"}, {"DISPLAY", ":0"}, {"XDG_SESSION_TYPE", "wayland"}},
         HotkeyBackend::portal},
        {"Wayland display only", {{"WAYLAND_DISPLAY", "wayland-0"}}, HotkeyBackend::portal},
        {"Wayland session type only", {{"XDG_SESSION_TYPE", "wayland"}}, HotkeyBackend::portal},
        {"session type in capitals", {{"DISPLAY", ":0"}, {"XDG_SESSION_TYPE", "Wayland"}}, HotkeyBackend::portal},
        {"empty Wayland display", {{"WAYLAND_DISPLAY", ""}, {"DISPLAY", ":0"}}, HotkeyBackend::x11},
    };
    for (const Case& c : cases) {
        QProcessEnvironment environment;
        for (const auto& [name, value] : c.environment)
            environment.insert(QString::fromLatin1(name), QString::fromLatin1(value));
        EXPECT_EQ(hotkeyBackend(environment), c.backend) << c.name;
    }
}
