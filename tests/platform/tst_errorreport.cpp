/*
 * Starts Qt Test on a QObject that declares no test slots.
 */
#include <QtTest>
class tst_errorreport : public QObject { Q_OBJECT };
QTEST_MAIN(tst_errorreport)
#include "tst_errorreport.moc"
