#pragma once

// The footer row of the strip's interval block, left to right: the clock
// symbol and the elapsed text, the intensity tag, a flexible space, and the
// hint line at the right end. The paused hint and the next step keep their
// width while the row is short of room; the others give way first: the tag
// goes (a capsule is never cut), then the elapsed text is cut. The trainer
// line holds no such claim: it takes what the others leave. Pure; the view
// measures the items and paints them where the layout says.

#include <optional>

namespace veltrano::IntervalFooter {

inline constexpr double spacing = 8;   // between the items
inline constexpr double clockGap = 4;  // between the clock symbol and the elapsed text

// The items' own widths.
struct Widths {
    double clock = 0;
    double elapsed = 0;
    std::optional<double> tag;
    std::optional<double> hint;
    bool hintHolds = false; // the paused hint or the next step, not the trainer line
    bool operator==(const Widths&) const = default;
};

struct Layout {
    double elapsedLeft = 0;
    double elapsedWidth = 0;       // less than the text's width cuts it
    std::optional<double> tagLeft; // none: the tag gave way
    double hintLeft = 0;           // the hint's room runs from here to the row's end
    double hintWidth = 0;
    bool operator==(const Layout&) const = default;
};

Layout layout(double width, const Widths& widths);

} // namespace veltrano::IntervalFooter
