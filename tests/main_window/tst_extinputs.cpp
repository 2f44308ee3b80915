#include <QtTest>
class tst_extinputs : public QObject { Q_OBJECT };
QTEST_MAIN(tst_extinputs)
#include "tst_extinputs.moc"
