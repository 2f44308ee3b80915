#include "RenameTexts.h"

#include "NameDecoding.h"
#include "WalkTally.h"

#include <cerrno>

namespace {

QString Display(const std::string& bytes)
{
    return QString::fromStdString(DisplayNameUtf8(bytes));
}

QString DisplayNewName(const std::string& newName, const std::string& ext)
{
    const std::size_t stem = newName.size() - ext.size();
    return Display(newName.substr(0, stem)) + Display(newName.substr(stem));
}

} // namespace

QString DisplayPath(const std::string& folderPrefix, const std::string& name)
{
    return Display(folderPrefix) + Display(name);
}

QString FolderProblemText(const std::string& folderPrefix, int cause)
{
    QString why;
    switch (cause) {
    case ENOENT:
        why = QStringLiteral("папка удалена");
        break;
    case EROFS:
        why = QStringLiteral("том доступен только для чтения");
        break;
    case EIO:
        why = QStringLiteral("ошибка ввода-вывода");
        break;
    default:
        why = QStringLiteral("том отключён");
        break;
    }
    return QStringLiteral("Папка ") + QLatin1Char('"') + Display(folderPrefix) + QLatin1Char('"')
        + QStringLiteral(" недоступна: ") + why + QStringLiteral(". Переименование прервано.");
}

QString RenameProblemText(const std::string& folderPrefix, const std::string& name)
{
    return QStringLiteral("Проблема с файлом : ") + QLatin1Char('"')
        + DisplayPath(folderPrefix, name) + QLatin1Char('"');
}

QString ParkedText(const std::string& folderPrefix, const std::string& parkedName, const std::string& oldName)
{
    return QStringLiteral("Другая программа заняла оба имени. Файл сохранён под скрытым именем \"")
        + DisplayPath(folderPrefix, parkedName) + QStringLiteral("\" и получит прежнее имя \"")
        + DisplayPath(std::string(), oldName) + QStringLiteral("\", когда оно освободится и папка будет открыта снова.");
}

QString RemoveExtQuestionText()
{
    return QStringLiteral("Вы желаете удалить РАСШИРЕНИЯ у файлов ?");
}

QString ExistsAskText(const std::string& newName, const std::string& ext)
{
    return QStringLiteral("Файл с именем ") + DisplayNewName(newName, ext)
        + QStringLiteral(" уже есть. Yes-продолжить, Abort-прервать");
}

QString ExistsText(const std::string& newName, const std::string& ext)
{
    return QStringLiteral("Файл с именем ") + DisplayNewName(newName, ext) + QStringLiteral(" уже есть");
}

QString GroupedNumber(long long count)
{
    const QString digits = QString::number(count);
    QString grouped;
    for (qsizetype i = 0; i < digits.size(); ++i) {
        if (i > 0 && (digits.size() - i) % 3 == 0)
            grouped += QChar(0x202F);
        grouped += digits[i];
    }
    return grouped;
}

QString StatusLineText(const QString& state, const QStringList& hints)
{
    QStringList parts{state};
    parts += hints;
    return parts.join(QStringLiteral(" · "));
}

QString WalkProgressText(const WalkTally& tally)
{
    return QStringLiteral("Переименовано %1 из %2")
        .arg(GroupedNumber(tally.renamed), GroupedNumber(tally.total));
}

QString StopHintText()
{
    return QStringLiteral("Esc — остановить");
}

QString WalkOutcomeText(const WalkTally& tally)
{
    QString text = tally.Stopped() ? QStringLiteral("Прервано: переименовано %1 из %2")
                                   : QStringLiteral("Переименовано %1 из %2");
    text = text.arg(GroupedNumber(tally.renamed), GroupedNumber(tally.total));
    if (tally.skipped > 0)
        text += QStringLiteral(", пропущено ") + GroupedNumber(tally.skipped);
    if (tally.failed > 0)
        text += QStringLiteral(", не удалось ") + GroupedNumber(tally.failed);
    return text;
}
