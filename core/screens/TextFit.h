#pragma once

// How a one-line text meets a cell narrower than the text: its font first
// shrinks, down to a smallest scale, and only a text that still does not fit
// at that scale is cut short.

namespace veltrano::TextFit {

struct Fit {
    double scale = 1; // of the font's size
    bool truncated = false; // the text is cut short at `scale`

    bool operator==(const Fit&) const = default;
};

// `ideal` is the text's width at its own size, `room` the cell's width.
Fit fit(double ideal, double room, double minimumScale);

} // namespace veltrano::TextFit
