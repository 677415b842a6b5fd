#include "base/StoredPath.h"

#include <QList>
#include <QStringView>

namespace veltrano::storedpath {

namespace {
bool isSegment(QStringView segment)
{
    if (segment.isEmpty() || segment == u"." || segment == u"..")
        return false;
    for (const QChar c : segment) {
        if (c == u'/' || c == u'\\' || c == QChar(0))
            return false;
    }
    return true;
}
} // namespace

bool isName(const QString& name)
{
    return isSegment(name);
}

bool isRelativePath(const QString& path)
{
    // A leading "/" gives an empty first segment, so absolute paths fail here too.
    for (const QStringView segment : QStringView(path).split(u'/')) {
        if (!isSegment(segment))
            return false;
    }
    return true;
}

} // namespace veltrano::storedpath
