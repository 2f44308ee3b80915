#include <QtTest>
class tst_form1 : public QObject { Q_OBJECT };
QTEST_MAIN(tst_form1)
#include "tst_form1.moc"
