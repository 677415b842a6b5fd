/*
 * Copies the message while counting the characters since the last space or added break, and puts a
 * zero-width space before the one that would exceed the limit.
 */
#include "screens/ErrorText.h"

namespace veltrano::ErrorText {

QString wrappable(const QString& message)
{
    QString out;
    out.reserve(message.size() + message.size() / kLongRun);
    int run = 0;
    for (const QChar c : message) {
        if (c.isSpace()) {
            run = 0;
        } else if (run >= kLongRun && !c.isLowSurrogate() && !c.isMark()) {
            out += QChar(0x200B);
            run = 0;
        }
        if (!c.isSpace())
            ++run;
        out += c;
    }
    return out;
}

} // namespace veltrano::ErrorText
