#include <QtTest>
class tst_maskmatch : public QObject { Q_OBJECT };
QTEST_MAIN(tst_maskmatch)
#include "tst_maskmatch.moc"
