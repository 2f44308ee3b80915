/*
 * Turns journal paths into one display message, decoding each before joining them under a fixed
 * sentence.
 */
#include "DamagedJournalText.h"

#include "name_rules/NameDecoding.h"

#include <QDir>
#include <QStringList>

QString DamagedJournalText(const std::vector<std::string>& journals)
{
    const QString text = QStringLiteral("Журнал переименований повреждён или записан более новой версией программы, "
                                        "и по нему ничего не сделано");
    if (journals.empty())
        return text + QLatin1Char('.');
    QStringList paths;
    // Decoded first because fromStdString expects UTF-8 and would garble Windows-1251 bytes.
    for (const std::string& path : journals)
        paths << QDir::toNativeSeparators(QString::fromStdString(DisplayNameUtf8(path)));
    // Compares the displayed text, so different bytes that read alike give one line.
    paths.removeDuplicates();
    return text + QStringLiteral(":\n") + paths.join(QLatin1Char('\n'));
}
