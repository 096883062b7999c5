// SPDX-License-Identifier: GPL-2.0-or-later
// The preview window: opened from the toolbar, drawn anew each time, the
// picture at (-2, -2) in a scroll box, its context menu and the save dialog,
// the saved files (the .emf byte for byte what qirtool draw writes, the
// other formats through their own readers) and a save that fails.

#include "AppTest.h"
#include "TestHelpers.h"

#include "../core/PictureRaster.h"
#include "Format.h"
#include "Progs.h"
#include "Strings.h"
#include "UfrmPreview.h"

#include <QFileDialog>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QScrollArea>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTimer>
#include <QDialogButtonBox>
#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QPrintPreviewWidget>
#include <QRegularExpression>
#include <QToolButton>

#include <functional>

namespace {

// Runs Inspect on the modal window that Open brings up, then closes it.
// Returns false when no modal window came.
bool WithModal(const std::function<void()> &Open, const std::function<void(QWidget *)> &Inspect)
{
    bool seen = false;
    QTimer::singleShot(0, [&] {
        QWidget *modal = QApplication::activeModalWidget();
        if (!modal)
            return;
        seen = true;
        Inspect(modal);
        modal->close();
    });
    Open();
    return seen;
}

// A preview of List shown as ShowPreview shows it, but not modal, so that
// the test can drive it.
struct TPreview {
    TScriptedDialogs Dialogs;
    TfrmPreview Form{Dialogs, nullptr};

    explicit TPreview(const TProgList &List)
    {
        static_cast<TApplication *>(qApp)->SetDialogs(&Dialogs);
        Form.Prepare(List);
        Form.show();
        if (!QTest::qWaitForWindowExposed(&Form))
            qWarning("preview not exposed");
    }
    ~TPreview() { static_cast<TApplication *>(qApp)->SetDialogs(&TQtDialogs::Instance()); }

    QScrollArea *Scroll() const { return Form.findChild<QScrollArea *>("ScrollBox1"); }
    QWidget *PaintBox() const { return Form.findChild<QWidget *>("PaintBox1"); }
    QWidget *Viewport() const { return Scroll()->viewport(); }

    // A real right-click at a point of the scroll box's visible area, sent
    // to the window as the desktop sends it: it reaches whatever widget
    // lies there, and the window makes the context-menu event of it.
    void RightClick(const QPoint &Pos) const
    {
        QTest::mouseClick(Form.windowHandle(), Qt::RightButton, {}, Viewport()->mapTo(&Form, Pos));
    }
    // "Сохранить как..." chosen from the picture's context menu with the mouse.
    void SaveAs() const
    {
        RightClick(QPoint(100, 30));
        auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
        QVERIFY(menu);
        QVERIFY(QTest::qWaitForWindowExposed(menu));
        QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(menu->actions().constFirst()).center());
    }
};

} // namespace

class TstPreview : public QObject {
    Q_OBJECT

    QTemporaryDir FDir;

private slots:
    // Through the toolbar: the caption is the set's file name, empty for a
    // set that has none (also a new document after an opened one).
    void caption()
    {
        TEditor ed;
        QString caption = QStringLiteral("<none>");
        const auto open = [&] { ed.Click("btnPreview"); };
        // The caption as the desktop shows it.
        const auto inspect = [&](QWidget *w) { caption = w->windowHandle()->title(); };
        QVERIFY(WithModal(open, inspect));
        QCOMPARE(caption, QString());

        const QString name = FDir.filePath("set [*] one.qir");
        TProgList list;
        FillSet(list, 2, 3);
        list.SaveToFile(name);
        ed.Form->FileDoLoad(name);
        QVERIFY(WithModal(open, inspect));
        QCOMPARE(caption, name); // "[*]" shown as it is

        ed.Click("btnFileNew");
        QVERIFY(WithModal(open, inspect));
        QCOMPARE(caption, QString());
        QVERIFY(ed.Dialogs.AllUsed());
    }

    // Each opening records the diagram anew from the current programs.
    void drawnOnEveryOpening()
    {
        TEditor ed;
        QSize size;
        int height = 0;
        const auto open = [&] { ed.Click("btnPreview"); };
        const auto inspect = [&](QWidget *w) {
            size = w->findChild<QWidget *>("PaintBox1")->size();
            height = static_cast<TfrmPreview *>(w)->Picture().Height();
            QVERIFY(w->isModal());
            QCOMPARE(w->parentWidget(), ed.Form.get());
        };
        QVERIFY(WithModal(open, inspect));
        QCOMPARE(size, QSize(960, 54));
        ed.Click("btnInsProg");
        QVERIFY(WithModal(open, inspect));
        QCOMPARE(size, QSize(960, 72));
        QCOMPARE(height, 72);
        // The preview draws into its own picture, not into the document's set.
        QVERIFY(ed.Form->ProgList()->Picture().Empty());
    }

    // The paint box sits at (-2, -2): the scroll box shows the picture from
    // its third row and column on, and scrolls to its last pixel.
    void pictureAtMinusTwo()
    {
        TProgList list;
        FillSet(list, 40, 12);
        TPreview p(list);
        QCOMPARE(p.PaintBox()->pos(), QPoint(-2, -2));
        const QImage played = PictureRaster::Played(p.Form.Picture());
        const QImage shown = p.Viewport()->grab().toImage().convertToFormat(QImage::Format_RGB32);
        const QSize visible = shown.size().boundedTo(played.size() - QSize(2, 2));
        QCOMPARE(shown.copy(QRect(QPoint(), visible)), played.copy(QRect(QPoint(2, 2), visible)));

        p.Scroll()->verticalScrollBar()->setValue(p.Scroll()->verticalScrollBar()->maximum());
        QCoreApplication::processEvents();
        const QImage bottom = p.Viewport()->grab().toImage().convertToFormat(QImage::Format_RGB32);
        // The frame's last row is the viewport's last row.
        QCOMPARE(bottom.pixel(300, bottom.height() - 1), played.pixel(300, played.height() - 1));
        QCOMPARE(QColor(bottom.pixel(300, bottom.height() - 1)), QColor(Qt::black));
    }

    // 99 x 99 does not fit: scroll bars, and a window that can be resized
    // and maximised to see more.
    void largeDiagram()
    {
        TProgList list;
        FillSet(list, 99, 99);
        TPreview p(list);
        QCOMPARE(p.PaintBox()->size(), QSize(96 * 101, 18 * 101));
        QCOMPARE(p.Form.size(), QSize(635, 566));
        QVERIFY(p.Scroll()->horizontalScrollBar()->isVisible());
        QVERIFY(p.Scroll()->verticalScrollBar()->isVisible());
        QCOMPARE(p.Scroll()->horizontalScrollBar()->maximum(), 96 * 101 - 2 - p.Viewport()->width());
        QCOMPARE(p.Scroll()->verticalScrollBar()->maximum(), 18 * 101 - 2 - p.Viewport()->height());

        const Qt::WindowFlags flags = p.Form.windowFlags();
        QVERIFY(flags.testFlag(Qt::WindowMaximizeButtonHint));
        QVERIFY(flags.testFlag(Qt::WindowMinimizeButtonHint));
        QVERIFY(p.Form.minimumSize() != p.Form.maximumSize());
        const QSize before = p.Viewport()->size();
        p.Form.showMaximized();
        QTRY_VERIFY(p.Form.isMaximized());
        QTRY_VERIFY(p.Viewport()->width() > before.width() && p.Viewport()->height() > before.height());
        p.Form.resize(300, 200);
        p.Form.showNormal();
        QTRY_VERIFY(!p.Form.isMaximized());
    }

    // The menu belongs to the picture only.
    void contextMenu()
    {
        TProgList list; // 960 x 54: most of the scroll box is empty
        TPreview p(list);
        p.RightClick(QPoint(300, 300));
        QCoreApplication::processEvents();
        QCOMPARE(QApplication::activePopupWidget(), nullptr);

        p.RightClick(QPoint(100, 30));
        auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
        QVERIFY(menu);
        QCOMPARE(menu->objectName(), QStringLiteral("PopupMenu1"));
        QCOMPARE(menu->actions().size(), 2);
        QCOMPARE(menu->actions().constFirst()->text(), Str::PreviewSaveAs);
        QCOMPARE(menu->actions().at(1)->text(), Str::PreviewPrint);
        QCOMPARE(menu->actions().at(1)->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_P));
        menu->close();
        QVERIFY(p.Dialogs.Calls.isEmpty());
    }

    // What the save dialog is asked for: the picture filter with .emf first,
    // "emf" added to a bare name, the document's folder and its name
    // without extension; cancelling writes nothing.
    void saveDialogRequest_data()
    {
        QTest::addColumn<QString>("document");
        QTest::addColumn<QString>("folder");
        QTest::addColumn<QString>("name");
        QTest::newRow("never saved") << QString() << QString() << QString();
        QTest::newRow("set1.qir") << "work/set1.qir" << "work" << "set1";
        QTest::newRow("only the last extension goes") << "work/set1.old.qir" << "work" << "set1.old";
        QTest::newRow("no extension") << "work/set1" << "work" << "set1";
    }
    void saveDialogRequest()
    {
        QFETCH(QString, document);
        QFETCH(QString, folder);
        QFETCH(QString, name);
        QTemporaryDir dir;
        TProgList list;
        if (!document.isEmpty()) {
            QVERIFY(QDir(dir.path()).mkdir("work"));
            list.SaveToFile(dir.filePath(document));
            folder = dir.filePath(folder);
        }
        const QStringList before = Entries(dir.filePath("work"));
        TPreview p(list);
        p.Dialogs.Files << std::nullopt;
        p.SaveAs();
        QCOMPARE(p.Dialogs.Kinds(), QStringList{"saveas"});
        const TFileDialogRequest &r = p.Dialogs.Calls.constFirst().Request;
        QCOMPARE(r.Filter, Str::PictureFileFilter);
        QVERIFY(r.Filter.startsWith("Windows Enhanced MetaFiles (*.emf)|*.emf|"));
        QCOMPARE(r.DefaultSuffix, QStringLiteral("emf"));
        QCOMPARE(r.Directory, folder);
        QCOMPARE(r.FileName, name);
        QCOMPARE(Entries(dir.filePath("work")), before);
        QVERIFY(p.Form.isVisible());
    }

    // The desktop's dialog built from that request: a bare name gets .emf
    // (or the extension of the kind in view), an existing file is only
    // replaced after a question.
    void realSaveDialog()
    {
        QTemporaryDir dir;
        TFileDialogRequest r;
        r.Kind = TFileDialogKind::SaveAs;
        r.Filter = Str::PictureFileFilter;
        r.DefaultSuffix = Str::PictureDefaultExt;
        r.Directory = dir.path();
        r.FileName = QStringLiteral("set1");
        QWidget owner;
        auto dlg = TQtDialogs::CreateFileDialog(&owner, r);
        QCOMPARE(dlg->nameFilters(),
                 QStringList({"Windows Enhanced MetaFiles (*.emf)", "Scalable Vector Graphics (*.svg)",
                              "Portable Document Format (*.pdf)", "Portable Network Graphics (*.png)"}));
        QCOMPARE(dlg->selectedNameFilter(), dlg->nameFilters().constFirst());
        QCOMPARE(dlg->acceptMode(), QFileDialog::AcceptSave);
        QVERIFY(!dlg->testOption(QFileDialog::DontConfirmOverwrite));
        QVERIFY(dlg->isSizeGripEnabled());
        QCOMPARE(QDir(dlg->directory()), QDir(dir.path()));
        QCOMPARE(dlg->defaultSuffix(), QStringLiteral("emf"));

        dlg->setOption(QFileDialog::DontUseNativeDialog);
        dlg->show();
        auto *edit = dlg->findChild<QLineEdit *>("fileNameEdit");
        QVERIFY(edit);
        QCOMPARE(edit->text(), QStringLiteral("set1"));
        QTest::keyClick(edit, Qt::Key_Return);
        QCOMPARE(dlg->selectedFiles(), QStringList{dir.filePath("set1.emf")});

        dlg = TQtDialogs::CreateFileDialog(&owner, r);
        dlg->setOption(QFileDialog::DontUseNativeDialog);
        dlg->show();
        dlg->selectNameFilter(dlg->nameFilters().at(1));
        emit dlg->filterSelected(dlg->nameFilters().at(1));
        QCOMPARE(dlg->defaultSuffix(), QStringLiteral("svg"));

        // An existing file: the question comes, and No keeps the dialog open.
        QFile existing(dir.filePath("set1.emf"));
        QVERIFY(existing.open(QIODevice::WriteOnly));
        existing.close();
        dlg = TQtDialogs::CreateFileDialog(&owner, r);
        dlg->setOption(QFileDialog::DontUseNativeDialog);
        dlg->show();
        QString question;
        QTimer::singleShot(0, [&] {
            if (auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget())) {
                question = box->text();
                box->button(QMessageBox::No)->click();
            }
        });
        QTest::keyClick(dlg->findChild<QLineEdit *>("fileNameEdit"), Qt::Key_Return);
        QVERIFY(question.contains("set1.emf"));
        QVERIFY(dlg->isVisible());
        QCOMPARE(dlg->result(), 0);
    }

    // Ctrl+P opens Qt's print preview, in Russian, of the pages that
    // qirtool draw --pages writes; its print button brings the printer's
    // dialog, where a PDF file is typed and printed to, all by real events.
    // The file goes through the one save helper, which leaves nothing else.
    void printThroughTheDialogs()
    {
        TProgList list;
        FillSet(list, 12, 99);
        const QString qir = FDir.filePath("печать.qir");
        list.SaveToFile(qir);
        TPreview p(list);
        const QString out = FDir.filePath("printed.pdf");

        QString previewTitle;
        QStringList notRussian;
        int previewPages = 0;
        bool printerDialog = false;
        QString presetFile;
        QTimer::singleShot(0, [&] {
            auto *preview = qobject_cast<QPrintPreviewDialog *>(QApplication::activeModalWidget());
            if (!preview)
                return;
            QVERIFY(QTest::qWaitForWindowExposed(preview));
            previewTitle = preview->windowTitle();
            presetFile = preview->printer()->outputFileName();
            if (auto *widget = preview->findChild<QPrintPreviewWidget *>())
                previewPages = widget->pageCount();
            QAction *print = nullptr;
            for (QAction *a : preview->findChildren<QAction *>()) {
                const QString text = a->text().remove(u'&');
                if (text.contains(QRegularExpression(QStringLiteral("[A-Za-z]{3}"))))
                    notRussian << text;
                if (text == QCoreApplication::translate("QPrintPreviewDialog", "Print"))
                    print = a;
            }
            QToolButton *button = nullptr;
            for (QToolButton *b : preview->findChildren<QToolButton *>())
                if (b->defaultAction() == print && print)
                    button = b;
            QVERIFY(button);
            // The printer's dialog: "Печать в файл (PDF)", the file's name typed.
            QTimer::singleShot(0, [&] {
                auto *dialog = qobject_cast<QPrintDialog *>(QApplication::activeModalWidget());
                if (!dialog)
                    return;
                printerDialog = true;
                QVERIFY(QTest::qWaitForWindowExposed(dialog));
                auto *name = dialog->findChild<QLineEdit *>("filename");
                QStringList edits;
                for (const QLineEdit *e : dialog->findChildren<QLineEdit *>())
                    edits << e->objectName();
                QVERIFY2(name && name->isEnabled(), qPrintable(edits.join(u' ')));
                name->selectAll();
                QTest::keyClick(name, Qt::Key_Backspace);
                QTest::keyClicks(name, out);
                auto *buttons = dialog->findChild<QDialogButtonBox *>();
                QVERIFY(buttons);
                QTest::mouseClick(buttons->button(QDialogButtonBox::Ok), Qt::LeftButton);
            });
            QTest::mouseClick(button, Qt::LeftButton);
        });
        p.Form.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&p.Form));
        QTest::keyClick(&p.Form, Qt::Key_P, Qt::ControlModifier);

        QCOMPARE(previewTitle, QStringLiteral("Просмотр печати: печать.qir")); // the document's name
        QCOMPARE(presetFile, FDir.filePath("печать.pdf")); // suggested in the printer's dialog
        QVERIFY2(notRussian.isEmpty(), qPrintable(notRussian.join(u'|')));
        QVERIFY(printerDialog);
        QCOMPARE(previewPages, 3); // 12 programs of 13 lines, 5 a page
        QVERIFY(p.Dialogs.Calls.isEmpty());

        // What was printed is the paged document, page for page.
        QProcess text;
        text.start("pdftotext", {"-layout", out, "-"});
        QVERIFY(text.waitForFinished(60000));
        const QStringList pages = QString::fromUtf8(text.readAllStandardOutput()).split(u'\f', Qt::SkipEmptyParts);
        QCOMPARE(pages.size(), 3);
        for (int n = 0; n < 3; ++n) {
            const QString heading = pages[n].trimmed().section(u'\n', 0, 0);
            QVERIFY2(heading.contains(QStringLiteral("печать.qir")), qPrintable(heading));
            QVERIFY2(heading.contains(QStringLiteral("стр. %1 из 3").arg(n + 1)), qPrintable(heading));
        }
        QVERIFY(Entries(FDir.path()).contains("printed.pdf"));
        QCOMPARE(Entries(FDir.path()).filter(".pdf").size(), 1); // no temporary file left
    }

    // Printing suggests a PDF file beside the document only where the print
    // dialog lists such a file among its printers; on Windows a file given
    // beforehand would turn the preview's Print into a PDF export.
    void printFileSuggestion_data()
    {
        QTest::addColumn<QString>("document");
        QTest::addColumn<QString>("suggested");
        QTest::newRow("named") << "/home/u/набор 1.qir" << "/home/u/набор 1.pdf";
        QTest::newRow("two dots") << "/d/a.b.qir" << "/d/a.b.pdf";
        QTest::newRow("untitled") << "" << "";
    }
    void printFileSuggestion()
    {
        QFETCH(QString, document);
        QFETCH(QString, suggested);
#if defined(Q_OS_WIN) || defined(Q_OS_MACOS)
        suggested.clear();
#endif
        QCOMPARE(SuggestedPrintFile(document), suggested);
    }

    // The saved .emf is byte for byte what qirtool draw writes for the set.
    void savedEmfIsQirtoolDraw()
    {
        TEditor ed;
        const QString qir = FDir.filePath("draw.qir");
        TProgList list;
        FillSet(list, 5, 9);
        list.Progs(2)->SetStepCount(3);
        list.SaveToFile(qir);
        ed.Form->FileDoLoad(qir);

        const QString saved = FDir.filePath("from-preview");
        ed.Dialogs.Files << saved + ".emf";
        QByteArray shown;
        QVERIFY(WithModal([&] { ed.Click("btnPreview"); },
                          [&](QWidget *w) {
                              static_cast<TfrmPreview *>(w)->pmSaveAsClick();
                              shown = static_cast<TfrmPreview *>(w)->Picture().Bytes();
                          }));
        QCOMPARE(ed.Dialogs.Kinds(), QStringList{"saveas"});

        QProcess tool;
        tool.start(QStringLiteral(QIRTOOL_PATH), {"draw", qir, "-o", FDir.filePath("from-tool.emf")});
        QVERIFY(tool.waitForFinished(30000));
        QCOMPARE(tool.exitCode(), 0);
        const QByteArray bytes = FileBytes(saved + ".emf");
        QVERIFY(bytes.size() > 1000);
        QCOMPARE(bytes, FileBytes(FDir.filePath("from-tool.emf")));
        QCOMPARE(bytes, shown);
    }

    // SVG, PDF and PNG from the menu, read back by their own readers.
    void otherFormats_data()
    {
        QTest::addColumn<QString>("extension");
        QTest::newRow("svg") << "svg";
        QTest::newRow("pdf") << "pdf";
        QTest::newRow("png") << "png";
    }
    void otherFormats()
    {
        QFETCH(QString, extension);
        TProgList list;
        FillSet(list, 4, 6);
        TPreview p(list);
        const QString name = FDir.filePath("picture." + extension);
        p.Dialogs.Files << name;
        p.SaveAs();
        QString error;
        const QImage image = extension == u"svg"   ? PictureRaster::OfSvg(name, &error)
                             : extension == u"pdf" ? PictureRaster::OfPdf(name, &error)
                                                   : PictureRaster::OfPng(name, &error);
        QVERIFY2(!image.isNull(), qPrintable(error));
        const QStringList differences = PictureRaster::Compare(image, PictureRaster::Played(p.Form.Picture()), list);
        QVERIFY2(differences.isEmpty(), qPrintable(differences.join(u'\n')));
    }

    // A file that cannot be written: the default error box with the file's
    // message; the window stays open with the same picture.
    void failedSave()
    {
        TProgList list;
        FillSet(list, 3, 3);
        TPreview p(list);
        const QByteArray picture = p.Form.Picture().Bytes();
        const QString name = FDir.filePath("no/such/folder/x.emf");
        p.Dialogs.Files << name;
        p.SaveAs();
        QCOMPARE(p.Dialogs.Kinds(), QStringList({"saveas", "error"}));
        const QString prefix = Format(Str::PictureFileError, {name, QString()});
        QVERIFY2(p.Dialogs.Calls[1].Text.startsWith(prefix), qPrintable(p.Dialogs.Calls[1].Text));
        QVERIFY(p.Form.isVisible());
        QCOMPARE(p.Form.Picture().Bytes(), picture);
        QVERIFY(!QFileInfo::exists(FDir.filePath("no")));
    }
};

QIR_APP_TEST_MAIN(TstPreview)
#include "tst_preview.moc"
