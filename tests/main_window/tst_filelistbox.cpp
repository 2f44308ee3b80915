/*
 * Checks a file list widget, its filter selector and the name sorting beneath them against real
 * folders and real collators. The list tests make entries in a temporary folder, hand it over
 * through SetDirectory and SetMask, and read the rows back through Count and Item. Two tests skip
 * the widget, fill a NameTable and compare the result of SortedOrder pair by pair with a
 * QCollator. Rows come from the _data slot paired with a test by name. Tests that change
 * process-wide state, such as the default locale or an environment variable, set it before the
 * code under test runs and put it back at the end.
 */
#include "renaming/FolderListing.h"
#include "main_window/panel/TFileListBox.h"
#include "main_window/panel/TFilterComboBox.h"
#include "platform/NameTable.h"
#include "tests/main_window/PlatformErrorText.h"
#include "tests/gui/DialogAnswer.h"
#include "tests/support/MakeFile.h"

#include <QtTest>

#include <QApplication>
#include <QContextMenuEvent>
#include <QGuiApplication>
#include <QImage>
#include <QTemporaryDir>

#include <set>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Decodes each name as UTF-8, so bytes that are not valid UTF-8 would be replaced here. A test
// with such names has to compare Item itself.
QStringList Rows(const TFileListBox& list)
{
    QStringList rows;
    for (int i = 0; i < list.Count(); ++i)
        rows << QString::fromStdString(list.Item(i));
    return rows;
}

std::string Path(const QTemporaryDir& dir)
{
    return dir.path().toStdString();
}

// The sorted order of every row of names, listed backwards, as a folder's
// order bears no relation to the sorted one.
std::vector<std::uint32_t> SortedFromBackwards(const NameTable& names)
{
    // With three names the rows go in as 2, 1, 0, so a sort that left its input untouched would
    // show up as a wrong order.
    std::vector<std::uint32_t> rows(names.Size());
    for (std::uint32_t i = 0; i < rows.size(); ++i)
        rows[i] = static_cast<std::uint32_t>(rows.size() - 1 - i);
    return SortedOrder(names, rows);
}

// Whether order holds each of count rows exactly once.
bool EveryRowOnce(const std::vector<std::uint32_t>& order, std::size_t count)
{
    // The size alone would accept a doubled row that hides a lost one: {0, 0, 2} has size 3, but
    // the set shrinks to 2.
    return order.size() == count && std::set<std::uint32_t>(order.begin(), order.end()).size() == count;
}

// The sorts of directory entry that listsOrdinaryFilesOnly makes beside a plain anchor file, one
// per table row.
enum class Kind { File, Folder, Hidden, LinkToFile, LinkToFolder, DanglingLink, Fifo, NoExtension };

} // namespace

// Lets addColumn and QFETCH carry a Kind inside a QVariant. It has to stand at global scope,
// outside the unnamed namespace.
Q_DECLARE_METATYPE(Kind)

class tst_filelistbox : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Qt Test runs the private slots in the order declared here. A slot ending in _data is not a
    // test itself: it fills the table for the slot of the same name, which then runs once per row.
    void listsOrdinaryFilesOnly_data();
    void listsOrdinaryFilesOnly();
    void masks_data();
    void masks();
    void sortOrder_data();
    void sortOrder();
    void sortedOrderFollowsCollator_data();
    void sortedOrderFollowsCollator();
    void largeListFollowsRussianCollator_data();
    void largeListFollowsRussianCollator();
    void itemIndexAfterFills();
    void itemOutOfRange_data();
    void itemOutOfRange();
    void maskRefillsOnlyWhenTextDiffers();
    void directoryRefillsOnlyWhenItDiffers();
    void unreadableFolderKeepsRows_data();
    void unreadableFolderKeepsRows();
    void nameNotValidUtf8();
    // Its body stands below QTEST_MAIN. That works because the generated meta-object code needs no
    // more than this declaration.
    void damagedJournalIsToldOnce();
    void rightClickHighlightsRow();
    void filterPickWritesMaskBeforeChange();
    void filterColor();
};

void tst_filelistbox::listsOrdinaryFilesOnly_data()
{
    QTest::addColumn<Kind>("kind");
    QTest::addColumn<bool>("listed");
    QTest::newRow("file") << Kind::File << true;
    QTest::newRow("no extension") << Kind::NoExtension << true;
    QTest::newRow("folder") << Kind::Folder << false;
    QTest::newRow("hidden") << Kind::Hidden << false;
    QTest::newRow("link to file") << Kind::LinkToFile << true;
    QTest::newRow("link to folder") << Kind::LinkToFolder << false;
    QTest::newRow("dangling link") << Kind::DanglingLink << false;
    QTest::newRow("fifo") << Kind::Fifo << false;
}

// Each row adds one entry of the given kind. The anchor file is expected every time, so a listing
// that failed and came back empty cannot pass for "entry left out".
void tst_filelistbox::listsOrdinaryFilesOnly()
{
    QFETCH(Kind, kind);
    QFETCH(bool, listed);
    QTemporaryDir tmp;
    const std::string dir = Path(tmp);
    MakeFile(dir, "anchor.txt");
    ::mkdir((dir + "/sub").c_str(), 0755);
    const std::string entry = dir + "/entry";
    // A failing QCOMPARE returns from the whole test, so a kind that could not be created never
    // reaches the listing check.
    switch (kind) {
    case Kind::File: MakeFile(dir, "entry"); break;
    case Kind::NoExtension: MakeFile(dir, "entry"); break;
    case Kind::Folder: QCOMPARE(::mkdir(entry.c_str(), 0755), 0); break;
    // The leading dot is what hides the file, so this is the one kind whose entry has a different
    // name.
    case Kind::Hidden: MakeFile(dir, ".entry"); break;
    // Link targets are relative and resolve from the link's own folder, so this one reaches the
    // anchor file made above, the next one the subfolder, and "nowhere" nothing at all.
    case Kind::LinkToFile: QCOMPARE(::symlink("anchor.txt", entry.c_str()), 0); break;
    case Kind::LinkToFolder: QCOMPARE(::symlink("sub", entry.c_str()), 0); break;
    case Kind::DanglingLink: QCOMPARE(::symlink("nowhere", entry.c_str()), 0); break;
    case Kind::Fifo: QCOMPARE(::mkfifo(entry.c_str(), 0644), 0); break;
    }
    // Files inside a subfolder are never listed.
    MakeFile(dir + "/sub", "inner.txt");

    TFileListBox list;
    list.SetDirectory(dir);
    const QStringList expected = listed ? QStringList{"anchor.txt", "entry"} : QStringList{"anchor.txt"};
    QCOMPARE(Rows(list), expected);
}

void tst_filelistbox::masks_data()
{
    QTest::addColumn<QString>("mask");
    QTest::addColumn<QStringList>("rows");
    // The seven files that masks() creates, in their expected sorted order. Case is ignored, so
    // "B.TXT" stands between "a.txt" and "c.htm".
    const QStringList all{"a.txt", "B.TXT", "c.htm", "d.gif", "e.html", "f.txt.bak", "noext"};
    // "*.*" has to match "noext" too, although that name has no dot.
    QTest::newRow("all") << "*.*" << all;
    QTest::newRow("star") << "*" << all;
    QTest::newRow("one part, any case") << "*.txt" << QStringList{"a.txt", "B.TXT"};
    QTest::newRow("two kinds, one sorted list") << "*.htm;*.gif" << QStringList{"c.htm", "d.gif"};
    // Each part of the mask adds its own matches, and case does not matter, so both files match
    // both parts: 2 files times 2 parts give 4 rows. Sorting the merged list brings the doubles
    // together.
    QTest::newRow("doubles adjacent") << "*.txt;*.TXT" << QStringList{"a.txt", "a.txt", "B.TXT", "B.TXT"};
    // "d.gif" matches both parts and comes twice; the other six match "*.*" alone, which makes
    // eight rows.
    QTest::newRow("doubles with all") << "*.gif;*.*"
                                      << QStringList{"a.txt", "B.TXT", "c.htm", "d.gif", "d.gif", "e.html",
                                                     "f.txt.bak", "noext"};
    // An empty part matches nothing. It must not act like "*", or this row would list every file.
    QTest::newRow("empty last part") << "*.txt;" << QStringList{"a.txt", "B.TXT"};
    QTest::newRow("empty mask") << "" << QStringList{};
    QTest::newRow("only separators") << ";;" << QStringList{};
    // "?" takes exactly one character and the closing "*" may take none, so "c.htm" and "e.html"
    // both fit.
    QTest::newRow("question mark") << "?.htm*" << QStringList{"c.htm", "e.html"};
    QTest::newRow("no match") << "*.jpg" << QStringList{};
}

void tst_filelistbox::masks()
{
    QFETCH(QString, mask);
    QFETCH(QStringList, rows);
    QTemporaryDir tmp;
    // Created out of order, so that creation order cannot be mistaken for sorting.
    for (const char* name : {"d.gif", "B.TXT", "noext", "a.txt", "e.html", "c.htm", "f.txt.bak"})
        MakeFile(Path(tmp), name);
    TFileListBox list;
    list.SetDirectory(Path(tmp));
    list.SetMask(mask.toStdString());
    QCOMPARE(Rows(list), rows);
}

void tst_filelistbox::sortOrder_data()
{
    QTest::addColumn<QStringList>("names");
    QTest::addColumn<QStringList>("rows");
    QTest::newRow("mixed case") << QStringList{"b.txt", "A.txt", "a2.txt"} << QStringList{"A.txt", "a2.txt", "b.txt"};
    // Plain byte order would put "B.txt" and "C.txt" before "a.txt", as capitals have lower codes.
    QTest::newRow("capital after small") << QStringList{"C.txt", "a.txt", "B.txt"}
                                         << QStringList{"a.txt", "B.txt", "C.txt"};
    // By code, "Ё" and "Б" would both come before "а". The expected order follows the alphabet
    // instead, with "Ё" right behind "е".
    QTest::newRow("Cyrillic") << QStringList{"в.txt", "Б.txt", "а.txt", "Ё.txt", "е.txt"}
                              << QStringList{"а.txt", "Б.txt", "в.txt", "е.txt", "Ё.txt"};
    // The two names are equal when case is ignored, so their bytes decide: "A" is 0x41 and "a" is
    // 0x61. Both can exist together only on a case-sensitive file system.
    QTest::newRow("same name in two cases") << QStringList{"a.txt", "A.txt"} << QStringList{"A.txt", "a.txt"};
}

void tst_filelistbox::sortOrder()
{
    QFETCH(QStringList, names);
    QFETCH(QStringList, rows);
    QTemporaryDir tmp;
    for (const QString& name : names)
        MakeFile(Path(tmp), name.toStdString());
    TFileListBox list;
    list.SetDirectory(Path(tmp));
    QCOMPARE(Rows(list), rows);
}

void tst_filelistbox::sortedOrderFollowsCollator_data()
{
    QTest::addColumn<QString>("locale");
    // "C" stands for the language-neutral order; Swedish puts "ä" after "z";
    // Czech sorts "ch" as one letter after "h".
    for (const char* locale : {"C", "ru_RU", "sv_SE", "cs_CZ"})
        QTest::newRow(locale) << QString::fromLatin1(locale);
}

// Enough names that share long beginnings for the order to depend on whole
// keys, with case twins that collate equal, compared with the collator itself.
void tst_filelistbox::sortedOrderFollowsCollator()
{
    QFETCH(QString, locale);
    const QLocale previous;
    QLocale::setDefault(QLocale(locale));
    // The default locale belongs to the whole process. The guard restores it even when a QVERIFY
    // below returns early, so later tests do not inherit this row's locale.
    const auto restore = qScopeGuard([&] { QLocale::setDefault(previous); });

    const std::vector<std::string> stems{"отчёт", "Отчет", "ОТЧЁТ", "report", "Report", "chata", "hrad",
                                         "zebra", "äpple", "Ärlig", "a-b", "a b", "ab", "a_b", "10", "9",
                                         "\xcf\xf0\xe8\xe2\xe5\xf2"};   // Windows-1251
    // The 17 stems give 17 * 17 = 289 long names, and the bare stems bring the total to 306.
    std::vector<std::string> all;
    for (const std::string& first : stems)
        for (const std::string& second : stems)
            all.push_back(first + " very long common middle part " + second + ".txt");
    for (const std::string& stem : stems)
        all.push_back(stem);
    NameTable names;
    for (const std::string& name : all)
        names.Append(name);
    const std::vector<std::uint32_t> order = SortedFromBackwards(names);
    QVERIFY(EveryRowOnce(order, names.Size()));
    const QCollator collator = UserCollator();
    // Comparing neighbours is enough: if each row comes before the next one, the whole list is in
    // order.
    for (std::size_t i = 1; i < order.size(); ++i) {
        const std::string_view a = names.At(order[i - 1]);
        const std::string_view b = names.At(order[i]);
        const int c = collator.compare(DisplayText(a), DisplayText(b));
        // A tie must be broken by the raw bytes, and strictly. That leaves one correct order for
        // these names, all of which differ, whatever order the rows started in.
        QVERIFY2(c < 0 || (c == 0 && a < b), qPrintable(DisplayText(a) + " / " + DisplayText(b)));
    }
}

void tst_filelistbox::largeListFollowsRussianCollator_data()
{
    QTest::addColumn<QStringList>("stems");   // hex of each stem's bytes
    // Some stems are not valid UTF-8 and would not survive in a QString. As hex digits their bytes
    // pass through the table unchanged, and the test turns them back.
    const auto hex = [](std::initializer_list<const char*> stems) {
        QStringList out;
        for (const char* stem : stems)
            out << QString::fromLatin1(QByteArray(stem).toHex());
        return out;
    };
    QTest::newRow("Ё and Е") << hex({"ёлка", "Ёлка", "ЁЛКА", "елка", "Елка", "ЕЛКА", "ёж", "еж", "ель", "Ёе", "Её"});
    QTest::newRow("digits") << hex({"10", "9", "010", "1 0", "1.0", "file2", "file10", "file02", "٣", "²"});
    QTest::newRow("case") << hex({"abc", "ABC", "Abc", "aBc", "абв", "АБВ", "Абв", "aBC", "z", "Z"});
    QTest::newRow("Windows-1251") << hex({"\xc5\xeb\xea\xe0", "\xa8\xeb\xea\xe0", "\xb8\xeb\xea\xe0",
                                          "\xcf\xf0\xe8\xe2\xe5\xf2", "Привет", "привет", "Елка", "ёлка",
                                          "\xff\xfe"});
    QTest::newRow("mixed") << hex({"отчёт report", "Report отчет", "a-b", "a b", "a_b", "ab", "a.b", "Ärlig",
                                   "äpple", "данные_2024", "Данные 2024", "x\xe9", "~tmp", "#1", " лето"});
}

// A folder large enough that its keys are made by several threads, each
// with its own collator: the order is still the Russian QCollator's, equal
// texts in the order of their bytes, whichever thread made which key.
void tst_filelistbox::largeListFollowsRussianCollator()
{
    QFETCH(QStringList, stems);
    const QLocale previous;
    QLocale::setDefault(QLocale(QStringLiteral("ru_RU")));
    const auto restore = qScopeGuard([&] { QLocale::setDefault(previous); });

    NameTable names;
    // The size is looked at between rounds, so the last round may overshoot. Eleven stems add 22
    // names a round: 909 rounds give 19998, and the 910th ends at 20020.
    for (int i = 0; names.Size() < 20000; ++i)
        for (const QString& stem : stems) {
            const std::string bytes = QByteArray::fromHex(stem.toLatin1()).toStdString();
            // The same stem in front of and behind numbers, so that rows of
            // different threads meet in the order.
            names.Append(bytes + " " + std::to_string(i % 97) + "_" + std::to_string(i));
            // For i = 100 the two names are the stem followed by " 3_100", and "11", the stem and
            // "100", since 100 % 97 is 3 and 100 % 89 is 11.
            names.Append(std::to_string(i % 89) + bytes + std::to_string(i));
        }
    const std::vector<std::uint32_t> order = SortedFromBackwards(names);
    QVERIFY(EveryRowOnce(order, names.Size()));
    // Built straight from the Russian locale and not through UserCollator, so the expected order
    // does not depend on that function.
    const QCollator collator(QLocale(QStringLiteral("ru_RU")));
    QCollator russian = collator;
    // With case ignored, "abc" and "ABC" compare equal, and the check below falls back on their
    // bytes.
    russian.setCaseSensitivity(Qt::CaseInsensitive);
    for (std::size_t i = 1; i < order.size(); ++i) {
        const std::string_view a = names.At(order[i - 1]);
        const std::string_view b = names.At(order[i]);
        const int c = russian.compare(DisplayText(a), DisplayText(b));
        QVERIFY2(c < 0 || (c == 0 && a < b), qPrintable(DisplayText(a) + " / " + DisplayText(b)));
    }
}

void tst_filelistbox::itemIndexAfterFills()
{
    QTemporaryDir tmp;
    for (const char* name : {"1", "2", "3", "4", "5"})
        MakeFile(Path(tmp), name);
    TFileListBox list;
    list.SetDirectory(Path(tmp));
    // A fill leaves no row current. The selection is checked as well, because in a Qt view the
    // current row and the highlighted rows are separate states.
    QCOMPARE(list.ItemIndex(), -1);
    QVERIFY(list.selectionModel()->selectedIndexes().isEmpty());

    list.SetItemIndex(3);
    QCOMPARE(list.ItemIndex(), 3);
    QCOMPARE(list.selectionModel()->selectedIndexes().size(), 1);
    QCOMPARE(list.selectionModel()->selectedIndexes().first().row(), 3);

    list.Reread();
    QCOMPARE(list.ItemIndex(), -1);
    QVERIFY(list.selectionModel()->selectedIndexes().isEmpty());

    // Past the end after the list shrank: nothing highlighted, no error.
    list.SetItemIndex(2);
    ::unlink((Path(tmp) + "/4").c_str());
    ::unlink((Path(tmp) + "/5").c_str());
    // Three rows remain, numbered 0 to 2, so index 3 is the first one past the end.
    list.Reread();
    list.SetItemIndex(3);
    QVERIFY(list.selectionModel()->selectedIndexes().isEmpty());

    QTemporaryDir empty;
    list.SetDirectory(Path(empty));
    QCOMPARE(list.ItemIndex(), -1);
    // In an empty list even row 0 is past the end, so the index must stay at -1.
    list.SetItemIndex(0);
    QCOMPARE(list.ItemIndex(), -1);
    QVERIFY(list.selectionModel()->selectedIndexes().isEmpty());
}

void tst_filelistbox::itemOutOfRange_data()
{
    // The folder holds two files, so 0 and 1 are valid; the rows try the index just below, the one
    // just above and one far off.
    QTest::addColumn<int>("index");
    QTest::newRow("-1") << -1;
    QTest::newRow("count") << 2;
    QTest::newRow("far past the end") << 100;
}

void tst_filelistbox::itemOutOfRange()
{
    QFETCH(int, index);
    QTemporaryDir tmp;
    MakeFile(Path(tmp), "a");
    MakeFile(Path(tmp), "b");
    TFileListBox list;
    list.SetDirectory(Path(tmp));
    // The message names the index asked for, for example "List index out of bounds (2)", and must
    // be the same from Item and DisplayItem.
    const QString expected = QStringLiteral("List index out of bounds (%1)").arg(index);
    QCOMPARE(ErrorText([&] { list.Item(index); }), expected);
    QCOMPARE(ErrorText([&] { list.DisplayItem(index); }), expected);
}

void tst_filelistbox::maskRefillsOnlyWhenTextDiffers()
{
    QTemporaryDir tmp;
    MakeFile(Path(tmp), "a.txt");
    TFileListBox list;
    QCOMPARE(list.Mask(), std::string("*.*"));
    list.SetDirectory(Path(tmp));
    // The spy starts after SetDirectory, so the fill for the folder is not counted.
    QSignalSpy fills(&list, &TFileListBox::filled);
    list.SetMask("*.txt");
    QCOMPARE(fills.count(), 1);
    list.SetMask("*.txt");
    QCOMPARE(fills.count(), 1);
    // Both spellings match the same files, yet the mask is compared as exact text, so a change of
    // case counts as a new mask and refills.
    list.SetMask("*.TXT");
    QCOMPARE(fills.count(), 2);
    QCOMPARE(list.Mask(), std::string("*.TXT"));
    // Reread has to fill again although neither mask nor folder changed.
    list.Reread();
    QCOMPARE(fills.count(), 3);
}

void tst_filelistbox::directoryRefillsOnlyWhenItDiffers()
{
    QTemporaryDir tmp;
    const std::string dir = Path(tmp);
    ::mkdir((dir + "/Docs").c_str(), 0755);
    ::mkdir((dir + "/docs").c_str(), 0755);
    MakeFile(dir + "/Docs", "upper.txt");
    MakeFile(dir + "/docs", "lower.txt");
    TFileListBox list;
    // Here the spy starts before the first folder is set, so the two equal calls below must add up
    // to one fill.
    QSignalSpy fills(&list, &TFileListBox::filled);
    list.SetDirectory(dir + "/Docs");
    list.SetDirectory(dir + "/Docs");
    QCOMPARE(fills.count(), 1);
    // Two folders on a case-sensitive file system: the list must follow.
    list.SetDirectory(dir + "/docs");
    QCOMPARE(fills.count(), 2);
    QCOMPARE(Rows(list), QStringList{"lower.txt"});
}

void tst_filelistbox::unreadableFolderKeepsRows_data()
{
    QTest::addColumn<QString>("sub");
    QTest::addColumn<QString>("error");
    QTest::newRow("removed") << "gone" << "File not found";
    // The path treats a plain file as a folder. The system answers ENOTDIR, which is 20 on Linux,
    // and the text carries that number.
    QTest::newRow("through a file") << "a.txt/x" << "I/O error 20";
    // 300 characters exceed the 255 bytes that common Linux file systems allow for one name.
    QTest::newRow("name too long") << QString(300, QLatin1Char('n')) << "Invalid filename";
}

void tst_filelistbox::unreadableFolderKeepsRows()
{
    QFETCH(QString, sub);
    QFETCH(QString, error);
    QTemporaryDir tmp;
    const std::string dir = Path(tmp);
    MakeFile(dir, "a.txt");
    MakeFile(dir, "b.txt");
    ::mkdir((dir + "/gone").c_str(), 0755);
    TFileListBox list;
    list.SetDirectory(dir);
    // A fill resets the index to -1, so finding row 1 still highlighted later shows that the
    // failed call did not refill the list.
    list.SetItemIndex(1);
    ::rmdir((dir + "/gone").c_str());

    const std::string bad = dir + "/" + sub.toStdString();
    // A failed SetDirectory must change nothing: folder, rows and highlight all stay as they were
    // before the call.
    QCOMPARE(ErrorText([&] { list.SetDirectory(bad); }), error);
    QCOMPARE(list.Directory(), dir);
    QCOMPARE(Rows(list), (QStringList{"a.txt", "b.txt"}));
    QCOMPARE(list.ItemIndex(), 1);
    // The wait cursor went away with the error.
    QCOMPARE(QGuiApplication::overrideCursor(), nullptr);
}

void tst_filelistbox::nameNotValidUtf8()
{
    QTemporaryDir tmp;
    const std::string cp1251 = "\xcf\xf0\xe8\xe2\xe5\xf2.txt";   // "Привет.txt" in Windows-1251
    MakeFile(Path(tmp), cp1251);
    MakeFile(Path(tmp), "Яблоко.txt");
    MakeFile(Path(tmp), "арбуз.txt");
    TFileListBox list;
    list.SetDirectory(Path(tmp));
    list.SetMask("*.txt");
    // The name's first byte is 0xCF, while Cyrillic in UTF-8 starts with 0xD0 or 0xD1, so byte
    // order would put it at row 0. Row 1 shows that the decoded text decides.
    QCOMPARE(list.Count(), 3);
    // Sorted by its decoded text, between the other two.
    QCOMPARE(list.Item(1), cp1251);
    // Item gives the bytes as stored on disk, DisplayItem the readable text. The model must hand
    // the view the readable one.
    QCOMPARE(list.DisplayItem(1), QStringLiteral("Привет.txt"));
    QCOMPARE(list.model()->index(1, 0).data().toString(), QStringLiteral("Привет.txt"));
    // The exact bytes reach the file.
    struct stat st;
    QCOMPARE(::stat((Path(tmp) + "/" + list.Item(1)).c_str(), &st), 0);
    // QTemporaryDir cannot name it when cleaning up.
    QCOMPARE(::unlink((Path(tmp) + "/" + list.Item(1)).c_str()), 0);
}

// A right click highlights the row under the pointer before the context menu,
// and below the last row highlights none.
void tst_filelistbox::rightClickHighlightsRow()
{
    QTemporaryDir tmp;
    for (const char* name : {"a", "b", "c", "d"})
        MakeFile(Path(tmp), name);
    TFileListBox list;
    // Under this policy Qt turns a context menu event into the customContextMenuRequested signal,
    // which the spy can count without a real menu opening.
    list.setContextMenuPolicy(Qt::CustomContextMenu);
    QSignalSpy menus(&list, &QWidget::customContextMenuRequested);
    list.resize(200, 200);
    list.show();
    QVERIFY(QTest::qWaitForWindowExposed(&list));
    list.SetDirectory(Path(tmp));
    list.SetItemIndex(1);

    // visualRect is in viewport coordinates, which is why the clicks and the menu event go to the
    // viewport and not to the list itself.
    const QPoint row3 = list.visualRect(list.model()->index(3, 0)).center();
    QTest::mouseClick(list.viewport(), Qt::RightButton, {}, row3);
    // The window system follows a right click with a context menu event.
    QContextMenuEvent menuEvent(QContextMenuEvent::Mouse, row3, list.viewport()->mapToGlobal(row3));
    QApplication::sendEvent(list.viewport(), &menuEvent);
    QTRY_COMPARE(menus.count(), 1);
    QCOMPARE(list.ItemIndex(), 3);
    QCOMPARE(list.selectionModel()->selectedIndexes().size(), 1);

    // Row 3 is the last of the four, so a point 20 pixels under its lower edge lies on no row.
    const QPoint below(row3.x(), list.visualRect(list.model()->index(3, 0)).bottom() + 20);
    QTest::mouseClick(list.viewport(), Qt::RightButton, {}, below);
    QCOMPARE(list.ItemIndex(), -1);
    QVERIFY(list.selectionModel()->selectedIndexes().isEmpty());
}

void tst_filelistbox::filterPickWritesMaskBeforeChange()
{
    QTemporaryDir tmp;
    for (const char* name : {"a.html", "b.htm", "c.txt"})
        MakeFile(Path(tmp), name);
    TFileListBox list;
    list.SetDirectory(Path(tmp));
    // Differs from the selector's first entry, so a mask written by SetFileList or SetFilter would
    // be noticed.
    list.SetMask("*.txt");
    TFilterComboBox filter;
    filter.SetFileList(&list);
    // The text is a chain of name and mask pairs split by "|": twelve parts make six entries.
    filter.SetFilter(QStringLiteral("Все файлы (*.*)|*.*|HTM-файлы|*.HTM|HTML-файлы|*.HTML|Текстовые файлы|"
                                    "*.TXT|GIF-файлы|*.GIF|JPG-файлы|*.JPG"));
    QCOMPARE(filter.count(), 6);
    QCOMPARE(filter.itemText(3), QStringLiteral("Текстовые файлы"));
    QCOMPARE(filter.currentIndex(), 0);
    // Nothing is written at start.
    QCOMPARE(list.Mask(), std::string("*.txt"));

    QStringList seen;
    // Reads the list at the moment of the signal. Each entry in seen therefore shows whether the
    // new mask and the refill were in place before Change was sent.
    connect(&filter, &TFilterComboBox::Change, this,
            [&] { seen << QString::fromStdString(list.Mask()) + " " + QString::number(list.Count()); });
    filter.show();
    QVERIFY(QTest::qWaitForWindowExposed(&filter));
    filter.setFocus();
    QTest::keyClick(&filter, Qt::Key_Down);
    QTest::keyClick(&filter, Qt::Key_Down);
    // Two presses of Down step from entry 0 to 1 and then 2. "*.HTM" matches just "b.htm" and
    // "*.HTML" just "a.html", so the list holds one row each time.
    QCOMPARE(seen, (QStringList{"*.HTM 1", "*.HTML 1"}));
    QCOMPARE(filter.Mask(), std::string("*.HTML"));
    QCOMPARE(Rows(list), QStringList{"a.html"});

    // Moving the selector from code writes nothing.
    filter.setCurrentIndex(0);
    QCOMPARE(list.Mask(), std::string("*.HTML"));
    QCOMPARE(seen.size(), 2);
}

void tst_filelistbox::filterColor()
{
    TFilterComboBox filter;
    filter.SetFilter(QStringLiteral("Все файлы (*.*)|*.*"));
    filter.resize(160, 24);
    filter.SetColor(Qt::yellow);
    QCOMPARE(filter.Color(), QColor(Qt::yellow));
    // grab() paints the widget into a pixmap without it having to be shown.
    const QImage image = filter.grab().toImage();
    // Text and frame aside, the face of the closed selector is yellow.
    int yellow = 0;
    // Walks along the middle line of the picture and counts yellowish pixels. The limits leave
    // room for shading by the style, and more than half the width must pass.
    for (int x = 0; x < image.width(); ++x) {
        const QColor c = image.pixelColor(x, image.height() / 2);
        if (c.red() > 200 && c.green() > 200 && c.blue() < 120)
            ++yellow;
    }
    QVERIFY2(yellow > image.width() / 2, qPrintable(QString::number(yellow)));
}

// Supplies main() with a QApplication, which widgets need. The moc include after it is required
// because the Q_OBJECT class is declared in a .cpp file.
QTEST_MAIN(tst_filelistbox)
#include "tst_filelistbox.moc"

// A listing that meets a move journal it cannot read tells the user once,
// after the fill, and sets the journal aside rather than following it.
void tst_filelistbox::damagedJournalIsToldOnce()
{
    QTemporaryDir tmp, state;
    QVERIFY(tmp.isValid() && state.isValid());
    const QByteArray oldState = qgetenv("XDG_STATE_HOME");
    // Set before the first listing, so that the journal is looked up in the temporary state folder
    // and not in the user's own.
    qputenv("XDG_STATE_HOME", QFile::encodeName(state.path()));
    const std::string dir = Path(tmp);
    MakeFile(dir, "a.txt");
    // Carries the same 32 hex digits as the journal's name below. The leading dot keeps it out of
    // the expected rows.
    MakeFile(dir, ".korvalo~0123456789abcdef0123456789abcdef");
    QVERIFY(QDir().mkpath(state.path() + "/korvalo"));
    QFile journal(state.path() + "/korvalo/7-0123456789abcdef0123456789abcdef.journal");
    QVERIFY(journal.open(QIODevice::WriteOnly));
    journal.write("korvalo-journal 99\n");
    journal.close();

    DialogAnswer::Seen seen;
    // Arranged before the fill, so that an answer is already waiting when the message opens and
    // Return closes it.
    DialogAnswer::Next([&](QDialog* dialog) {
        seen = DialogAnswer::Look(dialog);
        DialogAnswer::Key(dialog, Qt::Key_Return);
    });
    TFileListBox list;
    list.SetDirectory(dir);
    QCOMPARE(Rows(list), QStringList{"a.txt"});
    // The message comes after the fill, so the test has to keep events running until the dialog
    // has been seen.
    QTRY_VERIFY(seen.Shown);
    QVERIFY2(seen.Text.contains(journal.fileName()), qPrintable(seen.Text));
    QVERIFY(!journal.exists());
    QVERIFY(QFile::exists(journal.fileName() + ".unreadable"));
    // Set aside, it is not told again: a refill posts no message.
    seen = {};
    // No dialog should come this time, so the answer would go on waiting. Its timer is kept for
    // cancelling, or it could answer a later dialog and write to seen after this test has ended.
    const QPointer<QTimer> waiting = DialogAnswer::Next([&](QDialog* dialog) {
        seen = DialogAnswer::Look(dialog);
        DialogAnswer::Key(dialog, Qt::Key_Return);
    });
    list.Reread();
    // Gives a message posted by the refill its chance to appear before the check that none did.
    QCoreApplication::processEvents();
    DialogAnswer::Cancel(waiting);
    QVERIFY2(!seen.Shown, qPrintable(seen.Text));
    QVERIFY(QApplication::activeModalWidget() == nullptr);
    qputenv("XDG_STATE_HOME", oldState);
}
