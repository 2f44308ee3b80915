#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

// The command line of the Windows program as a console runs it: through
// Korvalo.com, over a real folder, with a history of the test's own.
class tst_commandline_win32 : public QObject {
    Q_OBJECT

private:
    QTemporaryDir m_temp;
    QString m_folder;

    struct Run {
        int exit = -1;
        QString out;
        QString err;
    };

    Run Korvalo(const QStringList& arguments)
    {
        QProcess process;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("LOCALAPPDATA"), QDir::toNativeSeparators(m_temp.filePath(QStringLiteral("state"))));
        process.setProcessEnvironment(env);
        process.start(QCoreApplication::applicationDirPath() + QStringLiteral("/" COMPANION), arguments);
        Run run;
        if (!process.waitForFinished(60000) || process.exitStatus() != QProcess::NormalExit)
            return run;
        run.exit = process.exitCode();
        run.out = QString::fromUtf8(process.readAllStandardOutput());
        run.err = QString::fromUtf8(process.readAllStandardError());
        return run;
    }

    QStringList Names() const
    {
        QStringList names = QDir(m_folder).entryList(QDir::Files, QDir::Name);
        names.sort();
        return names;
    }

    // The files of the folder and of every folder below it, by their paths from it.
    QStringList Tree() const
    {
        QStringList paths;
        QDirIterator it(m_folder, QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext())
            paths << QDir(m_folder).relativeFilePath(it.next());
        paths.sort();
        return paths;
    }

    void Make(const QStringList& names)
    {
        for (const QString& name : names) {
            QFile file(m_folder + QLatin1Char('/') + name);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(name.toUtf8());
        }
    }

private Q_SLOTS:
    void init()
    {
        QVERIFY(m_temp.isValid());
        QDir().mkpath(m_temp.filePath(QStringLiteral("state")));
        m_folder = m_temp.filePath(QStringLiteral("Фото и ещё"));
        QDir(m_folder).removeRecursively();
        QVERIFY(QDir().mkpath(m_folder));
    }

    // A case walk, its dry run, its undo and redo, the history, one run each.
    void walkAndItsUndo()
    {
        Make({"ABC.TXT", "Отчёт.DOC", "Ёлка.Jpg"});
        const QString folder = QDir::toNativeSeparators(m_folder);
        const QStringList before = Names();

        Run run = Korvalo({"--lower", "--dry-run", folder});
        QCOMPARE(run.exit, 0);
        QCOMPARE(run.out, QStringLiteral("ABC.TXT → abc.txt\nЁлка.Jpg → ёлка.jpg\nОтчёт.DOC → отчёт.doc\n"
                                         "Изменятся 3 имени из 3\n"));
        QCOMPARE(Names(), before);

        run = Korvalo({"--lower", folder});
        QCOMPARE(run.exit, 0);
        QCOMPARE(run.out, QStringLiteral("Переименовано 3 из 3\n"));
        QCOMPARE(run.err, QString());
        // In the order of their UTF-16 code units, as Names() sorts them.
        const QStringList lowered{"abc.txt", "отчёт.doc", "ёлка.jpg"};
        QCOMPARE(Names(), lowered);

        run = Korvalo({"--history", folder});
        QCOMPARE(run.exit, 0);
        QVERIFY2(run.out.contains(QStringLiteral("маленькие буквы — 3 файла · на очереди для отмены")),
                 qPrintable(run.out));

        run = Korvalo({"--undo", folder});
        QCOMPARE(run.exit, 0);
        QCOMPARE(run.out, QStringLiteral("Отменено 3 из 3\n"));
        QCOMPARE(Names(), before);

        run = Korvalo({"--redo", folder});
        QCOMPARE(run.exit, 0);
        QCOMPARE(Names(), lowered);
    }

    // A tree, each folder's plan flushed on a thread of its own while the
    // folder before is walked: one --undo from the top takes it back whole.
    void treeAndItsUndo()
    {
        QVERIFY(QDir(m_folder).mkpath(QStringLiteral("Sub/Ещё")));
        Make({"A.TXT", "Sub/Б.TXT", "Sub/Ещё/В.JPG"});
        const QString folder = QDir::toNativeSeparators(m_folder);
        const QStringList before = Tree();

        Run run = Korvalo({"--lower", "--recursive", folder});
        QCOMPARE(run.exit, 0);
        QCOMPARE(run.out, QStringLiteral("Переименовано 3 из 3\n"));
        QCOMPARE(run.err, QString());
        QCOMPARE(Tree(), (QStringList{"Sub/Ещё/в.jpg", "Sub/б.txt", "a.txt"}));

        run = Korvalo({"--undo", folder});
        QCOMPARE(run.exit, 0);
        QCOMPARE(run.out, QStringLiteral("Отменено 3 из 3\n"));
        QCOMPARE(Tree(), before);
    }

    // A name taken is left, told on stderr, and the exit status says so.
    void takenName()
    {
        Make({"a.htm", "a.txt"});
        const Run run = Korvalo({"--ext", "txt", QDir::toNativeSeparators(m_folder)});
        QCOMPARE(run.exit, 1);
        QCOMPARE(run.out, QStringLiteral("Переименовано 0 из 2, пропущено 1 · 1 уже так\n"));
        QCOMPARE(run.err, QStringLiteral("Файл с именем a.txt уже есть\n"));
        QCOMPARE(Names(), (QStringList{"a.htm", "a.txt"}));
    }

    void badInput_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::newRow("no folder") << QStringList{"--lower"};
        QTest::newRow("missing folder") << QStringList{"--lower", "C:\\no such folder"};
        QTest::newRow("two modes") << QStringList{"--lower", "--upper", "C:\\"};
    }

    void badInput()
    {
        QFETCH(QStringList, arguments);
        const Run run = Korvalo(arguments);
        QCOMPARE(run.exit, 2);
        QCOMPARE(run.out, QString());
        QCOMPARE(run.err.count(QLatin1Char('\n')), 1);
    }
};

QTEST_GUILESS_MAIN(tst_commandline_win32)
#include "tst_commandline_win32.moc"
