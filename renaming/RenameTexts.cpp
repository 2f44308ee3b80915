/*
 * Builds the Russian texts of the renaming commands: problems, questions, progress and outcome
 * lines, the preview's summary and the list of past commands. Names and folder paths arrive as
 * bytes and are decoded for show alone, while counts go through GroupedNumber and CountPhrase,
 * which add digit groups and the right word endings. Where a text depends on the command, a
 * WalkKind picks the wording; several functions test for Redo alone and give any other kind the
 * undo wording. The functions only return strings, and leave it to the caller when and where to
 * show them.
 */
#include "RenameTexts.h"

#include "name_rules/NameDecoding.h"
#include "platform/DamagedJournalText.h"
#include "platform/FileServices.h"
#include "platform/FolderPaths.h"
#include "platform/StateFiles.h"
#include "renaming/PastCommand.h"
#include "renaming/RenamePlan.h"
#include "renaming/RenamePreview.h"
#include "renaming/WalkTally.h"

#include <QDateTime>
#include <QDir>

#include <cerrno>

namespace {

// DisplayNameUtf8 makes readable UTF-8 of the name's bytes. The result is meant for the eye; file
// operations must go on using the bytes.
QString Display(const std::string& bytes)
{
    return QString::fromStdString(DisplayNameUtf8(bytes));
}

// A folder as the system writes it: "M:\Образец\" on Windows. Only the shown
// text changes; the bytes the renames use keep their "/".
QString DisplayFolderPath(const std::string& folder)
{
    return QDir::toNativeSeparators(Display(folder));
}

// Decodes the stem and the extension apart, so that the bytes of one have no bearing on how the
// other is shown.
QString DisplayNewName(const std::string& newName, const std::string& ext)
{
    // With "photo.jpg" and ".jpg" this is 9 - 4 = 5, giving "photo" and ".jpg". The name must end
    // in ext: with a longer ext the unsigned difference would wrap round and the second substr
    // would throw.
    const std::size_t stem = newName.size() - ext.size();
    return Display(newName.substr(0, stem)) + Display(newName.substr(stem));
}

} // namespace

// Nothing is put between the two halves, so folderPrefix must bring its final "/". An empty prefix
// gives the bare name, which the texts about a former name rely on. Separators are changed in the
// folder half alone.
QString DisplayPath(const std::string& folderPrefix, const std::string& name)
{
    return DisplayFolderPath(folderPrefix) + Display(name);
}

// The cause is an errno value or MoveJournalUnwritable. That one is sorted out before the switch,
// where it would land in the default and blame the volume.
QString FolderProblemText(const std::string& folderPrefix, int cause)
{
    // Not the volume's fault: the moves there need a record in the state
    // folder first, and it cannot be written.
    if (cause == MoveJournalUnwritable)
        return QStringLiteral("Нельзя записать журнал переименований в папку ") + QLatin1Char('"')
            + Display(StateFiles::Folder()) + QLatin1Char('"') + QStringLiteral(". Файлы папки ") + QLatin1Char('"')
            + Display(folderPrefix) + QLatin1Char('"') + QStringLiteral(" остались под прежними именами. Переименование прервано.");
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
    case EACCES:
        why = QStringLiteral("нет прав на запись в неё");
        break;
    case EPERM:
        why = QStringLiteral("изменения в ней запрещены");
        break;
    // Any cause not listed above is told as a disconnected volume, so an error that means
    // something else needs a case of its own.
    default:
        why = QStringLiteral("том отключён");
        break;
    }
    return QStringLiteral("Папка ") + QLatin1Char('"') + DisplayFolderPath(folderPrefix) + QLatin1Char('"')
        + QStringLiteral(" недоступна: ") + why + QStringLiteral(". Переименование прервано.");
}

QString RenameProblemText(const std::string& folderPrefix, const std::string& name)
{
    return QStringLiteral("Проблема с файлом : ") + QLatin1Char('"')
        + DisplayPath(folderPrefix, name) + QLatin1Char('"');
}

// The hidden name is shown with its folder so that the user can find the file; the former name
// goes through DisplayPath with an empty prefix and so stands alone.
QString ParkedText(const std::string& folderPrefix, const std::string& parkedName, const std::string& oldName)
{
    return QStringLiteral("Другая программа заняла оба имени. Файл сохранён под скрытым именем \"")
        + DisplayPath(folderPrefix, parkedName) + QStringLiteral("\" и получит прежнее имя \"")
        + DisplayPath(std::string(), oldName) + QStringLiteral("\", когда оно освободится и папка будет открыта снова.");
}

// Unlike ParkedText, this promises no later return to the former name: it only says where the file
// is and what it was called.
QString LeftUnderText(const std::string& folderPrefix, const std::string& leftName, const std::string& oldName)
{
    return QStringLiteral("Файл остался под временным именем \"") + DisplayPath(folderPrefix, leftName)
        + QStringLiteral("\"; его прежнее имя \"") + DisplayPath(std::string(), oldName) + QStringLiteral("\".");
}

// The file is left alone because its name holds replacement characters where letters were lost,
// and a new name built from it would make that loss permanent.
QString LossyNameText(const std::string& folderPrefix, const std::string& name)
{
    return QStringLiteral("Имя файла \"") + DisplayPath(folderPrefix, name)
        + QStringLiteral("\" пришло от системы с потерянными буквами (на их месте знаки \"\uFFFD\"). ")
        + QStringLiteral("Файл оставлен под прежним именем: переименованный, он потерял бы его буквы навсегда.");
}

QString RemoveExtQuestionText()
{
    return QStringLiteral("Вы желаете удалить РАСШИРЕНИЯ у файлов ?");
}

namespace {

// Shared by ExistsAskText, which appends it, and WithoutAnswers, which cuts it off, so that the
// two cannot drift apart when the wording changes.
const QString ExistsAnswers = QStringLiteral(". Yes-продолжить, Abort-прервать");

} // namespace

QString ExistsAskText(const std::string& newName, const std::string& ext)
{
    return ExistsText(newName, ext) + ExistsAnswers;
}

QString WithoutAnswers(const QString& question)
{
    // A question without this ending comes back unchanged. The endsWith test also guarantees that
    // chopped is never asked for more characters than there are.
    return question.endsWith(ExistsAnswers) ? question.chopped(ExistsAnswers.size()) : question;
}

QString FolderAccessText(const std::string& folder, FolderAccess access)
{
    QString why;
    switch (access) {
    case FolderAccess::NotFolder:
        why = QStringLiteral("%1 — не папка.");
        break;
    case FolderAccess::NotReadable:
        why = QStringLiteral("Папку %1 не удаётся прочитать: нет доступа.");
        break;
    // A readable folder is no problem to tell about; it shares the wording of a missing one so
    // that each access value yields a text.
    case FolderAccess::Missing:
    case FolderAccess::Readable:
        why = QStringLiteral("Папка %1 не найдена.");
        break;
    }
    // The folder goes in as the one and last argument, so a "%1" inside its name is not taken for
    // a marker.
    return why.arg(QStringLiteral("«") + QDir::toNativeSeparators(DisplayText(folder)) + QStringLiteral("»"));
}

QString ExistsText(const std::string& newName, const std::string& ext)
{
    return QStringLiteral("Файл с именем ") + DisplayNewName(newName, ext) + QStringLiteral(" уже есть");
}

// Splits the digits into threes from the right with a narrow no-break space, which keeps the
// number on one line. The count must not be negative, as a minus sign would be counted as a digit.
QString GroupedNumber(long long count)
{
    const QString digits = QString::number(count);
    QString grouped;
    for (qsizetype i = 0; i < digits.size(); ++i) {
        // The test looks at how many digits are still to come. For 1234567 that is 6 at i = 1 and
        // 3 at i = 4, giving 1 234 567; the first digit never gets a space before it.
        if (i > 0 && (digits.size() - i) % 3 == 0)
            grouped += QChar(0x202F);
        grouped += digits[i];
    }
    return grouped;
}

namespace {

// Russian number agreement: 1, 21 ...; 2-4, 22-24 ...; the rest.
const char* ByCount(long long n, const char* one, const char* few, const char* many)
{
    // Here tens holds the last two digits, not the tens digit. 21 gives units 1 and tens 21, so
    // one; 11 is kept out of that and gives many; 22 gives few, while 112 has tens 12 and gives
    // many.
    const long long tens = n % 100, units = n % 10;
    if (units == 1 && tens != 11)
        return one;
    if (units >= 2 && units <= 4 && (tens < 12 || tens > 14))
        return few;
    return many;
}

} // namespace

QString CountPhrase(long long count, Counted what)
{
    switch (what) {
    case Counted::Files:
        // ByCount returns narrow literals, hence fromUtf8 and not QStringLiteral.
        return GroupedNumber(count) + QLatin1Char(' ')
            + QString::fromUtf8(ByCount(count, "файл", "файла", "файлов"));
    case Counted::ToFiles:
        // The dative has one plural form, so few and many are the same word: 1 and 21 take
        // "файлу", 2 and 5 take "файлам".
        return GroupedNumber(count) + QLatin1Char(' ')
            + QString::fromUtf8(ByCount(count, "файлу", "файлам", "файлам"));
    // Gives the words without the number, since the texts that use it put the ToFiles phrase with
    // its number right after: "прежние имена 21 файлу".
    case Counted::FormerNames:
        // One file has one former name, whatever the number's ending.
        return count == 1 ? QStringLiteral("прежнее имя") : QStringLiteral("прежние имена");
    case Counted::InFolders:
        // "в 21 папке", "в 11 папках": the one form of the singular.
        return QStringLiteral("в ") + GroupedNumber(count) + QLatin1Char(' ')
            + (count % 10 == 1 && count % 100 != 11 ? QStringLiteral("папке") : QStringLiteral("папках"));
    }
    return {};
}

// The separator stands only between parts, so a state without hints is returned as it is. An empty
// state still counts as a part and would leave the separator in front of the first hint.
QString StatusLineText(const QString& state, const QStringList& hints)
{
    QStringList parts{state};
    parts += hints;
    return parts.join(QStringLiteral(" · "));
}

namespace {

QString DoneWord(WalkKind kind, bool capital)
{
    QString word;
    switch (kind) {
    case WalkKind::Rename:
        word = QStringLiteral("переименовано");
        break;
    case WalkKind::Undo:
        word = QStringLiteral("отменено");
        break;
    case WalkKind::Redo:
        word = QStringLiteral("повторено");
        break;
    }
    // Needs a word that is not empty, which each kind above provides; a new WalkKind must get its
    // case here, or this would index into an empty string.
    if (capital)
        word[0] = word[0].toUpper();
    return word;
}

// The folder as the user knows it, without its final "/".
QString DisplayFolder(const std::string& folderPrefix)
{
    // The size test keeps the root "/" as it is, where cutting would leave nothing, and keeps
    // back() from being called on an empty string. "/a/" becomes "/a".
    const std::string folder = folderPrefix.size() > 1 && folderPrefix.back() == '/'
        ? folderPrefix.substr(0, folderPrefix.size() - 1)
        : folderPrefix;
    return QStringLiteral("«") + DisplayFolderPath(folder) + QStringLiteral("»");
}

} // namespace

QString WalkProgressText(const WalkTally& tally)
{
    return QStringLiteral("%1 %2 из %3")
        .arg(DoneWord(tally.kind, true), GroupedNumber(tally.renamed), GroupedNumber(tally.total));
}

QString StopHintText()
{
    return QStringLiteral("Esc — остановить");
}

// Counts of zero are left out. A rename stopped at 5 of 20 with 2 skipped reads "Прервано:
// переименовано 5 из 20, пропущено 2".
QString WalkOutcomeText(const WalkTally& tally)
{
    // This first arg fills %1 alone; the call below then fills the two markers left, %2 and %3.
    QString text = tally.Stopped() ? QStringLiteral("Прервано: %1 %2 из %3").arg(DoneWord(tally.kind, false))
                                   : QStringLiteral("%1 %2 из %3").arg(DoneWord(tally.kind, true));
    text = text.arg(GroupedNumber(tally.renamed), GroupedNumber(tally.total));
    if (tally.skipped > 0)
        text += QStringLiteral(", пропущено ") + GroupedNumber(tally.skipped);
    if (tally.failed > 0)
        text += QStringLiteral(", не удалось ") + GroupedNumber(tally.failed);
    if (tally.already > 0)
        text += QStringLiteral(" · ") + GroupedNumber(tally.already) + QStringLiteral(" уже так");
    return text;
}

// Only an empty list gets the short text. With files but nothing to change the line still begins
// "Изменятся 0 имён из 5", and the reasons that follow explain why.
QString PreviewSummaryText(const PreviewCounts& counts, bool extensionPage)
{
    if (counts.total == 0)
        return QStringLiteral("Файлов нет");
    // Ends in a space, so the word after the number is appended directly.
    const auto number = [](long long n) { return GroupedNumber(n) + QLatin1Char(' '); };
    // The verbs have just two forms, so this repeats only the first test of ByCount: 1 and 21 are
    // singular, 11 is plural.
    const auto one = [](long long n) { return n % 10 == 1 && n % 100 != 11; };
    QString text = (one(counts.changes) ? QStringLiteral("Изменится ") : QStringLiteral("Изменятся "))
        + number(counts.changes) + QString::fromUtf8(ByCount(counts.changes, "имя", "имени", "имён"))
        + QStringLiteral(" из ") + GroupedNumber(counts.total);
    if (counts.already > 0)
        text += QStringLiteral(" · ") + number(counts.already) + QStringLiteral("уже так");
    if (counts.inTheWay > 0) {
        text += QStringLiteral(" · ") + number(counts.inTheWay);
        // The two pages word a taken name differently: on the extension page the file is skipped,
        // on the other one it is not renamed. The reason after the colon agrees with the count as
        // well.
        if (extensionPage)
            text += one(counts.inTheWay) ? QStringLiteral("пропустится") : QStringLiteral("пропустятся");
        else
            text += one(counts.inTheWay) ? QStringLiteral("не переименуется") : QStringLiteral("не переименуются");
        text += one(counts.inTheWay) ? QStringLiteral(": такое имя уже есть") : QStringLiteral(": такие имена уже есть");
    }
    if (counts.folderInTheWay > 0)
        text += QStringLiteral(" · ") + number(counts.folderInTheWay)
            + (one(counts.folderInTheWay) ? QStringLiteral("не переименуется: так называется папка")
                                          : QStringLiteral("не переименуются: так называются папки"));
    // What refused means depends on the page: a "/" in the extension, or letters that would come
    // out looking different.
    if (counts.refused > 0)
        text += QStringLiteral(" · ") + number(counts.refused)
            + (one(counts.refused) ? QStringLiteral("не переименуется") : QStringLiteral("не переименуются"))
            + (extensionPage ? QStringLiteral(": «/» в расширении") : QStringLiteral(": буквы показались бы другими"));
    if (counts.lostLetters > 0)
        text += QStringLiteral(" · ") + number(counts.lostLetters)
            + (one(counts.lostLetters) ? QStringLiteral("не переименуется") : QStringLiteral("не переименуются"))
            + QStringLiteral(": буквы имени потеряны системой");
    return text;
}

// Gives one row its reason, where PreviewSummaryText counts the rows by reason. The wording of the
// two should be changed together, so that a row can be found again in the summary.
QString PreviewFateText(const PreviewRow& row, bool extensionPage)
{
    switch (row.fate) {
    case PreviewFate::Changes:
        return QStringLiteral("изменится");
    case PreviewFate::Already:
        return QStringLiteral("уже так");
    case PreviewFate::InTheWay:
        // The walk finds the file itself under its new name.
        if (row.newName == row.oldName)
            return QStringLiteral("уже так: пропустится");
        return extensionPage ? QStringLiteral("пропустится: такое имя уже есть")
                             : QStringLiteral("не переименуется: такое имя уже есть");
    case PreviewFate::FolderInTheWay:
        return QStringLiteral("не переименуется: так называется папка");
    case PreviewFate::Refused:
        return extensionPage ? QStringLiteral("не переименуется: «/» в расширении")
                             : QStringLiteral("не переименуется: буквы показались бы другими");
    case PreviewFate::LostLetters:
        return QStringLiteral("не переименуется: буквы имени потеряны системой");
    }
    // Reached only by a value outside the enumerators, as each case above returns.
    return {};
}

QString UntouchedLettersText()
{
    return QStringLiteral("буквы вне русского и латинского алфавитов останутся как есть");
}

QString UndoHintText()
{
    return QStringLiteral("Ctrl+Z — отменить");
}

QString RedoHintText()
{
    return QStringLiteral("Ctrl+Shift+Z — повторить");
}

// For 21 files the undo question reads "Вернуть прежние имена 21 файлу в папке ...": the noun for
// the names is plural while the one for the files follows the number's ending.
QString TakeBackQuestionText(WalkKind kind, long long count, const std::string& folderPrefix)
{
    if (kind == WalkKind::Redo)
        return QStringLiteral("Снова переименовать %1 в папке %2?")
            .arg(CountPhrase(count, Counted::Files), DisplayFolder(folderPrefix));
    // All the values go into one arg call, which replaces the markers in a single pass. Chained
    // calls would look for markers inside values already put in, and a folder may have "%1" in its
    // name.
    return QStringLiteral("Вернуть %1 %2 в папке %3?")
        .arg(CountPhrase(count, Counted::FormerNames), CountPhrase(count, Counted::ToFiles),
             DisplayFolder(folderPrefix));
}

QString TakeBackSkippedText(WalkKind kind, const std::vector<std::pair<std::string, TakeBackSkip>>& skipped)
{
    // A few lines are enough to see what happened; the rest are counted.
    constexpr std::size_t Shown = 15;
    // Signed, as the phrases and the remainder below take a long long.
    const auto count = static_cast<long long>(skipped.size());
    QString text = kind == WalkKind::Redo
        ? QStringLiteral("Не удалось снова переименовать %1:").arg(CountPhrase(count, Counted::Files))
        : QStringLiteral("Не удалось вернуть %1 %2:")
              .arg(CountPhrase(count, Counted::FormerNames), CountPhrase(count, Counted::ToFiles));
    // The lines are appended after the heading's markers have been filled, so a file name with a
    // percent sign is shown as it is.
    for (std::size_t i = 0; i < skipped.size() && i < Shown; ++i) {
        QString why;
        switch (skipped[i].second) {
        case TakeBackSkip::Gone:
            why = QStringLiteral("файла больше нет под этим именем");
            break;
        case TakeBackSkip::Replaced:
            why = QStringLiteral("под этим именем теперь другой файл");
            break;
        // An undo needs the former name to be free, a redo the new one, so the text names the one
        // that is in the way.
        case TakeBackSkip::NameTaken:
            why = kind == WalkKind::Redo ? QStringLiteral("новое имя занято") : QStringLiteral("прежнее имя занято");
            break;
        case TakeBackSkip::Failed:
            why = QStringLiteral("переименовать не удалось");
            break;
        }
        text += QStringLiteral("\n\"") + Display(skipped[i].first) + QStringLiteral("\" — ") + why;
    }
    // With 17 files 15 are listed and the last line counts 2; with exactly 15 there is no such
    // line.
    if (skipped.size() > Shown)
        text += QStringLiteral("\nи ещё ") + GroupedNumber(count - static_cast<long long>(Shown));
    return text;
}

// One text covers damage and a plan written by a newer version; in both cases the user learns that
// no file was touched.
QString PlanDamagedText(const std::string& folderPrefix)
{
    return QStringLiteral("Журнал переименований в папке %1 повреждён или записан более новой версией программы, "
                          "и по нему ничего не сделано.")
        .arg(DisplayFolder(folderPrefix));
}

QString HistoryDamagedText()
{
    return DamagedJournalText();
}

// The same path is not enough for a take-back: the plan belongs to a folder since gone, and its
// names say nothing about the files in the present one.
QString PlanOfOtherFolderText(const std::string& folderPrefix)
{
    return QStringLiteral("Последнее переименование в папке %1 было сделано в другой папке с тем же именем, "
                          "которой больше нет. По нему ничего не сделано.")
        .arg(DisplayFolder(folderPrefix));
}

// A command without a plan bars the way to the earlier ones too, so the text speaks of both and
// not of the last command alone.
QString UnplannedCommandText(const std::string& folderPrefix)
{
    return QStringLiteral("Журнал последнего переименования в папке %1 записать не удалось, поэтому ни его, "
                          "ни переименования до него отменить нельзя.")
        .arg(DisplayFolder(folderPrefix));
}

// RenameSession shows this as the end's state when no undo or redo found anything to do.
QString NothingToTakeBackText(WalkKind kind)
{
    return kind == WalkKind::Redo ? QStringLiteral("Нечего повторять") : QStringLiteral("Нечего отменять");
}

QString NoPastCommandsText(const std::string& folderPrefix)
{
    return QStringLiteral("В папке %1 не было переименований").arg(DisplayFolder(folderPrefix));
}

// The kind is the command asked for, while the text names the one it has to wait for: a redo waits
// for the undo running in another window, an undo for the rename. The brackets make arg apply to
// both texts.
QString TakeBackBusyText(WalkKind kind, const std::string& folderPrefix)
{
    return (kind == WalkKind::Redo ? QStringLiteral("Отмена переименования в папке %1 ещё идёт в другом окне. "
                                                    "Повторить его можно будет, когда она закончится.")
                                   : QStringLiteral("Переименование в папке %1 ещё идёт в другом окне. "
                                                    "Отменить его можно будет, когда оно закончится."))
        .arg(DisplayFolder(folderPrefix));
}

// The folder named is the one that should hold the history, not the one being renamed in. The text
// informs and asks nothing, since renaming goes on without undo.
QString HistoryOffText(const std::string& historyFolder)
{
    return QStringLiteral("В папку %1 не удаётся записать журнал переименований, поэтому отменить "
                          "переименования не получится. Файлы переименовываются как обычно.")
        .arg(DisplayFolder(historyFolder));
}

QString HistoryOffHintText()
{
    return QStringLiteral("отмена недоступна");
}

namespace {

// A rename's command word in the window's words; a word it does not know
// (written by another version) as it is.
QString RenameCommandName(const std::string& word)
{
    const CommandWord parsed = ParseCommandWord(word);
    // The forms for a list and for a single file share one name, as PastCommandText adds the
    // number of files itself.
    if (parsed.command == "case-list" || parsed.command == "case-file") {
        if (!parsed.mode)
            return QStringLiteral("смена регистра");
        // There is no default: a mode outside these three would leave the switch, fail the
        // extension test below and end as the word itself.
        switch (*parsed.mode) {
        case NameCase::Lower:
            return QStringLiteral("маленькие буквы");
        case NameCase::Upper:
            return QStringLiteral("ЗАГЛАВНЫЕ буквы");
        case NameCase::FirstCapital:
            return QStringLiteral("первая буква Заглавная");
        }
    }
    if (parsed.command == "ext-list" || parsed.command == "ext-file") {
        // A missing extension and an empty one differ: without any, only the general name can be
        // given, while an empty one means that extensions were removed.
        if (!parsed.ext)
            return QStringLiteral("смена расширения");
        if (parsed.ext->empty())
            return QStringLiteral("удаление расширений");
        return QStringLiteral("расширение ") + Display(*parsed.ext);
    }
    return Display(word);
}

} // namespace

// An undo or redo also names the rename it was about, as in "отмена: маленькие буквы"; when that
// is not known, the bare word stands alone.
QString CommandNameText(const PastCommand& command)
{
    if (command.kind == PastCommand::Kind::Rename)
        return RenameCommandName(command.command);
    QString name = command.kind == PastCommand::Kind::Undo ? QStringLiteral("отмена") : QStringLiteral("повтор");
    if (!command.about.empty())
        name += QStringLiteral(": ") + RenameCommandName(command.about);
    return name;
}

QString PastCommandText(const PastCommand& command)
{
    // The stored seconds are shown in the computer's local time.
    QString text = QDateTime::fromSecsSinceEpoch(command.time).toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"))
        + QStringLiteral("  ") + CommandNameText(command) + QStringLiteral(" — ");
    // A command without a plan gets a remark in place of the number of files, which also tells why
    // it cannot be undone.
    text += command.unplanned ? QStringLiteral("без журнала, не отменить")
                              : CountPhrase(static_cast<long long>(command.moves), Counted::Files);
    // A count of folders, as in "12 файлов в 3 папках", takes precedence. Failing that, a command
    // that belongs to a group names the group's top folder, so that it is not mistaken for one
    // made in this folder alone.
    if (command.folders > 0)
        text += QLatin1Char(' ') + CountPhrase(static_cast<long long>(command.folders), Counted::InFolders);
    else if (!command.group.empty())
        text += QStringLiteral(" · с вложенными папками ") + DisplayFolder(command.groupFolder);
    // Picks the gender of the word for an interrupted command: "отмена" is feminine and takes
    // "прервана", the others take "прерван".
    const bool undo = command.kind == PastCommand::Kind::Undo;
    // Tested before done, since a command still running is not done either and would otherwise be
    // listed as interrupted.
    if (command.running)
        text += QStringLiteral(" · ещё идёт");
    else if (!command.done)
        text += undo ? QStringLiteral(" · прервана") : QStringLiteral(" · прерван");
    // The marks for undo and redo are tested apart from each other and from the state above, so an
    // interrupted command can still be marked as next in turn.
    if (command.nextUndo)
        text += QStringLiteral(" · на очереди для отмены");
    if (command.nextRedo)
        text += QStringLiteral(" · на очереди для повтора");
    return text;
}
