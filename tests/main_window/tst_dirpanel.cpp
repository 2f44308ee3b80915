#include <QtTest>
class tst_dirpanel : public QObject { Q_OBJECT };
QTEST_MAIN(tst_dirpanel)
#include "tst_dirpanel.moc"
