/*
 * Turns the moves a recovery reports into Russian text, one paragraph for a move. Both functions
 * build it alike: an opening chosen by whether the old name is known, then the folder and the
 * volume where these are not empty, then the outcome. Each name passes through one helper before
 * it reaches the text.
 */
#include "UnfinishedMoveText.h"

#include "name_rules/NameDecoding.h"

#include <QStringList>

namespace {

QString Shown(const std::string& name)
{
    // Qt reads the string as UTF-8, so a name in other bytes has to be decoded first.
    return QString::fromStdString(DisplayNameUtf8(name));
}

} // namespace

QString UnfinishedMoveText(const std::vector<UnfinishedMove>& moves)
{
    QStringList paragraphs;
    for (const UnfinishedMove& move : moves) {
        // One arg call fills in both names, so a "%2" inside the old name stays as it is; chained
        // calls would put the new name there.
        QString text = move.oldName.empty()
            ? QStringLiteral("Не закончено переименование файла в «%1»").arg(Shown(move.newName))
            : QStringLiteral("Не закончено переименование «%1» в «%2»").arg(Shown(move.oldName), Shown(move.newName));
        if (!move.folder.empty())
            text += QStringLiteral(" в папке «%1»").arg(Shown(move.folder));
        if (!move.volume.empty())
            text += QStringLiteral(" (том %1)").arg(Shown(move.volume));
        text += QStringLiteral(": файл может ждать под скрытым именем «%1». Откройте папку, в которой он теперь "
                               "(если ту папку переименовали, — под её новым именем), и переименование закончится.")
                    .arg(Shown(move.tempName));
        paragraphs << text;
    }
    return paragraphs.join(QStringLiteral("\n\n"));
}

QString LandedAsideText(const std::vector<MoveLandedAside>& moves)
{
    QStringList paragraphs;
    for (const MoveLandedAside& move : moves) {
        QString text = move.oldName.empty()
            ? QStringLiteral("Переименование файла в «%1»").arg(Shown(move.newName))
            : QStringLiteral("Переименование «%1» в «%2»").arg(Shown(move.oldName), Shown(move.newName));
        if (!move.folder.empty())
            text += QStringLiteral(" в папке «%1»").arg(Shown(move.folder));
        if (!move.volume.empty())
            text += QStringLiteral(" (том %1)").arg(Shown(move.volume));
        text += QStringLiteral(" закончено под именем «%1»: ").arg(Shown(move.landedAs));
        // With no old name recorded, only the new one can be reported as taken.
        text += move.oldName.empty() ? QStringLiteral("это имя занял другой файл.")
                                     : QStringLiteral("оба имени заняли другие файлы.");
        paragraphs << text;
    }
    return paragraphs.join(QStringLiteral("\n\n"));
}
