#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

#include <csignal>
#include <sys/types.h>

// The built program itself: it starts, keeps running its event loop, and ends
// cleanly when asked to terminate, as at logout.
class tst_smoke : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void startsAndEndsCleanly_data();
    void startsAndEndsCleanly();
    void extraArgumentsIgnored();
};

// True once the process has a handler of its own for the signal (the SigCgt
// mask of /proc/PID/status).
static bool Catches(qint64 pid, int signal)
{
    QFile status(QStringLiteral("/proc/%1/status").arg(pid));
    if (!status.open(QIODevice::ReadOnly))
        return false;
    for (QByteArray line = status.readLine(); !line.isEmpty(); line = status.readLine()) {
        if (line.startsWith("SigCgt:"))
            return (line.mid(7).trimmed().toULongLong(nullptr, 16) >> (signal - 1)) & 1;
    }
    return false;
}

void tst_smoke::startsAndEndsCleanly_data()
{
    QTest::addColumn<int>("signal");
    QTest::newRow("SIGTERM") << int(SIGTERM);
    QTest::newRow("SIGINT") << int(SIGINT);
}

void tst_smoke::startsAndEndsCleanly()
{
    QFETCH(int, signal);
    QProcess korvalo;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    korvalo.setProcessEnvironment(env);
    korvalo.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    korvalo.start(QStringLiteral(KORVALO_BINARY), {});
    QVERIFY2(korvalo.waitForStarted(10000), qPrintable(korvalo.errorString()));

    // The program takes the signal over once its window is built; before that
    // the signal would end it the default way. Slow builds (sanitizers) take a while.
    QTRY_VERIFY_WITH_TIMEOUT(Catches(korvalo.processId(), signal), 60000);
    QVERIFY(!korvalo.waitForFinished(300));
    QCOMPARE(korvalo.state(), QProcess::Running);

    // Only the event loop turns the signal into an orderly exit.
    QCOMPARE(::kill(pid_t(korvalo.processId()), signal), 0);
    QVERIFY(korvalo.waitForFinished(10000));
    QCOMPARE(korvalo.exitStatus(), QProcess::NormalExit);
    QCOMPARE(korvalo.exitCode(), 0);
}

// A folder and more: the program opens on the folder and names what it
// ignored in one line on stderr.
void tst_smoke::extraArgumentsIgnored()
{
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    QProcess korvalo;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    korvalo.setProcessEnvironment(env);
    korvalo.start(QStringLiteral(KORVALO_BINARY), {folder.path(), QStringLiteral("Второй"), QStringLiteral("third")});
    QVERIFY2(korvalo.waitForStarted(10000), qPrintable(korvalo.errorString()));
    QTRY_VERIFY_WITH_TIMEOUT(Catches(korvalo.processId(), SIGTERM), 60000);
    QCOMPARE(::kill(pid_t(korvalo.processId()), SIGTERM), 0);
    QVERIFY(korvalo.waitForFinished(10000));
    QCOMPARE(korvalo.exitCode(), 0);
    const QString err = QString::fromUtf8(korvalo.readAllStandardError());
    QVERIFY2(err.contains(QStringLiteral("ignored: Второй third\n")), qPrintable(err));
}

QTEST_GUILESS_MAIN(tst_smoke)
#include "tst_smoke.moc"
