#pragma once
#include "platform/FolderCheck.h"
// The renaming commands' own texts. Names and paths arrive as bytes and are
// decoded for display only.
#include <QString>
#include <QStringList>
#include <string>
#include <utility>
#include <vector>

struct PastCommand;
struct PreviewCounts;
struct PreviewRow;
struct WalkTally;
enum class WalkKind;

// Why a folder named on the command line or dropped onto the window is not
// opened, or a command line's folder not taken: "Папка «…» не найдена." ...
QString FolderAccessText(const std::string& folder, FolderAccess access);
// The conflict question (ExistsAskText) without its answers, as a notice.
QString WithoutAnswers(const QString& question);
// "Проблема с файлом : " + the old path between double quotes.
QString RenameProblemText(const std::string& folderPrefix, const std::string& name);
// The folder of a walk failed as a whole; cause is an errno value. For
// MoveJournalUnwritable the text names the state folder, not the volume.
QString FolderProblemText(const std::string& folderPrefix, int cause);
// Said after the problem when a failed move left its file under a hidden
// name, so the user knows where it is.
QString ParkedText(const std::string& folderPrefix, const std::string& parkedName, const std::string& oldName);
// Said after the problem when a failed move left its file under a name of
// the program's own that nothing will change back, so the user knows where it is.
QString LeftUnderText(const std::string& folderPrefix, const std::string& leftName, const std::string& oldName);
// Why a file whose name the system handed over with letters lost (see
// NameHandedOverLossily) was left under it.
QString LossyNameText(const std::string& folderPrefix, const std::string& name);
QString RemoveExtQuestionText();
// The walk's conflict question (Yes goes on, Abort ends the walk). newName
// ends with ext; the two are decoded apart, since the typed extension is
// UTF-8 whatever the name's own bytes are.
QString ExistsAskText(const std::string& newName, const std::string& ext);
// The single file's conflict notice.
QString ExistsText(const std::string& newName, const std::string& ext);
// Folder and name decoded apart, so a name that is not UTF-8 does not garble the folder.
QString DisplayPath(const std::string& folderPrefix, const std::string& name);

// A count (not negative) with its digits grouped by threes ("100 000"); the
// groups are held together by a narrow no-break space, so a count never
// breaks across lines.
QString GroupedNumber(long long count);
// What a count phrase counts.
enum class Counted {
    Files,         // "1 файл", "2 файла", "5 файлов"
    ToFiles,       // "1 файлу", "2 файлам", "5 файлам"
    FormerNames,   // "прежнее имя" for one file, "прежние имена" for any other count; no number
    InFolders,     // "в 1 папке", "в 2 папках", "в 5 папках"
};
// Every phrase that agrees with a count, the count grouped as GroupedNumber does.
QString CountPhrase(long long count, Counted what);
// The status line: what is going on, then what the user can do about it, "a · b · c".
QString StatusLineText(const QString& state, const QStringList& hints);
// "Переименовано 12 400 из 100 000": files renamed so far and files listed;
// "Отменено ..." and "Повторено ..." for an undo and a redo.
QString WalkProgressText(const WalkTally& tally);
// "Esc — остановить"
QString StopHintText();
// How a walk ended: "Переименовано 1 204 из 1 210", then ", пропущено N" and
// ", не удалось N" when there are any; "Прервано: переименовано ..." for a
// walk that ended before its last row; then " · 2 уже так" for the names
// that were in the chosen form already.
QString WalkOutcomeText(const WalkTally& tally);
// The status line before a command, about the files listed: "Изменятся 35
// имён из 37", then " · 2 уже так", " · 3 пропустятся: такие имена уже есть"
// (the extension page; "не переименуются" on the case page), " · 1 не
// переименуется: так называется папка" and " · 1 не переименуется: ..." with
// the walk's reason, where there are any; "Файлов нет" for an empty list.
QString PreviewSummaryText(const PreviewCounts& counts, bool extensionPage);
// What becomes of one row, for the preview's list: "изменится", "уже так",
// "пропустится: такое имя уже есть" ...
QString PreviewFateText(const PreviewRow& row, bool extensionPage);
// Said of a row whose letters the case tables leave as they are.
QString UntouchedLettersText();
// "Ctrl+Z — отменить" and "Ctrl+Shift+Z — повторить".
QString UndoHintText();
QString RedoHintText();

// The one question before an undo ("Вернуть прежние имена 1 204 файлам в
// папке «…»?", "Вернуть прежнее имя 1 файлу ...") or a redo, with the count of files it will move.
QString TakeBackQuestionText(WalkKind kind, long long count, const std::string& folderPrefix);
// Why a file was left as it is by an undo or a redo.
enum class TakeBackSkip { Gone, Replaced, NameTaken, Failed };
// The files an undo or a redo left as they were, in one message at the end.
QString TakeBackSkippedText(WalkKind kind, const std::vector<std::pair<std::string, TakeBackSkip>>& skipped);
// Told when the record of the command to take back cannot be followed.
QString PlanDamagedText(const std::string& folderPrefix);
// Told once when plans of any folder were found damaged on the way.
QString HistoryDamagedText();
QString PlanOfOtherFolderText(const std::string& folderPrefix);
// Told when the newest command in the folder ran without its plan: neither
// it nor a command before it can be taken back.
QString UnplannedCommandText(const std::string& folderPrefix);
// "Нечего отменять" and "Нечего повторять", for the status line.
QString NothingToTakeBackText(WalkKind kind);
// The history of a folder in which no command was made (or none is kept).
QString NoPastCommandsText(const std::string& folderPrefix);
// Told when the command to take back is still running in another window.
QString TakeBackBusyText(WalkKind kind, const std::string& folderPrefix);
// Told once, before the first rename, when no plans can be written in
// historyFolder: the renames work, and cannot be taken back.
QString HistoryOffText(const std::string& historyFolder);
// In the status line meanwhile, in place of the undo hints.
QString HistoryOffHintText();

// A command as a history of the folder names it, in the window's words:
// "маленькие буквы", "расширение .txt", "удаление расширений"; "отмена" and
// "повтор", with what they are about after ": ".
QString CommandNameText(const PastCommand& command);
// One line of a folder's history: "2027-01-03 14:05:09  маленькие буквы —
// 12 файлов", the time local ("… — 12 файлов в 3 папках" for a command over
// several folders listed from its top), then what else there is to say of
// it (" · прервана", " · на очереди для отмены" ...).
QString PastCommandText(const PastCommand& command);
