#include <QtTest>
class tst_smoke : public QObject { Q_OBJECT };
QTEST_MAIN(tst_smoke)
#include "tst_smoke.moc"
