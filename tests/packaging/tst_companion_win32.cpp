#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

#include <string>
#include <windows.h>

// Korvalo.com, the console's way into the window program Korvalo.exe, with
// a stand-in for Korvalo.exe (companion_child) beside it, in a folder whose
// name has a space and Russian letters. A command line run gets the
// companion's command line after its name unchanged and its standard
// handles, and its exit code comes back; the window is started and left.
class tst_companion_win32 : public QObject {
    Q_OBJECT

private:
    QTemporaryDir m_temp;
    QString m_folder;

    QString Companion() const { return m_folder + QStringLiteral("/Korvalo.com"); }
    QString Child() const { return QDir::toNativeSeparators(m_folder + QStringLiteral("/Korvalo.exe")); }
    QString Report() const { return m_temp.filePath(QStringLiteral("report")); }

    // The command line of a program: its quoted name, then the arguments
    // after a space, as cmd and PowerShell write it.
    static QString CommandLine(const QString& program, const QString& arguments)
    {
        return QStringLiteral("\"") + QDir::toNativeSeparators(program) + QStringLiteral("\"")
            + (arguments.isEmpty() ? QString() : QStringLiteral(" ") + arguments);
    }

    // The program on exactly that command line, the stand-in told by the
    // environment; in a new console when asked.
    enum class Console { Ours, New };
    static void Start(QProcess& process, const QString& program, const QString& arguments,
                      const QMap<QString, QString>& variables, Console console = Console::Ours)
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        for (auto i = variables.begin(); i != variables.end(); ++i)
            env.insert(i.key(), i.value());
        process.setProcessEnvironment(env);
        std::wstring line = CommandLine(program, arguments).toStdWString();
        process.setCreateProcessArgumentsModifier([line, console](QProcess::CreateProcessArguments* create) mutable {
            create->arguments = line.data();
            if (console == Console::Ours)
                return;
            create->flags = (create->flags & ~DWORD(CREATE_NO_WINDOW)) | CREATE_NEW_CONSOLE;
        });
        process.start(program, {});
    }

    static QString ReadFile(const QString& path)
    {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
    }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(m_temp.isValid());
        m_folder = m_temp.filePath(QStringLiteral("Korvalo и я"));
        QVERIFY(QDir().mkpath(m_folder));
        const QString built = QCoreApplication::applicationDirPath();
        QVERIFY(QFile::copy(built + QStringLiteral("/" COMPANION), Companion()));
        QVERIFY(QFile::copy(built + QStringLiteral("/companion_child.exe"), Child()));
    }

    // A command line run: arguments, both streams and the exit code.
    void commandLineRun_data()
    {
        QTest::addColumn<QString>("arguments");  // after the companion's name, as written
        QTest::addColumn<QStringList>("split");  // as ProgramArguments gives them to Korvalo.exe
        QTest::addColumn<int>("exitCode");
        QTest::addColumn<bool>("toFile");        // stdout to a file rather than a pipe
        QTest::newRow("lower") << "--lower C:\\Photos" << QStringList{"--lower", "C:/Photos"} << 0 << false;
        QTest::newRow("problems") << "--lower C:\\Photos" << QStringList{"--lower", "C:/Photos"} << 1 << false;
        QTest::newRow("usage") << "--ext" << QStringList{"--ext"} << 2 << false;
        QTest::newRow("stopped") << "--undo D:\\" << QStringList{"--undo", "D:/"} << 130 << false;
        QTest::newRow("code above 255") << "--version" << QStringList{"--version"} << 1000 << false;
        QTest::newRow("spaces, quotes, Russian, trailing backslash")
            << "--ext \"new ext\" \"C:\\Мои фото\\\\\" \"a \\\"quoted\\\" word\" C:\\Фото\\"
            << QStringList{"--ext", "new ext", "C:/Мои фото/", "a \"quoted\" word", "C:/Фото/"} << 0 << false;
        QTest::newRow("tabs and runs of spaces kept") << "  --lower\t \"x  y\"   "
                                                      << QStringList{"--lower", "x  y"} << 0 << false;
        QTest::newRow("output to a file") << "--lower \"C:\\Мои фото\"" << QStringList{"--lower", "C:/Мои фото"}
                                          << 0 << true;
    }
    void commandLineRun()
    {
        QFETCH(QString, arguments);
        QFETCH(QStringList, split);
        QFETCH(int, exitCode);
        QFETCH(bool, toFile);
        QProcess process;
        const QString outFile = m_temp.filePath(QStringLiteral("out.txt"));
        if (toFile)
            process.setStandardOutputFile(outFile);
        Start(process, Companion(), arguments,
              {{QStringLiteral("TST_COMPANION_MODE"), QStringLiteral("run")},
               {QStringLiteral("TST_COMPANION_EXIT"), QString::number(exitCode)}});
        QVERIFY2(process.waitForFinished(60000), qPrintable(process.errorString()));
        QCOMPARE(process.exitStatus(), QProcess::NormalExit);
        QCOMPARE(process.exitCode(), exitCode);
        const QString out = toFile ? ReadFile(outFile) : QString::fromUtf8(process.readAllStandardOutput());
        const QString err = QString::fromUtf8(process.readAllStandardError());

        QString expected = QStringLiteral("line:") + CommandLine(Child(), arguments) + QStringLiteral("\n");
        for (const QString& argument : split)
            expected += QStringLiteral("arg:") + argument + QStringLiteral("\n");
        // Pipes and files are no terminal.
        expected += QStringLiteral("terminal:00\n");
        QVERIFY2(out.contains(expected), qPrintable(out));
        // The C library's streams of a window program started with our
        // handles reach them too (in text mode: CR LF), before and after the
        // console is joined.
        QVERIFY2(out.startsWith(QStringLiteral("crt-out before\r\n")), qPrintable(out));
        QVERIFY2(out.endsWith(QStringLiteral("crt-out after\r\n")), qPrintable(out));
        QCOMPARE(err, QStringLiteral("crt-err before\r\nerr:Ошибка ввода\n"));
    }

    // The window: started on the same arguments, without the companion's
    // handles, and not waited for: the companion returns while it still runs.
    void window_data()
    {
        QTest::addColumn<QString>("arguments");
        QTest::newRow("none") << QString();
        QTest::newRow("a folder") << "\"C:\\Мои фото\"";
        QTest::newRow("option after a lone --") << "-- --lower";
        QTest::newRow("short option") << "-reverse";
    }
    void window()
    {
        QFETCH(QString, arguments);
        const QString report = Report();
        QFile::remove(report);
        QFile::remove(report + QStringLiteral(".release"));
        QFile::remove(report + QStringLiteral(".done"));
        QProcess process;
        Start(process, Companion(), arguments,
              {{QStringLiteral("TST_COMPANION_MODE"), QStringLiteral("window")},
               {QStringLiteral("TST_COMPANION_REPORT"), QDir::toNativeSeparators(report)}});
        // The stand-in stays until the release file exists, made only below.
        QVERIFY2(process.waitForFinished(60000), "the companion waits for the window");
        QCOMPARE(process.exitCode(), 0);
        QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(report + QStringLiteral(".done")) || !ReadFile(report).isEmpty(),
                                 60000);
        QVERIFY2(!QFile::exists(report + QStringLiteral(".done")), "the window had ended already");
        QFile release(report + QStringLiteral(".release"));
        QVERIFY(release.open(QIODevice::WriteOnly));
        release.close();
        QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(report + QStringLiteral(".done")), 60000);
        QCOMPARE(ReadFile(report), QStringLiteral("line:") + CommandLine(Child(), arguments)
                                       + QStringLiteral("\npipes:0\n"));
        QCOMPARE(process.readAllStandardOutput(), QByteArray());
    }

    // Without Korvalo.exe beside it, the companion says so and fails.
    void childMissing()
    {
        const QString alone = m_temp.filePath(QStringLiteral("alone"));
        QVERIFY(QDir().mkpath(alone));
        QVERIFY(QFile::copy(Companion(), alone + QStringLiteral("/Korvalo.com")));
        QProcess process;
        Start(process, alone + QStringLiteral("/Korvalo.com"), QStringLiteral("--lower C:\\"), {});
        QVERIFY(process.waitForFinished(60000));
        QCOMPARE(process.exitCode(), 2);
        const QString err = QString::fromUtf8(process.readAllStandardError());
        const QString expected = QStringLiteral("korvalo: cannot start ")
            + QDir::toNativeSeparators(alone + QStringLiteral("/Korvalo.exe"));
        QVERIFY2(err.startsWith(expected), qPrintable(err));
        QVERIFY2(err.endsWith(QStringLiteral("\r\n")), qPrintable(err));
    }

    // Ctrl+C on the console: the companion goes on waiting, the stand-in
    // sees it through Console.h and ends with 130. In a console of their
    // own, so that this test does not get the event.
    void stop()
    {
        QProcess process;
        Start(process, Companion(), QStringLiteral("--lower C:\\Photos"),
              {{QStringLiteral("TST_COMPANION_MODE"), QStringLiteral("stop")}}, Console::New);
        QVERIFY2(process.waitForFinished(60000), qPrintable(process.errorString()));
        QCOMPARE(process.exitStatus(), QProcess::NormalExit);
        QCOMPARE(QString::fromUtf8(process.readAllStandardError()), QString());
        QCOMPARE(process.exitCode(), 130);
        QCOMPARE(QString::fromUtf8(process.readAllStandardOutput()), QStringLiteral("waiting\nstopped\n"));
    }

    // Typed in cmd as "Korvalo" in the program's folder: Korvalo.com runs
    // (the stand-in's output comes back), cmd waits, and %ERRORLEVEL% is
    // the stand-in's exit code.
    void fromCmd()
    {
        QProcess process;
        process.setWorkingDirectory(m_folder);
        Start(process, QStringLiteral("C:/windows/system32/cmd.exe"),
              QStringLiteral("/v:on /c \"Korvalo --lower C:\\Photos & echo level=!ERRORLEVEL!\""),
              {{QStringLiteral("TST_COMPANION_MODE"), QStringLiteral("run")},
               {QStringLiteral("TST_COMPANION_EXIT"), QStringLiteral("7")}});
        QVERIFY2(process.waitForFinished(60000), qPrintable(process.errorString()));
        const QString out = QString::fromUtf8(process.readAllStandardOutput());
        QVERIFY2(out.contains(QStringLiteral("arg:--lower\narg:C:/Photos\n")), qPrintable(out));
        QVERIFY2(out.contains(QStringLiteral("crt-out after\r\nlevel=7\r\n")), qPrintable(out));
    }
};

QTEST_GUILESS_MAIN(tst_companion_win32)
#include "tst_companion_win32.moc"
