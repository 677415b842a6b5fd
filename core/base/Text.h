#pragma once

// Every text the rider sees is looked up here, with its English text as the key.
// A text with values is one entry whose values are numbered placeholders %1, %2,
// ... filled in order; a literal "%" stays as it is.

#include <QString>
#include <QStringList>

#include <concepts>

class QTranslator;
class QCoreApplication;

namespace veltrano {

inline constexpr char kTextContext[] = "Veltrano";

QString text(const char* english);

// A text with a count, in the plural form the count takes: `english` holds "%n"
// for the count and ends its countable word in "(s)", as in "%n minute(s)". The
// catalogue gives each language's forms; the English one ("%n minute",
// "%n minutes") is installed beneath every other, so English reads right too.
QString countText(const char* english, int count);

// Fills %1..%99 in one pass, so an inserted value that itself holds "%1" is never
// filled again. Placeholders without a value and any other "%" are kept.
QString fillPlaceholders(const QString& format, const QStringList& values);

inline QString textValue(const QString& value) { return value; }
inline QString textValue(const char* value) { return QString::fromUtf8(value); }
template <std::integral I>
QString textValue(I value)
{
    return QString::number(value);
}

template <typename... Values>
    requires(sizeof...(Values) > 0)
QString text(const char* english, const Values&... values)
{
    return fillPlaceholders(text(english), QStringList{textValue(values)...});
}

// Installs the English catalogue "<directory>/<baseName>_en.qm" as the base (it
// holds the English plural forms), then loads the catalogue that best matches
// `languages` (most preferred first) from "<directory>/<baseName>_<language>.qm"
// and installs it above; returns the language loaded, or an empty text when none
// matched and the English texts stay.
QString installTranslation(QCoreApplication& app, const QStringList& languages, const QString& directory,
                           const QString& baseName = QStringLiteral("veltrano"));

} // namespace veltrano
