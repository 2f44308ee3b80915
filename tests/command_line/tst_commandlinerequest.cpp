/*
 * Checks how a list of arguments becomes a command request, without running any command or
 * touching a folder. Table rows feed three library calls: WantsCommandLine decides between a
 * command and the window, ParseCommandLine yields a request or an error, and CommandLineHelp gives
 * the help text. Expected requests are built by small helpers and compared with the parsed ones as
 * one-line strings. Error texts are compared whole, so a change of wording in the parser must be
 * made here too.
 */
#include "command_line/CommandLineRequest.h"

#include <QtTest>

#include <string>
#include <vector>

using Arguments = std::vector<std::string>;

// QTest columns carry their values in QVariant, so a type used in addColumn and QFETCH must be
// declared as a metatype first. The macro specialises a Qt template and has to stand outside any
// namespace.
Q_DECLARE_METATYPE(Arguments)
Q_DECLARE_METATYPE(CommandMode)

namespace {

// What a request holds, in one line, to compare whole requests.
QString Picture(const CommandLineRequest& r)
{
    // Folders are joined with "|" in the order given, so swapped folders make a different picture.
    QStringList folders;
    for (const std::string& folder : r.folders)
        folders << QString::fromStdString(folder);
    // The mode fills %1 first; the one call with six strings then fills %2 to %7 in a single pass,
    // so a percent sign inside a mask or folder is not taken for a marker. Extension and mask
    // stand in brackets to make spaces at their ends visible, as in "ext [ .htm ]".
    return QStringLiteral("mode %1 ext [%2] mask [%3]%4%5%6 folders [%7]")
        .arg(static_cast<int>(r.mode))
        .arg(QString::fromStdString(r.extension), QString::fromStdString(r.mask),
             r.recursive ? QStringLiteral(" recursive") : QString(), r.dryRun ? QStringLiteral(" dry-run") : QString(),
             r.verbose ? QStringLiteral(" verbose") : QString(), folders.join(QLatin1Char('|')));
}

// Leaves the three flags as a new CommandLineRequest has them; rows that expect flags wrap the
// result in Flags().
CommandLineRequest Request(CommandMode mode, Arguments folders, std::string extension = {}, std::string mask = {})
{
    CommandLineRequest r;
    r.mode = mode;
    r.folders = std::move(folders);
    r.extension = std::move(extension);
    r.mask = std::move(mask);
    return r;
}

// Works on its own copy and returns it, so it can wrap Request() inside a table row. It sets all
// three flags, and their order matters at the call: (false, false, true) means verbose alone.
CommandLineRequest Flags(CommandLineRequest r, bool recursive, bool dryRun, bool verbose)
{
    r.recursive = recursive;
    r.dryRun = dryRun;
    r.verbose = verbose;
    return r;
}

} // namespace

Q_DECLARE_METATYPE(CommandLineRequest)

class tst_commandlinerequest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // A long option before a first "--" makes a command; anything else is
    // the window's folder argument.
    void wantsCommandLine_data()
    {
        // The column names and types must match the QFETCH lines of the test function, which are
        // checked only when the test runs.
        QTest::addColumn<Arguments>("arguments");
        QTest::addColumn<bool>("wanted");

        QTest::newRow("no arguments") << Arguments{} << false;
        QTest::newRow("a folder") << Arguments{"/home/u/Documents"} << false;
        QTest::newRow("a mode") << Arguments{"--lower", "d"} << true;
        QTest::newRow("a mode after the folder") << Arguments{"d", "--upper"} << true;
        // Counts as a command although no such option exists, so that the parser gets to report
        // it.
        QTest::newRow("an unknown long option, to be told") << Arguments{"--bogus"} << true;
        QTest::newRow("--help alone") << Arguments{"--help"} << true;
        // Alone, "-x" goes to the window; next to "--lower" the parser refuses it, as a row of
        // parseError_data shows.
        QTest::newRow("a short option") << Arguments{"-x"} << false;
        QTest::newRow("a dash") << Arguments{"-"} << false;
        QTest::newRow("-- alone") << Arguments{"--"} << false;
        QTest::newRow("-- before a folder named like an option") << Arguments{"--", "--lower"} << false;
        QTest::newRow("a mode after --") << Arguments{"d", "--", "--lower"} << false;
    }

    void wantsCommandLine()
    {
        QFETCH(Arguments, arguments);
        QFETCH(bool, wanted);
        QCOMPARE(WantsCommandLine(arguments), wanted);
    }

    void parse_data()
    {
        QTest::addColumn<Arguments>("arguments");
        QTest::addColumn<CommandLineRequest>("request");

        QTest::newRow("lower") << Arguments{"--lower", "d"} << Request(CommandMode::Lower, {"d"});
        QTest::newRow("upper, two folders")
            << Arguments{"--upper", "a", "b"} << Request(CommandMode::Upper, {"a", "b"});
        QTest::newRow("first capital, folder first")
            << Arguments{"d", "--first-capital"} << Request(CommandMode::FirstCapital, {"d"});
        // The value is kept exactly as typed, with its spaces and dot: the parser does not tidy an
        // extension.
        QTest::newRow("ext, value apart")
            << Arguments{"--ext", " .htm ", "d"} << Request(CommandMode::Extension, {"d"}, " .htm ");
        QTest::newRow("ext=value") << Arguments{"--ext=.txt", "d"} << Request(CommandMode::Extension, {"d"}, ".txt");
        // Only the first "=" parts the name from the value, so "--ext=a=b" gives "a=b".
        QTest::newRow("ext=value with =")
            << Arguments{"--ext=a=b", "d"} << Request(CommandMode::Extension, {"d"}, "a=b");
        QTest::newRow("remove ext") << Arguments{"--remove-ext", "d"} << Request(CommandMode::RemoveExtension, {"d"});
        // A mask is no mode and may come before it. The list stays one string, semicolon included.
        QTest::newRow("mask, apart") << Arguments{"--mask", "*.txt;*.htm", "--lower", "d"}
                                     << Request(CommandMode::Lower, {"d"}, "", "*.txt;*.htm");
        QTest::newRow("mask=") << Arguments{"--lower", "--mask=*.TXT", "d"}
                               << Request(CommandMode::Lower, {"d"}, "", "*.TXT");
        // Options and folders may be mixed freely; "a" and "b" keep their order.
        QTest::newRow("every flag") << Arguments{"--recursive", "--lower", "--dry-run", "a", "--verbose", "b"}
                                    << Flags(Request(CommandMode::Lower, {"a", "b"}), true, true, true);
        // The first "--" is dropped and everything after it is a folder, even a second "--".
        QTest::newRow("-- ends the options") << Arguments{"--lower", "--", "-x", "--upper", "--"}
                                             << Request(CommandMode::Lower, {"-x", "--upper", "--"});
        QTest::newRow("a dash is a folder") << Arguments{"--lower", "-"} << Request(CommandMode::Lower, {"-"});
        QTest::newRow("undo") << Arguments{"--undo", "d"} << Request(CommandMode::Undo, {"d"});
        QTest::newRow("redo, verbose") << Arguments{"--redo", "--verbose", "d"}
                                       << Flags(Request(CommandMode::Redo, {"d"}), false, false, true);
        QTest::newRow("history") << Arguments{"--history", "d"} << Request(CommandMode::History, {"d"});
        QTest::newRow("help") << Arguments{"--help"} << Request(CommandMode::Help, {});
        QTest::newRow("version") << Arguments{"--version"} << Request(CommandMode::Version, {});
    }

    void parse()
    {
        QFETCH(Arguments, arguments);
        QFETCH(CommandLineRequest, request);
        // The error is compared first: QCOMPARE leaves the function on failure, so an unexpected
        // refusal shows its message rather than a differing request.
        const ParsedCommandLine parsed = ParseCommandLine(arguments);
        QCOMPARE(QString::fromStdString(parsed.error), QString());
        QCOMPARE(Picture(parsed.request), Picture(request));
    }

    // Every way the arguments make no command: one line to tell.
    void parseError_data()
    {
        QTest::addColumn<Arguments>("arguments");
        QTest::addColumn<QString>("error");

        // Shared by the rows that give no mode, whether or not a folder or other options are
        // present.
        const QString noMode = QStringLiteral(
            "не задано действие: --lower, --upper, --first-capital, --ext, --remove-ext, --undo, --redo или --history");
        QTest::newRow("nothing") << Arguments{} << noMode;
        QTest::newRow("a folder, no mode") << Arguments{"d"} << noMode;
        QTest::newRow("options, no mode") << Arguments{"--recursive", "--mask", "*.txt", "d"} << noMode;
        QTest::newRow("two modes") << Arguments{"--lower", "--upper", "d"}
                                   << QStringLiteral("действие задают одно: «--lower» и «--upper»");
        // The message names the options alone, without the value "txt".
        QTest::newRow("ext and remove ext") << Arguments{"--ext", "txt", "--remove-ext", "d"}
                                            << QStringLiteral("действие задают одно: «--ext» и «--remove-ext»");
        QTest::newRow("unknown") << Arguments{"--lower", "--bogus", "d"}
                                 << QStringLiteral("неизвестный параметр «--bogus»");
        // Not "takes no value": there is no such option at all.
        QTest::newRow("unknown with a value")
            << Arguments{"--lower", "--bogus=1", "d"} << QStringLiteral("неизвестный параметр «--bogus=1»");
        QTest::newRow("a short option") << Arguments{
            "--lower", "-x"} << QStringLiteral("неизвестный параметр «-x» (папку с таким именем задают после «--»)");
        QTest::newRow("ext without value") << Arguments{"d", "--ext"} << QStringLiteral("после «--ext» нужно значение");
        QTest::newRow("mask without value")
            << Arguments{"--lower", "d", "--mask"} << QStringLiteral("после «--mask» нужно значение");
        // An option is no value: "--ext --dry-run d" must not rename for real.
        QTest::newRow("ext followed by an option")
            << Arguments{"--ext", "--dry-run", "d"} << QStringLiteral("после «--ext» нужно значение");
        QTest::newRow("mask followed by an option")
            << Arguments{"--mask", "--lower", "d"} << QStringLiteral("после «--mask» нужно значение");
        // An empty new extension removes every extension: that is asked for by name.
        QTest::newRow("ext empty") << Arguments{
            "--ext", "", "d"} << QStringLiteral("после «--ext» нужно расширение (удалить расширения — «--remove-ext»)");
        // A value of nothing but spaces counts as empty, though spaces around a real extension are
        // kept.
        QTest::newRow("ext=, spaces only")
            << Arguments{"--ext=  ", "d"}
            << QStringLiteral("после «--ext» нужно расширение (удалить расширения — «--remove-ext»)");
        // Both ways of writing the value count as the same option.
        QTest::newRow("mask twice") << Arguments{"--mask", "a", "--mask=b", "--lower", "d"}
                                    << QStringLiteral("параметр «--mask» задан дважды");
        QTest::newRow("a flag with a value")
            << Arguments{"--lower=1", "d"} << QStringLiteral("параметр «--lower» не принимает значения");
        QTest::newRow("no folder") << Arguments{"--lower", "--recursive"} << QStringLiteral("не задана папка");
        QTest::newRow("help with a folder")
            << Arguments{"--help", "d"} << QStringLiteral("при «--help» другие параметры не нужны");
        QTest::newRow("version with a flag")
            << Arguments{"--verbose", "--version"} << QStringLiteral("при «--version» другие параметры не нужны");
        // Undo takes exactly one folder, so none and two give the same message.
        QTest::newRow("undo without folder") << Arguments{"--undo"} << QStringLiteral("для «--undo» нужна одна папка");
        QTest::newRow("undo, two folders")
            << Arguments{"--undo", "a", "b"} << QStringLiteral("для «--undo» нужна одна папка");
        // One message serves all three options, so it names "--mask" and "--dry-run" though only
        // "--recursive" was given.
        QTest::newRow("redo, recursive") << Arguments{"--redo", "--recursive", "d"}
                                         << QStringLiteral(
                                                "«--mask», «--recursive» и «--dry-run» не применяются к «--redo»");
        QTest::newRow("undo, dry run") << Arguments{"--undo", "--dry-run", "d"}
                                       << QStringLiteral(
                                              "«--mask», «--recursive» и «--dry-run» не применяются к «--undo»");
        // Unlike redo, which accepts "--verbose" in parse_data.
        QTest::newRow("history, verbose")
            << Arguments{"--history", "--verbose", "d"} << QStringLiteral("«--verbose» не применяется к «--history»");
    }

    void parseError()
    {
        QFETCH(Arguments, arguments);
        QFETCH(QString, error);
        QCOMPARE(QString::fromStdString(ParseCommandLine(arguments).error), error);
    }

    // The help names every option the parser takes.
    void helpNamesEveryOption()
    {
        const QString help = QString::fromStdString(CommandLineHelp("Korvalo"));
        QVERIFY(help.endsWith(QLatin1Char('\n')));
        // This list is kept by hand: a new option is checked only once it is added here. The two
        // leading dashes matter, since "--remove-ext" does not contain "--ext" and cannot stand in
        // for it.
        for (const char* option :
             {"--lower", "--upper", "--first-capital", "--ext", "--remove-ext", "--undo", "--redo", "--history",
              "--help", "--version", "--mask", "--recursive", "--dry-run", "--verbose"})
            QVERIFY2(help.contains(QLatin1String(option)), option);
    }
};

// Runs the tests under QCoreApplication, so no display is needed. The moc file is included below
// because the Q_OBJECT class is defined in this source file and not in a header.
QTEST_GUILESS_MAIN(tst_commandlinerequest)
#include "tst_commandlinerequest.moc"
