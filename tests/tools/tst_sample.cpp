// The sample folder that ./run starts the program on, made by tools/make-sample.
#include "renaming/FolderListing.h"
#include "name_rules/NameDecoding.h"
#include "name_rules/NameRules.h"
#include "tests/renaming/TestFolder.h"

#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <memory>

namespace {

// The entries the program's lists show, byte-sorted.
Names Listed(const std::string& folder, EntryKind kind)
{
    const NameTable table = ReadFolderEntries(folder, kind);
    Names names;
    for (std::size_t i = 0; i < table.Size(); ++i)
        names.emplace_back(table.At(i));
    return Sorted(names);
}

// The script's exit code; -1 when it did not run to its end.
int MakeSample(const QStringList& arguments)
{
    QProcess script;
    script.setProcessChannelMode(QProcess::ForwardedChannels);
    script.start(QStringLiteral(MAKE_SAMPLE), arguments);
    if (!script.waitForFinished(30000) || script.exitStatus() != QProcess::NormalExit)
        return -1;
    return script.exitCode();
}

bool HasScript(const std::string& name, QChar::Script script)
{
    const QString text = QString::fromStdString(DisplayNameUtf8(name));
    return std::any_of(text.begin(), text.end(), [script](QChar c) { return c.script() == script; });
}

} // namespace

class tst_sample : public QObject {
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> m_tmp;
    std::string m_sample;

    QString Sample() const { return QString::fromStdString(m_sample); }

private Q_SLOTS:
    void init()
    {
        m_tmp = std::make_unique<QTemporaryDir>();
        QVERIFY(m_tmp->isValid());
        m_sample = m_tmp->path().toStdString() + "/sample";
    }

    void cleanup()
    {
        // Qt's own removal would leave the name that is not UTF-8 behind.
        EmptyFolder(m_tmp->path().toStdString());
    }

    // Each case mode has Russian and Latin names to change, on both pages'
    // lists, and something is left for the extension page and the folder list.
    void namesToTry_data()
    {
        QTest::addColumn<NameCase>("mode");
        QTest::newRow("маленькие буквы") << NameCase::Lower;
        QTest::newRow("ЗАГЛАВНЫЕ буквы") << NameCase::Upper;
        QTest::newRow("первая буква Заглавная") << NameCase::FirstCapital;
    }

    void namesToTry()
    {
        QFETCH(NameCase, mode);
        QCOMPARE(MakeSample({Sample()}), 0);

        const Names names = Listed(m_sample, EntryKind::File);
        QVERIFY2(names.size() >= 24 && names.size() <= 60, qPrintable(QString::number(names.size())));
        int russian = 0, latin = 0;
        for (const auto& name : names) {
            if (ApplyNameCase(name, mode) == name)
                continue;
            if (HasScript(name, QChar::Script_Cyrillic))
                ++russian;
            else if (HasScript(name, QChar::Script_Latin))
                ++latin;
        }
        QVERIFY2(russian >= 5, qPrintable(QString::number(russian)));
        QVERIFY2(latin >= 5, qPrintable(QString::number(latin)));

        QVERIFY(std::any_of(names.begin(), names.end(),
                            [](const std::string& n) { return n.find('.') == std::string::npos; }));
        const Names folders = Listed(m_sample, EntryKind::Folder);
        QCOMPARE(folders.size(), std::size_t(1));
        QVERIFY(!Listed(m_sample + "/" + folders[0], EntryKind::File).empty());
    }

    // One name in Windows-1251, as an old Windows program wrote it: not UTF-8,
    // shown as the Russian it says.
    void windows1251Name()
    {
        QCOMPARE(MakeSample({Sample()}), 0);

        Names notUtf8;
        for (const auto& name : Listed(m_sample, EntryKind::File))
            if (!IsValidUtf8(name))
                notUtf8.push_back(name);
        QCOMPARE(notUtf8.size(), std::size_t(1));
        QCOMPARE(DisplayText(notUtf8[0]), QStringLiteral("Старый отчёт.TXT"));
    }

    // Whatever a try renamed, added or removed, the next run puts the sample back.
    void freshOnEveryRun()
    {
        QCOMPARE(MakeSample({Sample()}), 0);
        const Names files = Listed(m_sample, EntryKind::File);
        const Names folders = Listed(m_sample, EntryKind::Folder);
        const std::string sub = m_sample + "/" + folders[0];
        const Names subFiles = Listed(sub, EntryKind::File);
        for (const auto& name : files) {
            const std::string renamed = m_sample + "/" + ApplyNameCase(name, NameCase::Upper) + ".bak";
            QCOMPARE(::rename((m_sample + "/" + name).c_str(), renamed.c_str()), 0);
        }
        QCOMPARE(::unlink((sub + "/" + subFiles[0]).c_str()), 0);
        MakeFile(sub, "лишний.txt");
        MakeFolder(m_sample, "новая папка");

        QCOMPARE(MakeSample({Sample()}), 0);

        QCOMPARE(Listed(m_sample, EntryKind::File), files);
        QCOMPARE(Listed(m_sample, EntryKind::Folder), folders);
        QCOMPARE(Listed(sub, EntryKind::File), subFiles);
    }

    // Only a folder the script made is replaced: a mistyped path never costs
    // the user a folder of their own.
    void foreignPathStays_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::newRow("folder of one's own") << "folder";
        QTest::newRow("empty folder") << "empty";
        QTest::newRow("file") << "file";
        QTest::newRow("link to a sample") << "link";
    }

    void foreignPathStays()
    {
        QFETCH(QString, kind);
        const std::string other = m_tmp->path().toStdString() + "/other";
        if (kind == "folder") {
            QVERIFY(::mkdir(m_sample.c_str(), 0755) == 0);
            MakeFile(m_sample, "диплом.doc");
        } else if (kind == "empty") {
            QVERIFY(::mkdir(m_sample.c_str(), 0755) == 0);
        } else if (kind == "file") {
            MakeFile(m_tmp->path().toStdString(), "sample");
        } else {
            QCOMPARE(MakeSample({QString::fromStdString(other)}), 0);
            QCOMPARE(::symlink(other.c_str(), m_sample.c_str()), 0);
        }
        const Names before = kind == "link" ? Listed(other, EntryKind::File) : Names{};

        QCOMPARE(MakeSample({Sample()}), 1);

        struct stat st {};
        QCOMPARE(::lstat(m_sample.c_str(), &st), 0);
        if (kind == "folder")
            QCOMPARE(FileNames(m_sample), Names{"диплом.doc"});
        else if (kind == "empty")
            QVERIFY(FileNames(m_sample).empty() && Listed(m_sample, EntryKind::Folder).empty());
        else if (kind == "file")
            QVERIFY(S_ISREG(st.st_mode));
        else
            QVERIFY(S_ISLNK(st.st_mode) && Listed(other, EntryKind::File) == before);
    }

    // The program put into the sample starts on the sample, by its own start-up
    // rule; the program file it came from stays where it is.
    void programOpensOnTheSample()
    {
        const QString probe = QStringLiteral(START_FOLDER_PROBE);
        const std::string probeName = QFileInfo(probe).fileName().toStdString();
        QCOMPARE(MakeSample({Sample(), probe}), 0);
        QVERIFY(QFileInfo::exists(probe));

        QProcess started;
        started.start(QString::fromStdString(m_sample + "/" + probeName), {});
        QVERIFY(started.waitForFinished(30000));
        QCOMPARE(started.exitCode(), 0);
        QCOMPARE(started.readAllStandardOutput().toStdString(), m_sample + "/");
        const Names files = Listed(m_sample, EntryKind::File);
        QVERIFY(std::find(files.begin(), files.end(), probeName) != files.end());
    }
};

QTEST_GUILESS_MAIN(tst_sample)
#include "tst_sample.moc"
