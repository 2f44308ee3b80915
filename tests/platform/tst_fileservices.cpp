#include <QtTest>
class tst_fileservices : public QObject { Q_OBJECT };
QTEST_MAIN(tst_fileservices)
#include "tst_fileservices.moc"
