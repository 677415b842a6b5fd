/*
 * Looks up texts by their English wording in one translation context, fills their numbered
 * placeholders and installs the catalogues the lookups draw on. Qt searches the translator
 * installed last first, so the order in installTranslation decides which wording wins: the English
 * base goes in before the rider's language.
 */
#include "base/Text.h"

#include <QCoreApplication>
#include <QLocale>
#include <QTranslator>

namespace veltrano {

QString text(const char* english)
{
    return QCoreApplication::translate(kTextContext, english);
}

QString countText(const char* english, int count)
{
    return QCoreApplication::translate(kTextContext, english, nullptr, count);
}

QString fillPlaceholders(const QString& format, const QStringList& values)
{
    QString out;
    out.reserve(format.size() + 16 * values.size());
    const qsizetype n = format.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = format.at(i);
        if (c == QLatin1Char('%') && i + 1 < n && format.at(i + 1).isDigit() && format.at(i + 1) != QLatin1Char('0')) {
            qsizetype j = i + 1;
            int number = 0;
            while (j < n && j < i + 3 && format.at(j).isDigit())
                number = number * 10 + format.at(j++).digitValue();
            // At most two digits are read, and the whole number must have a value: with three
            // values "%10" stays as it is and is not taken as "%1" followed by "0".
            if (number >= 1 && number <= values.size()) {
                out += values.at(number - 1);
                i = j - 1;
                continue;
            }
        }
        out += c;
    }
    return out;
}

QString installTranslation(QCoreApplication& app, const QStringList& languages, const QString& directory,
                           const QString& baseName)
{
    auto* base = new QTranslator(&app);
    if (base->load(baseName + QStringLiteral("_en"), directory)) {
        QCoreApplication::installTranslator(base);
    } else {
        delete base;
        base = nullptr;
    }
    for (const QString& language : languages) {
        const QLocale locale(language);
        QStringList candidates{QLocale(language).name(), QLocale::languageToCode(locale.language())};
        // The tag as given is tried first, then Qt's full locale name, then the bare language
        // code, so "pt-BR" tries "pt_BR" before "pt".
        candidates.prepend(QString(language).replace(QLatin1Char('-'), QLatin1Char('_')));
        for (const QString& candidate : candidates) {
            auto* translator = new QTranslator(&app);
            if (translator->load(baseName + QLatin1Char('_') + candidate, directory)) {
                const QString loaded = translator->language().isEmpty() ? candidate : translator->language();
                // The English catalogue itself is installed already.
                if (base && translator->filePath() == base->filePath())
                    delete translator;
                else
                    QCoreApplication::installTranslator(translator);
                // The first catalogue that loads ends the search; less preferred languages are not
                // installed beneath it.
                return loaded;
            }
            delete translator;
        }
    }
    return {};
}

} // namespace veltrano
