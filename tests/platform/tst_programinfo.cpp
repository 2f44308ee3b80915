#include <QtTest>
class tst_programinfo : public QObject { Q_OBJECT };
QTEST_MAIN(tst_programinfo)
#include "tst_programinfo.moc"
