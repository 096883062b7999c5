// SPDX-License-Identifier: GPL-2.0-or-later
// The windows on a system that lacks the faces they were designed with and
// the faces with their metrics: a fontconfig that knows only the DejaVu
// faces (a sans, a serif and a fixed one). The windows' text stays sans,
// never serif, and every code field stays monospace.

#include "AppTest.h"

#include "Faces.h"
#include "Progs.h"
#include "UfrmAbout.h"
#include "UfrmFileOptions.h"
#include "UfrmGenSrcOptions.h"

#include <QFontDatabase>
#include <QFontInfo>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTemporaryDir>

namespace {

QString DrawnFamily(const QWidget *W) { return QFontInfo(W->font()).family(); }

} // namespace

class TstFaces : public QObject {
    Q_OBJECT

private slots:
    void namedFacesAreMissing()
    {
        for (const char *face : {"MS Sans Serif", "Tahoma", "Arial", "Liberation Sans", "Courier New", "Liberation Mono"})
            QVERIFY2(!QFontDatabase::hasFamily(QString::fromLatin1(face)), face);
        QVERIFY(QFontDatabase::hasFamily(QStringLiteral("DejaVu Serif")));
    }

    void windowsTextIsSans()
    {
        TfrmMain form(TQtDialogs::Instance());
        TfrmAbout about;
        TProgList list;
        list.NewDocument(QDate::currentDate());
        TfrmFileOptions options(nullptr, list.ProgSetHeader());
        TfrmGenSrcOptions gen(nullptr);
        for (const QWidget *w : std::initializer_list<const QWidget *>{&form, &about, &options, &gen}) {
            QVERIFY2(DrawnFamily(w).contains(QStringLiteral("Sans")), qPrintable(DrawnFamily(w)));
            QVERIFY2(!QFontInfo(w->font()).fixedPitch(), qPrintable(DrawnFamily(w)));
        }
    }

    // The system's own face missing too: a sans face stands in, at the
    // same size; an installed face stays, serif or not.
    void systemFaceMissing()
    {
        const QFont font = WithInstalledFace(QFont(QStringLiteral("MS Shell Dlg"), 8));
        // Replaced, not left to the system's substitution.
        QVERIFY(font.family() != QStringLiteral("MS Shell Dlg"));
        QVERIFY2(QFontInfo(font).family().contains(QStringLiteral("Sans")), qPrintable(QFontInfo(font).family()));
        QCOMPARE(font.pointSize(), 8);
        QCOMPARE(WithInstalledFace(QFont(QStringLiteral("DejaVu Serif"), 9)).family(), QStringLiteral("DejaVu Serif"));
    }

    void codeFieldsAreMonospace()
    {
        QVERIFY(QFontInfo(MonoFont(8)).fixedPitch());
        TfrmMain form(TQtDialogs::Instance());
        TfrmGenSrcOptions gen(nullptr);
        QList<QWidget *> fields{form.findChild<QPlainTextEdit *>(QStringLiteral("memSrc"))};
        for (const char *name : {"memSrcFileHeader", "memSrcFileFooter"})
            fields << gen.findChild<QPlainTextEdit *>(QString::fromLatin1(name));
        for (const char *name : {"edSrcFilePrgLenDecl", "edSrcFilePrgStpDecl"})
            fields << gen.findChild<QLineEdit *>(QString::fromLatin1(name));
        for (const QWidget *field : fields) {
            QVERIFY(field);
            QVERIFY2(QFontInfo(field->font()).fixedPitch(), qPrintable(field->objectName() + ": " + DrawnFamily(field)));
        }
    }
};

int main(int argc, char *argv[])
{
    // A fontconfig of the DejaVu faces alone, with the system's aliases.
    QTemporaryDir dir;
    QFile conf(dir.filePath(QStringLiteral("fonts.conf")));
    if (!conf.open(QIODevice::WriteOnly))
        return 1;
    conf.write("<?xml version=\"1.0\"?>\n<!DOCTYPE fontconfig SYSTEM \"fonts.dtd\">\n<fontconfig>\n"
               "  <dir>/usr/share/fonts/truetype/dejavu</dir>\n"
               "  <cachedir>" + QFile::encodeName(dir.filePath(QStringLiteral("cache"))) + "</cachedir>\n"
               "  <include ignore_missing=\"yes\">/etc/fonts/conf.d</include>\n</fontconfig>\n");
    conf.close();
    qputenv("FONTCONFIG_FILE", QFile::encodeName(conf.fileName()));
    TApplication app(argc, argv);
    TstFaces tc;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&tc, argc, argv);
}

#include "tst_faces.moc"
