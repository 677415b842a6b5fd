#pragma once

// An error message from outside (the service's, a file's) as a wrapping error
// line shows it: the words as they stand, so that the line wraps between them,
// and break chances inside a run too long to be a word (an address, a path, a
// token), so that no run can widen the screen past its window.

#include <QString>

namespace veltrano::ErrorText {

// Characters a run without a space may have before it gets a break chance.
inline constexpr int kLongRun = 24;

// `message` unchanged, except that within a run of more than kLongRun
// characters without white space a zero-width space follows every kLongRun
// characters (never inside a surrogate pair or before a combining mark).
QString wrappable(const QString& message);

} // namespace veltrano::ErrorText
