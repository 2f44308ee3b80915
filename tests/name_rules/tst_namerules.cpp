#include <QtTest>
class tst_namerules : public QObject { Q_OBJECT };
QTEST_MAIN(tst_namerules)
#include "tst_namerules.moc"
