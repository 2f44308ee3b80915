// The preview of a command: for each listed name, what the walk will make of
// it. Each row is also walked for real afterwards, and the walk must do what
// the preview said, row by row and in its counts.
#include "name_rules/NameDecoding.h"
#include "platform/FolderExistence.h"
#include "platform/OpenFolder.h"
#include "platform/VolumeList.h"
#include "renaming/CaseRenaming.h"
#include "renaming/ExtRenaming.h"
#include "renaming/FolderListing.h"
#include "renaming/HoldFolder.h"
#include "renaming/RenamePreview.h"
#include "renaming/RenameTexts.h"
#include "tests/renaming/FakePanel.h"
#include "tests/renaming/FakeStatus.h"
#include "tests/renaming/RenamingFixture.h"

#include <QtTest>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <memory>
#ifndef _WIN32
#include "tests/platform/FuseVolume.h"

#include <sys/stat.h>
#include <unistd.h>
#endif

namespace {

// Files are made in a real folder, listed through FakePanel, previewed, and then renamed by the
// real walk, whose result is held against the preview. FollowsTheWalk carries this path for both
// kinds of command, told apart by Page. It builds the preview in several ways that must agree, and
// does so before the walk, which changes the folder they ask about. The folder, dialogs, files and
// state come from RenamingFixture and are set up anew for each row. Rows are compared as text,
// made by Described, so an expectation shows names, fate and order together. The long lists are
// previewed in memory alone.
enum Page { CasePage, ExtensionPage };

QString FateLetter(PreviewFate fate)
{
    // There is no default case, so a compiler that warns about unhandled enumerators can point
    // here when a fate is added. A value outside the enum falls through to the empty string below.
    switch (fate) {
    case PreviewFate::Changes:
        return QStringLiteral("changes");
    case PreviewFate::Already:
        return QStringLiteral("already");
    case PreviewFate::InTheWay:
        return QStringLiteral("in the way");
    case PreviewFate::FolderInTheWay:
        return QStringLiteral("folder in the way");
    case PreviewFate::Refused:
        return QStringLiteral("refused");
    case PreviewFate::LostLetters:
        return QStringLiteral("letters lost");
    }
    return {};
}

// "old > new (fate)", with "!" after the fate for untouched letters.
QString Described(const PreviewRow& row)
{
    // Names are bytes and need not be UTF-8, so they are decoded for display before they are put
    // together. The bytes E8 B8 show as "иё" in Windows-1251; upper-cased they are C8 A8, which
    // together form the UTF-8 letter "Ȩ". That is how a refused row comes to read "иёx > ȨX".
    return QString::fromStdString(DisplayNameUtf8(row.oldName)) + QStringLiteral(" > ")
        + QString::fromStdString(DisplayNameUtf8(row.newName)) + QStringLiteral(" (") + FateLetter(row.fate)
        + QStringLiteral(")") + (row.untouchedLetters ? QStringLiteral("!") : QString());
}

bool Present(const std::vector<std::string>& names, const std::string& name)
{
    return std::find(names.begin(), names.end(), name) != names.end();
}

QStringList DescribedRows(const RenamePreview& preview)
{
    // The order of the rows is kept, so comparing these lists checks the order as well.
    QStringList described;
    for (const PreviewRow& row : preview.Rows())
        described << Described(row);
    return described;
}

// The entries of a row's folder: files, folders written "name/", and where
// the system has them symlinks written "name -> target".
void MakeEntries(const std::string& folder, const Names& entries)
{
    for (const std::string& entry : entries) {
        // The size check keeps a lone "/" from being taken for a folder with an empty name.
        if (entry.size() > 1 && entry.back() == '/') {
            MakeFolder(folder, entry.substr(0, entry.size() - 1));
            continue;
        }
        // The arrow with its spaces is 4 bytes: "b -> a.txt" gives the link b and the target
        // a.txt. The target stays relative, so it is looked up in the link's own folder, and it
        // need not exist.
        const auto arrow = entry.find(" -> ");
        if (arrow == std::string::npos) {
            MakeFile(folder, entry);
            continue;
        }
#ifndef _WIN32
        const std::string link = folder + "/" + entry.substr(0, arrow);
        // A failed check here marks the test as failed but returns from this helper alone; the
        // caller goes on.
        QVERIFY2(::symlink(entry.substr(arrow + 4).c_str(), link.c_str()) == 0, link.c_str());
#endif
    }
}

} // namespace

class tst_renamepreview : public RenamingFixture {
    Q_OBJECT

    // The preview of the files in m_folder, by the walk's own test (with
    // a look at what a move would find in its way) and by the one the window
    // asks for all names at once, then the walk itself.
    void FollowsTheWalk(int page, NameCase mode, const QString& ext, const QString& mask, const Names& files,
                        const QStringList& rows, const QString& summary)
    {
        MakeEntries(m_folder, files);
        FakePanel panel(m_folder, mask.toStdString());
        // A copy, so the previews and checks below work on the list as it stood before the walk.
        const std::vector<std::string> listed = panel.rows;

        RenamePreview preview;
        // The subfolders as the window's and the command line's listing reads them.
        const NameTable folders = page == CasePage ? ReadFileListing(m_folder).folders : NameTable();
        // The two commands learn of obstacles differently. A change of case is judged from the
        // listed names and the table of subfolders, while a change of extension asks the folder
        // about each new name through callbacks.
        if (page == CasePage) {
            preview = RenamePreview::OfCase(listed, mode, folders);
        } else {
            // Both held and prefix end with this block while preview lives on, so the callbacks
            // that borrow them may be called during OfExtension but not later.
            const std::unique_ptr<IHeldFolder> held = HoldFolder(m_files, panel, FolderPrefix(m_folder));
            const std::string prefix = FolderPrefix(m_folder);
            preview = RenamePreview::OfExtension(
                listed, ext.toStdString(),
                [&held](const std::string& name, std::size_t pattern) { return held->Exists(name, pattern); },
                [&prefix](const std::string& name) { return IsFolder(prefix + name); });
        }
        QCOMPARE(DescribedRows(preview), rows);
        if (page == CasePage) {
            // The same from a table of names as the command line reads it:
            // numbered in another order than the list's, and holding names
            // the list leaves out, each one a listed name becomes.
            NameTable table;
            std::vector<std::uint32_t> order(listed.size());
            // Counts down so that the numbers run against the rows: of three names the last gets
            // number 0 and the first number 2. A mix-up of row and number would then show. Testing
            // before the decrement also lets an empty list through without wrapping round.
            for (std::size_t i = listed.size(); i-- > 0;) {
                order[i] = static_cast<std::uint32_t>(table.Size());
                table.Append(listed[i]);
            }
            // For "Korvalo" in lower case the table gains "korvalo", which no row lists and no
            // file bears. It must not count as in the way. "Bb" and "bB" both add "bb", so the
            // table can also hold a name twice.
            for (const std::string& name : listed)
                if (!Present(listed, ApplyNameCase(name, mode)))
                    table.Append(ApplyNameCase(name, mode));
            // The return type is spelled out because a lambda would otherwise return a copy. As a
            // reference it also shows later calls the current content of order.
            const auto inOrder = [&order]() -> const std::vector<std::uint32_t>& { return order; };
            const RenamePreview fromTable = RenamePreview::OfCase(table, inOrder, mode, folders);
            QCOMPARE(DescribedRows(fromTable), rows);
            QCOMPARE(PreviewSummaryText(fromTable.Counts(), false), summary);
            QCOMPARE(fromTable.Counts().folderInTheWay, preview.Counts().folderInTheWay);
            // Each name listed twice: more rows than the table has names,
            // and, with names that no row lists, fewer.
            std::vector<std::string> twice = listed;
            twice.insert(twice.end(), listed.begin(), listed.end());
            // No expected rows are written down for doubled names. The preview from the list sets
            // the measure, and the one from the table has to match it.
            const RenamePreview twicePreview = RenamePreview::OfCase(twice, mode, folders);
            const QStringList twiceRows = DescribedRows(twicePreview);
            const QString twiceSummary = PreviewSummaryText(twicePreview.Counts(), false);
            order.insert(order.end(), order.begin(), order.end());
            const RenamePreview twiceFromTable = RenamePreview::OfCase(table, inOrder, mode, folders);
            QCOMPARE(DescribedRows(twiceFromTable), twiceRows);
            QCOMPARE(PreviewSummaryText(twiceFromTable.Counts(), false), twiceSummary);
            // One more name for each row puts the table beyond the number of rows whatever its
            // size was before. The added names are nobody's new name, so rows and counts must stay
            // as they were.
            for (std::size_t i = 0; i < order.size(); ++i)
                table.Append("~unlisted~" + std::to_string(i));
            const RenamePreview withUnlisted = RenamePreview::OfCase(table, inOrder, mode, folders);
            QCOMPARE(DescribedRows(withUnlisted), twiceRows);
            QCOMPARE(PreviewSummaryText(withUnlisted.Counts(), false), twiceSummary);
        }
        if (page == ExtensionPage) {
            // The existence test is built on the open folder, so folder is declared first and
            // outlives it. Its answers must lead to the same rows as those of the held folder
            // above.
            const OpenFolder folder(m_folder);
            FolderExistence existence(folder);
            const RenamePreview forAll = RenamePreview::OfExtension(
                listed, ext.toStdString(),
                [&existence](const std::string& name, std::size_t pattern) { return existence.Exists(name, pattern); },
                [&existence](const std::string& name) { return existence.FolderAt(name); });
            QCOMPARE(DescribedRows(forAll), rows);
        }
        // The flag picks the wording: on the extension page a name in the way is passed over, on
        // the case page its renaming fails, and the summary has different verbs for the two.
        QCOMPARE(PreviewSummaryText(preview.Counts(), page == ExtensionPage), summary);
        // An extension of nothing but spaces removes extensions as well, hence the trimming.
        QCOMPARE(preview.RemovesExtensions(), page == ExtensionPage && ext.trimmed().isEmpty());

        // The walk does what the preview said.
        FakeStatus status;
        const RenameContext context{panel, m_dialogs, m_files, m_state, &status};
        if (page == CasePage) {
            CaseRenaming(context, [mode] { return mode; }).RenameList();
        } else {
            // Removing extensions asks for consent first. The answer has to be queued before
            // RenameList starts, and just for this case, as no other row here expects a question.
            if (preview.RemovesExtensions())
                m_dialogs.answers << mrOk;
            ExtRenaming(context, [ext] { return ext.toStdString(); }).RenameList();
        }
        const std::vector<std::string> after = FileNames(m_folder);
        // The folder itself is the judge. A changed row must have left its old name and taken the
        // new one; any other row must still have its old name, whatever stopped it.
        for (const PreviewRow& row : preview.Rows()) {
            if (row.fate == PreviewFate::Changes) {
                QVERIFY2(Present(after, row.newName) && !Present(after, row.oldName), qPrintable(Described(row)));
            } else {
                QVERIFY2(Present(after, row.oldName), qPrintable(Described(row)));
            }
        }
        // One walk reports its end once, also when the list was empty. The check comes before the
        // first element is read.
        QCOMPARE(status.finished.size(), std::size_t(1));
        const WalkTally& tally = status.finished[0];
        const PreviewCounts& counts = preview.Counts();
        QCOMPARE(tally.total, int(counts.total));
        QCOMPARE(tally.renamed, int(counts.changes));
        QCOMPARE(tally.already, int(counts.already));
        // The same obstacle lands in different counts. The extension walk tests for a file under
        // the new name beforehand and skips the row, while the case walk finds out through a
        // failed move. A folder in the way is a failure in both, and lost letters are a skip in
        // both.
        if (page == CasePage) {
            QCOMPARE(tally.skipped, int(counts.lostLetters));
            QCOMPARE(tally.failed, int(counts.inTheWay + counts.folderInTheWay + counts.refused));
        } else {
            QCOMPARE(tally.skipped, int(counts.inTheWay + counts.lostLetters));
            QCOMPARE(tally.failed, int(counts.folderInTheWay + counts.refused));
        }
    }

private Q_SLOTS:
    // Qt Test calls init and cleanup around each data row, so no row sees the files of the one
    // before. When Begin fails, the check here keeps the row's test from running.
    void init() { QVERIFY(Begin()); }
    void cleanup() { End(); }

    void followsTheWalk_data()
    {
        QTest::addColumn<int>("page");
        QTest::addColumn<NameCase>("mode");
        QTest::addColumn<QString>("ext");
        QTest::addColumn<QString>("mask");
        QTest::addColumn<Names>("files");
        QTest::addColumn<QStringList>("rows");
        QTest::addColumn<QString>("summary");

        // Rows come in the panel's order, not in the order the files were made: ОТЧЁТ.TXT, which
        // begins with the bytes D0 9E, stands before ёж, which begins with D1 91.
        QTest::newRow("lower, two already so")
            << int(CasePage) << NameCase::Lower << QString() << "*.*" << Names{"Korvalo", "readme.txt", "ёж", "ОТЧЁТ.TXT"}
            << QStringList{"Korvalo > korvalo (changes)", "readme.txt > readme.txt (already)",
                           "ОТЧЁТ.TXT > отчёт.txt (changes)", "ёж > ёж (already)"}
            << "Изменятся 2 имени из 4 · 2 уже так";
        // The É stays a capital while the letters around it change. The row still counts as a
        // change, and the mark after the fate tells of the letter left behind.
        QTest::newRow("letters outside the tables")
            << int(CasePage) << NameCase::Lower << QString() << "*.*" << Names{"CAFÉ MENU.TXT"}
            << QStringList{"CAFÉ MENU.TXT > cafÉ menu.txt (changes)!"} << "Изменится 1 имя из 1";
        QTest::newRow("first capital, Ukrainian letters")
            << int(CasePage) << NameCase::FirstCapital << QString() << "*.*" << Names{"ЇЖАК І ЄНОТ.DOCX", "note"}
            << QStringList{"note > Note (changes)", "ЇЖАК І ЄНОТ.DOCX > Їжак І Єнот.docx (changes)!"}
            << "Изменятся 2 имени из 2";
#ifndef _WIN32
        // Rows affect those after them. Bb becomes bb first, so bB then finds that name taken.
        // A.TXT is stopped by a file that was there from the start and is itself already right.
        QTest::newRow("two names, one case")
            << int(CasePage) << NameCase::Lower << QString() << "*.*" << Names{"A.TXT", "a.txt", "Bb", "bB"}
            << QStringList{"A.TXT > a.txt (in the way)", "a.txt > a.txt (already)", "Bb > bb (changes)",
                           "bB > bb (in the way)"}
            << "Изменится 1 имя из 4 · 1 уже так · 2 не переименуются: такие имена уже есть";
        // The move never goes onto a folder either; the subfolders are read
        // with the names.
        QTest::newRow("case, a folder and a symlink to one under the new names")
            << int(CasePage) << NameCase::Lower << QString() << "*.*"
            << Names{"A.TXT", "a.txt/", "B", "b -> a.txt", "C"}
            << QStringList{"A.TXT > a.txt (folder in the way)", "B > b (folder in the way)", "C > c (changes)"}
            << "Изменится 1 имя из 3 · 2 не переименуются: так называются папки";
        // The folder is called notes and the new name is NOTES, so on a file system that minds
        // case they do not meet. The next row goes to lower case and does meet it.
        QTest::newRow("case, a folder under the new name")
            << int(CasePage) << NameCase::Upper << QString() << "*.*" << Names{"notes/", "Notes", "x"}
            << QStringList{"Notes > NOTES (changes)", "x > X (changes)"} << "Изменятся 2 имени из 2";
        QTest::newRow("case, a folder under the new name of one")
            << int(CasePage) << NameCase::Lower << QString() << "*.*" << Names{"notes/", "Notes", "X"}
            << QStringList{"Notes > notes (folder in the way)", "X > x (changes)"}
            << "Изменится 1 имя из 2 · 1 не переименуется: так называется папка";
        // Windows-1251 bytes that would read as UTF-8 once upper-cased.
        QTest::newRow("letters would change")
            << int(CasePage) << NameCase::Upper << QString() << "*.*" << Names{"\xE8\xB8x", "ok"}
            << QStringList{"ok > OK (changes)", "иёx > ȨX (refused)"}
            << "Изменится 1 имя из 2 · 1 не переименуется: буквы показались бы другими";
#endif
        // Here a.rtf is stopped by the a.txt that a.doc has just become. b.txt would keep its
        // name, and the extension command reports that as in the way, by the file itself, where
        // the case command would say already so.
        QTest::newRow("extension, itself and a listed file in the way")
            << int(ExtensionPage) << NameCase::Lower << "txt" << "*.*" << Names{"a.doc", "a.rtf", "b.txt", "c"}
            << QStringList{"a.doc > a.txt (changes)", "a.rtf > a.txt (in the way)", "b.txt > b.txt (in the way)",
                           "c > c.txt (changes)"}
            << "Изменятся 2 имени из 4 · 2 пропустятся: такие имена уже есть";
        // Spaces around the typed extension are dropped and its dot is not doubled: " .log " gives
        // a.log. The mask keeps a.log off the list, so it has to be found in the folder itself.
        QTest::newRow("extension, an unlisted file in the way")
            << int(ExtensionPage) << NameCase::Lower << " .log " << "*.doc" << Names{"a.doc", "a.log", "b.doc"}
            << QStringList{"a.doc > a.log (in the way)", "b.doc > b.log (changes)"}
            << "Изменится 1 имя из 2 · 1 пропустится: такое имя уже есть";
        // The walk's test passes folders by; its move then fails on one.
        QTest::newRow("extension, a folder under the new name")
            << int(ExtensionPage) << NameCase::Lower << "txt" << "*.doc" << Names{"a.doc", "b.doc", "b.txt/"}
            << QStringList{"a.doc > a.txt (changes)", "b.doc > b.txt (folder in the way)"}
            << "Изменится 1 имя из 2 · 1 не переименуется: так называется папка";
        // A name without an extension has nothing to lose, so b meets itself and is skipped. This
        // row also goes through the question asked before extensions are removed.
        QTest::newRow("extension removed")
            << int(ExtensionPage) << NameCase::Lower << "" << "*.*" << Names{"a.doc", "b"}
            << QStringList{"a.doc > a (changes)", "b > b (in the way)"}
            << "Изменится 1 имя из 2 · 1 пропустится: такое имя уже есть";
#ifndef _WIN32
        // What stands under a new name as the walk's test sees it: a symlink
        // to a file, and a dangling one, as a file.
        QTest::newRow("extension, symlinks in the way")
            << int(ExtensionPage) << NameCase::Lower << "txt" << "*.doc"
            << Names{"a.doc", "b.doc", "c.doc", "a.txt -> b.doc", "b.txt -> nowhere"}
            << QStringList{"a.doc > a.txt (in the way)", "b.doc > b.txt (in the way)", "c.doc > c.txt (changes)"}
            << "Изменится 1 имя из 3 · 2 пропустятся: такие имена уже есть";
        // A symlink counts as what it leads to: b.txt leads to a folder and makes the move fail,
        // c.txt leads to a file and makes the row a skip. The summary lists the two outcomes
        // separately.
        QTest::newRow("extension, a folder and a symlink to one in the way")
            << int(ExtensionPage) << NameCase::Lower << "txt" << "*.doc"
            << Names{"a.doc", "b.doc", "c.doc", "a.txt/", "b.txt -> a.txt", "c.txt -> a.doc"}
            << QStringList{"a.doc > a.txt (folder in the way)", "b.doc > b.txt (folder in the way)",
                           "c.doc > c.txt (in the way)"}
            << "Изменятся 0 имён из 3 · 1 пропустится: такое имя уже есть · 2 не переименуются: так называются папки";
        // A pattern that no file matches: the move goes to the name as typed.
        QTest::newRow("extension pattern, a folder under the name as typed")
            << int(ExtensionPage) << NameCase::Lower << "t?t" << "*.doc" << Names{"a.doc", "a.t?t/", "b.doc", "b.txt/"}
            << QStringList{"a.doc > a.t?t (folder in the way)", "b.doc > b.t?t (changes)"}
            << "Изменится 1 имя из 2 · 1 не переименуется: так называется папка";
        // Here names are told apart by case (see followsTheWalkOnAStick).
        QTest::newRow("extension, the new name there in other case")
            << int(ExtensionPage) << NameCase::Lower << "txt" << "*.doc" << Names{"a.doc", "A.TXT"}
            << QStringList{"a.doc > a.txt (changes)"} << "Изменится 1 имя из 1";
        // Windows refuses "?" in a name: there the move itself fails.
        QTest::newRow("extension pattern")
            << int(ExtensionPage) << NameCase::Lower << "t?t" << "*.doc" << Names{"a.doc", "a.TXT", "b.doc"}
            << QStringList{"a.doc > a.t?t (in the way)", "b.doc > b.t?t (changes)"}
            << "Изменится 1 имя из 2 · 1 пропустится: такое имя уже есть";
#endif
        // A name holding U+FFFD: on Windows one that came with letters lost,
        // which no command renames; elsewhere a character like any other.
#ifdef _WIN32
        QTest::newRow("letters lost on the way")
            << int(CasePage) << NameCase::Lower << QString() << "*.*" << Names{"\xEF\xBF\xBD\xEF\xBF\xBD.TXT", "B"}
            << QStringList{"B > b (changes)", "\uFFFD\uFFFD.TXT > \uFFFD\uFFFD.txt (letters lost)"}
            << "Изменится 1 имя из 2 · 1 не переименуется: буквы имени потеряны системой";
        QTest::newRow("letters lost on the way, extension")
            << int(ExtensionPage) << NameCase::Lower << "doc" << "*.*" << Names{"\xEF\xBF\xBD.TXT"}
            << QStringList{"\uFFFD.TXT > \uFFFD.doc (letters lost)"}
            << "Изменятся 0 имён из 1 · 1 не переименуется: буквы имени потеряны системой";
#else
        QTest::newRow("U+FFFD is a character")
            << int(CasePage) << NameCase::Lower << QString() << "*.*" << Names{"\xEF\xBF\xBD\xEF\xBF\xBD.TXT", "B"}
            << QStringList{"B > b (changes)", "\uFFFD\uFFFD.TXT > \uFFFD\uFFFD.txt (changes)"}
            << "Изменятся 2 имени из 2";
#endif
        // The slash would turn x.a/b into a path through another folder, so the row is refused and
        // x.doc keeps its name.
        QTest::newRow("extension with a slash")
            << int(ExtensionPage) << NameCase::Lower << "a/b" << "*.*" << Names{"x.doc"}
            << QStringList{"x.doc > x.a/b (refused)"} << "Изменятся 0 имён из 1 · 1 не переименуется: «/» в расширении";
        // A file exists but the mask lets none through. All the ways of building a preview run on
        // zero rows, and the summary is a sentence of its own instead of a count of 0.
        QTest::newRow("empty list")
            << int(CasePage) << NameCase::Lower << QString() << "*.doc" << Names{"a.txt"} << QStringList{}
            << "Файлов нет";
    }

    void followsTheWalk()
    {
        QFETCH(int, page);
        QFETCH(NameCase, mode);
        QFETCH(QString, ext);
        QFETCH(QString, mask);
        QFETCH(Names, files);
        QFETCH(QStringList, rows);
        QFETCH(QString, summary);
        FollowsTheWalk(page, mode, ext, mask, files, rows, summary);
    }

#ifndef _WIN32
    // A volume that ignores case: a name there in other case is in the way.
    void followsTheWalkOnAStick_data()
    {
        QTest::addColumn<QString>("ext");
        QTest::addColumn<Names>("files");
        QTest::addColumn<QStringList>("rows");
        QTest::addColumn<QString>("summary");
        QTest::newRow("Latin") << "txt" << Names{"a.doc", "A.TXT", "b.doc"}
                               << QStringList{"a.doc > a.txt (in the way)", "b.doc > b.txt (changes)"}
                               << "Изменится 1 имя из 2 · 1 пропустится: такое имя уже есть";
        // Cyrillic letters must be matched regardless of case as well, so folding ASCII alone
        // would not do.
        QTest::newRow("Cyrillic") << "txt" << Names{"отчёт.doc", "ОТЧЁТ.TXT"}
                                  << QStringList{"отчёт.doc > отчёт.txt (in the way)"}
                                  << "Изменятся 0 имён из 1 · 1 пропустится: такое имя уже есть";
        QTest::newRow("a folder in other case") << "txt" << Names{"a.doc", "A.TXT/", "b.doc"}
                                                << QStringList{"a.doc > a.txt (folder in the way)", "b.doc > b.txt (changes)"}
                                                << "Изменится 1 имя из 2 · 1 не переименуется: так называется папка";
    }

    void followsTheWalkOnAStick()
    {
        QFETCH(QString, ext);
        QFETCH(Names, files);
        QFETCH(QStringList, rows);
        QFETCH(QString, summary);
        FuseVolume stick(FuseVolume::ExFat);
        // Without such a volume the row is skipped and not failed, since the machine is lacking
        // and not the code.
        if (!stick.ok())
            QSKIP(qPrintable("exfat: " + stick.skipReason()));
        // FollowsTheWalk works in m_folder, so the member is pointed at the volume for the length
        // of the call. The fixture's own folder is kept to be put back for cleanup.
        const std::string tmp = m_folder;
        m_folder = stick.root() + "/names";
        QCOMPARE(::mkdir(m_folder.c_str(), 0755), 0);
        // A failed check inside returns from FollowsTheWalk alone, so the clearing below still
        // takes place.
        FollowsTheWalk(ExtensionPage, NameCase::Lower, ext, "*.doc", files, rows, summary);
        // rmdir takes away empty folders only, so the files go first.
        EmptyFolder(m_folder);
        ::rmdir(m_folder.c_str());
        m_folder = tmp;
    }
#endif
    void untouchedLetters_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("untouched");
        QTest::newRow("Latin") << "Report 2024.TXT" << false;
        QTest::newRow("Russian with Ё") << "Ёлка и ЯБЛОКО" << false;
        QTest::newRow("É") << "CAFÉ" << true;
        QTest::newRow("Ukrainian Ї") << "Їжак" << true;
        QTest::newRow("Greek") << "ΑΒΓ" << true;
        // Characters without upper and lower forms cannot be left untouched by a change of case,
        // so they do not count, however far outside the tables they are.
        QTest::newRow("no case: digits, CJK, symbols") << "漢字 №5 ©" << false;
    }

    void untouchedLetters()
    {
        QFETCH(QString, name);
        QFETCH(bool, untouched);
        QCOMPARE(RenamePreview::HasUntouchedLetters(name.toStdString()), untouched);
    }

    // Enough names for the work to go in runs on several threads, a run's
    // new name taken by a name of another run: "N00003.TXT" is in the way of
    // its own lower case "n00003.txt", listed after it, and frees nothing.
    // Folders named as new names in every run: "n00001.txt" stops
    // "N00001.TXT", while "n02001.txt", a listed file's name too, is a file
    // in the way before it is a folder.
    void manyNamesInRuns()
    {
        std::vector<std::string> listed;
        char name[32];
        // Each number gives a capital name, and each third one its lower-case twin right after it:
        // 60000 and 20000 make 80000 rows. The twins are already so, their 20000 capital partners
        // are in the way, and the other 40000 change.
        for (int i = 0; i < 60000; ++i) {
            std::snprintf(name, sizeof name, "N%05d.TXT", i);
            listed.emplace_back(name);
            if (i % 3 == 0) {
                std::snprintf(name, sizeof name, "n%05d.txt", i);
                listed.emplace_back(name);
            }
        }
        const RenamePreview preview = RenamePreview::OfCase(listed, NameCase::Lower);
        QCOMPARE(preview.Counts().total, 80000);
        QCOMPARE(preview.Counts().changes, 40000);
        QCOMPARE(preview.Counts().inTheWay, 20000);
        QCOMPARE(preview.Counts().already, 20000);
        // The list begins N00000, n00000, N00001, N00002, N00003, n00003, so row 3 has no twin and
        // changes, while row 4 is stopped by row 5.
        QCOMPARE(preview.Rows()[3].oldName, std::string("N00002.TXT"));
        QCOMPARE(preview.Rows()[3].newName, std::string("n00002.txt"));
        QVERIFY(preview.Rows()[3].fate == PreviewFate::Changes);
        QVERIFY(preview.Rows()[4].fate == PreviewFate::InTheWay);
        QCOMPARE(preview.Counts().folderInTheWay, 0);

        NameTable folders;
        // Steps of 1000 from 1 give 60 folders, up to n59001.txt. Of these, 20 have numbers that
        // divide by three, such as 2001, whose listed twin is already in the way.
        for (int i = 1; i < 60000; i += 1000) {
            std::snprintf(name, sizeof name, "n%05d.txt", i);
            folders.Append(name);
        }
        const RenamePreview withFolders = RenamePreview::OfCase(listed, NameCase::Lower, folders);
        // The 40 folders without a twin turn changes into folders in the way: 40000 less 40 leaves
        // 39960. The count of files in the way stays at 20000, because a file is looked for before
        // a folder.
        QCOMPARE(withFolders.Counts().folderInTheWay, 40);
        QCOMPARE(withFolders.Counts().inTheWay, 20000);
        QCOMPARE(withFolders.Counts().changes, 39960);
        QCOMPARE(withFolders.Rows()[2].oldName, std::string("N00001.TXT"));
        QVERIFY(withFolders.Rows()[2].fate == PreviewFate::FolderInTheWay);

        // The table numbers its names backwards.
        NameTable table;
        std::vector<std::uint32_t> order(listed.size());
        // The first row has the number 79999 and the last has 0, so the runs over the rows and the
        // numbers in the table go in opposite directions.
        for (std::size_t i = listed.size(); i-- > 0;) {
            order[i] = static_cast<std::uint32_t>(table.Size());
            table.Append(listed[i]);
        }
        const RenamePreview fromTable =
            RenamePreview::OfCase(table, [&order]() -> const std::vector<std::uint32_t>& { return order; }, NameCase::Lower);
        // All 80000 rows are compared as text, so a wrong row at the seam between two runs shows
        // even when the counts happen to agree.
        QCOMPARE(DescribedRows(fromTable), DescribedRows(preview));
        QCOMPARE(fromTable.Counts().changes, preview.Counts().changes);
        const RenamePreview fromTableWithFolders = RenamePreview::OfCase(
            table, [&order]() -> const std::vector<std::uint32_t>& { return order; }, NameCase::Lower, folders);
        QCOMPARE(DescribedRows(fromTableWithFolders), DescribedRows(withFolders));
        QCOMPARE(fromTableWithFolders.Counts().folderInTheWay, 40);
        QCOMPARE(fromTableWithFolders.Counts().changes, withFolders.Counts().changes);
    }

    // "Переименовано 35 из 37 · 2 уже так": what undo will then offer.
    void walkOutcomeCountsAlreadySo()
    {
        // In lower case A.txt and C.TXT change and b.txt stays, which gives the 2 of 3 and the 1
        // already so.
        MakeFiles(m_folder, {"A.txt", "b.txt", "C.TXT"});
        FakePanel panel(m_folder);
        FakeStatus status;
        // The context and the renaming are temporaries that last to the end of this statement, so
        // the walk has to run within it. The status outlives them and is read afterwards.
        CaseRenaming({panel, m_dialogs, m_files, m_state, &status}, [] { return NameCase::Lower; }).RenameList();
        QCOMPARE(status.finished.size(), std::size_t(1));
        QCOMPARE(WalkOutcomeText(status.finished[0]), QStringLiteral("Переименовано 2 из 3 · 1 уже так"));
    }
};

QTEST_GUILESS_MAIN(tst_renamepreview)
#include "tst_renamepreview.moc"
