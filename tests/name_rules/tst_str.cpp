#include <QtTest>
class tst_str : public QObject { Q_OBJECT };
QTEST_MAIN(tst_str)
#include "tst_str.moc"
