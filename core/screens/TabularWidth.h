#pragma once

// How wide a text is whose digits change (times, watts, counts, the countdown
// in a title): every digit takes a cell as wide as the font's widest digit,
// every run of other characters its own advance, measured whole so that
// kerning inside words stays. So a text keeps its width while its digits
// change: two texts of one length whose digits stand at the same places are
// equally wide, and a figure's width changes only when its number of
// characters does (or a character that is not a digit changes).

#include <QStringView>

#include <functional>

namespace veltrano::TabularWidth {

inline bool isDigit(QChar c) { return c >= u'0' && c <= u'9'; }

// Calls `visit(run, digit)` for each run of the text from its start: a single
// digit, or the characters between digits.
template <typename Visit>
void forEachRun(QStringView text, Visit&& visit)
{
    qsizetype start = 0;
    while (start < text.size()) {
        qsizetype end = start + 1;
        const bool digit = isDigit(text[start]);
        if (!digit) {
            while (end < text.size() && !isDigit(text[end]))
                ++end;
        }
        visit(text.mid(start, end - start), digit);
        start = end;
    }
}

// The text's width, given the digit `cell` and the `advance` of a run of
// other characters.
double of(QStringView text, double cell, const std::function<double(QStringView)>& advance);

} // namespace veltrano::TabularWidth
