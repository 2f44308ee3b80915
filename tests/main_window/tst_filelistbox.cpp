#include <QtTest>
class tst_filelistbox : public QObject { Q_OBJECT };
QTEST_MAIN(tst_filelistbox)
#include "tst_filelistbox.moc"
