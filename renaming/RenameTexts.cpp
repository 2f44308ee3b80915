#include "RenameTexts.h"

#include "NameDecoding.h"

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
