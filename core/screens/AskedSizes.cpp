#include "screens/AskedSizes.h"

#include <algorithm>

namespace veltrano {

namespace {

// A point either side: under a fractional scale the window manager rounds a
// size to its own steps of whole pixels.
bool between(int value, int a, int b) { return std::min(a, b) - 1 <= value && value <= std::max(a, b) + 1; }

} // namespace

void AskedSizes::ask(const QSize& from, const QSize& to)
{
    // A size the last change ends at adds nothing.
    if (!m_changes.isEmpty() && from == to && m_changes.last().to == to)
        return;
    if (!m_changes.isEmpty() && m_changes.last() == Change{from, to})
        return;
    m_changes.append({from, to});
}

bool AskedSizes::covers(const QSize& size) const
{
    return std::any_of(m_changes.begin(), m_changes.end(), [&](const Change& change) {
        return between(size.width(), change.from.width(), change.to.width()) &&
               between(size.height(), change.from.height(), change.to.height());
    });
}

std::optional<QSize> AskedSizes::last() const
{
    if (m_changes.isEmpty())
        return std::nullopt;
    return m_changes.last().to;
}

} // namespace veltrano
