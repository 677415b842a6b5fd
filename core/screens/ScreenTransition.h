#pragma once

// The change from one screen of the main window to the next, as the root view
// draws it over the shared spring: the outgoing screen fades out while the
// incoming one fades in, rising from RootRoute::incomingOffset points below its
// place and growing from RootRoute::incomingScale to its full size about the
// centre. Opacities stop at their ends where the spring overshoots; the rise
// and the growth follow it past.
//
// The spring comes to rest only slowly, and for most of its last stretch the
// frames it draws are the resting picture: the transition ends once no later
// frame differs from rest by half a device pixel in place or half a colour step
// (of 255) in opacity, which rounding makes the same picture.

#include "screens/Theme.h"

namespace veltrano::ScreenTransition {

// What one frame draws, `progress` along the spring (0 at the start, 1 at rest).
struct Frame {
    double outgoingOpacity = 0;
    double incomingOpacity = 1;
    // Of the incoming screen: its scale about the centre and how far below its
    // place it is drawn, in points.
    double scale = 1;
    double offset = 0;

    bool operator==(const Frame&) const = default;
};

Frame frameAt(double progress);

// How far, in device pixels, a frame at `progress` draws any point of an
// incoming screen of `width` x `height` points from its place at rest.
double displacement(double progress, double width, double height, double devicePixelRatio);

// How far a frame's colours lie from rest at `progress`, in colour steps of a
// channel: the weight of the picture that is not the resting one, times 255.
double colourSteps(double progress);

// Whether the frame at `progress` shows the incoming screen at least as much
// as the outgoing one: from then on, what the rider sees is the new screen.
bool inSight(double progress);

// Seconds after the start of `spring` from which every frame draws as at rest
// within half a device pixel and half a colour step, for a screen of `width` x
// `height` points at `devicePixelRatio`; never beyond the spring's own
// settling time. 0 for an empty screen.
double settledAfter(const Theme::Spring& spring, double width, double height, double devicePixelRatio);

} // namespace veltrano::ScreenTransition
