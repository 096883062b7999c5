#include "AppTest.h"
class T : public QObject { Q_OBJECT private slots: void none() { QVERIFY(true); } };
QIR_APP_TEST_MAIN(T)
#include "tst_frmmain_doc.moc"
