// SPDX-License-Identifier: GPL-2.0-or-later
// The document and its history: every edit undone and redone exactly, the
// ranges and signals the views rely on, renames merged per editing, the
// modified mark as the history's clean state, and refusals that push nothing.

#include "Errors.h"
#include "Format.h"
#include "ProgDocument.h"
#include "Strings.h"
#include "TestSets.h"

#include <QFile>
#include <QRandomGenerator>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

#include <functional>

namespace {

// Everything a save would write: the header and every program.
struct TSnapshot {
    // The raw bytes of the header structure, so a change in any of its fields makes two snapshots
    // differ.
    QByteArray Header;
    std::vector<TProgDef> Progs;
    bool operator==(const TSnapshot &) const = default;
};

TSnapshot SnapshotOf(const TProgDocument &Doc)
{
    const TProgSetHeader &h = Doc.ProgList().ProgSetHeader();
    // QByteArray copies the bytes here, so the snapshot stays as it is while later edits change
    // the document's own header.
    return {QByteArray(reinterpret_cast<const char *>(&h), sizeof h), ProgsOf(Doc.ProgList())};
}

// Builds new programs owned by the returned vector. The tests pass that vector on as a temporary,
// which hands ownership to InsertProgs.
std::vector<std::unique_ptr<TProg>> MakeProgs(const std::vector<TProgDef> &Defs)
{
    std::vector<std::unique_ptr<TProg>> progs;
    for (const TProgDef &def : Defs)
        progs.push_back(MakeProg(def));
    return progs;
}

void Load(TProgDocument &Doc, const QTemporaryDir &Dir, const std::vector<TProgDef> &Progs)
{
    // The file name is the same on each call, so a test that loads several sets in one directory
    // replaces the earlier file.
    const QString name = WriteSet(Dir.filePath(QStringLiteral("doc.qir")), Progs);
    // The callback turns any warning into a test failure, so a set that loads with complaints does
    // not count as loaded.
    QVERIFY(Doc.Load(name, [](const QString &m) { QFAIL(qPrintable(m)); }));
}

// One random edit of any kind, within the editor's limits.
void RandomEdit(TProgDocument &Doc, QRandomGenerator &Rng, int Session)
{
    // This is a reference to the live list, so counts read from it inside the cases are current.
    // The caller must supply a set with at least one program, and every program needs a step.
    const TProgList &list = Doc.ProgList();
    const int p = int(Rng.bounded(list.Count()));
    const int steps = list.Progs(p)->StepCount();
    // Ten equally likely kinds: 0 to 8 have a case of their own and 9 falls to the default.
    switch (Rng.bounded(10)) {
    case 0:
        Doc.CycleChannel(p, int(Rng.bounded(steps)), 1 + int(Rng.bounded(4)));
        break;
    case 1: {
        std::vector<uint8_t> bytes(1 + Rng.bounded(3));
        for (uint8_t &b : bytes)
            b = uint8_t(Rng.bounded(256));
        // The position can equal the step count, which appends. An insertion that would pass the
        // step limit is refused and leaves no entry in the history.
        Doc.InsertSteps(p, int(Rng.bounded(steps + 1)), bytes);
        break;
    }
    case 2:
        // Leaves at least two steps. With 5 steps the count is 1 + 0..2, so at most 3 are removed.
        if (steps > 2)
            Doc.RemoveSteps(p, 0, 1 + int(Rng.bounded(steps - 2)));
        break;
    case 3: {
        const int first = int(Rng.bounded(steps));
        const int count = 1 + int(Rng.bounded(steps - first));
        // The target is the block's first index after the move, so it can't exceed steps - count.
        // With 5 steps and a block of 2 it lies in 0..3. If it equals first, nothing moves and
        // nothing is pushed.
        Doc.MoveSteps(p, first, count, int(Rng.bounded(steps - count + 1)));
        break;
    }
    case 4:
        // The second name carries a zero byte in its middle, and the explicit length 3 keeps it. A
        // history that handled names as C strings would lose the last letter.
        Doc.InsertProgs(int(Rng.bounded(list.Count() + 1)),
                        MakeProgs({{"новая", {uint8_t(Rng.bounded(256))}}, {QByteArray("x\0y", 3), {1, 2, 3}}}));
        break;
    case 5:
        // Two programs go at a time, so more than two must be there for one to remain. With 3
        // programs the first index is 0 or 1.
        if (list.Count() > 2)
            Doc.RemoveProgs(int(Rng.bounded(list.Count() - 1)), 2);
        break;
    case 6: {
        const int count = 1 + int(Rng.bounded(list.Count() - p));
        Doc.MoveProgs(p, count, int(Rng.bounded(list.Count() - count + 1)));
        break;
    }
    case 7:
        // The caller passes a new Session for each edit, so two renames in a row stay separate
        // entries instead of merging.
        Doc.RenameProg(p, QByteArray::number(Rng.bounded(1000)), Session);
        break;
    case 8: {
        TDocProperties props = TDocProperties::Of(list.ProgSetHeader());
        props.Version = uint8_t(Rng.bounded(256));
        // The comment is 0 to 239 bytes long, so the empty comment is covered too.
        props.Comment = QByteArray(int(Rng.bounded(240)), 'c');
        Doc.SetProperties(props);
        break;
    }
    default:
        Doc.InsertProgs(list.Count(), MakeProgs({{"в конце", {0}}}));
        break;
    }
}

// Unpacks the place from the first argument of a recorded ShowPosition signal.
TEditPlace Place(const QList<QVariant> &Signal) { return Signal.at(0).value<TEditPlace>(); }

} // namespace

// Each test builds its own TProgDocument, so no history or file name carries over from one to the
// next.
class TstProgDocument : public QObject {
    Q_OBJECT
private slots:
    // Each state of a long random run comes back exactly, undone and redone.
    void everyEditUndoesAndRedoes()
    {
        QTemporaryDir dir;
        TProgDocument doc;
        Load(doc, dir, NumberedProgs({3, 5, 1}));
        // The fixed seed gives the same sequence of edits on every run, so a failure can be
        // repeated.
        QRandomGenerator rng(20261215);
        // states[0] is the loaded set and states[k] the set after the k-th history entry. Both
        // loops below rely on this numbering.
        std::vector<TSnapshot> states{SnapshotOf(doc)};
        for (int i = 0; i < 400; ++i) {
            const int before = doc.UndoStack().count();
            RandomEdit(doc, rng, i);
            // Edits that were refused or changed nothing push no entry, so recording a state for
            // them would shift all later indices against the history.
            if (doc.UndoStack().count() != before)
                states.push_back(SnapshotOf(doc));
        }
        // Guards the test itself: if most of the 400 edits were refused, the loops below would
        // prove little.
        QVERIFY(states.size() > 300);
        QCOMPARE(size_t(doc.UndoStack().count()), states.size() - 1);
        // Undoing entry k must give the state before it, states[k - 1]. The loop stops at k = 1,
        // which compares with the loaded set.
        for (size_t k = states.size() - 1; k > 0; --k) {
            doc.UndoStack().undo();
            QVERIFY2(SnapshotOf(doc) == states[k - 1], qPrintable(QString::number(k)));
        }
        // With all entries undone the history is back at its clean state, the one set by loading.
        QVERIFY(!doc.Modified());
        for (size_t k = 1; k < states.size(); ++k) {
            doc.UndoStack().redo();
            QVERIFY2(SnapshotOf(doc) == states[k], qPrintable(QString::number(k)));
        }
    }

    void rangesAndSignals()
    {
        QTemporaryDir dir;
        TProgDocument doc;
        Load(doc, dir, NumberedProgs({2, 3}));
        // The spies start after Load, so they hold only what the edits emit. Most checks use
        // takeFirst, which removes the signal and leaves the spy ready for the next edit.
        QSignalSpy inserted(&doc, &TProgDocument::ProgsInserted);
        QSignalSpy removed(&doc, &TProgDocument::ProgsRemoved);
        QSignalSpy steps(&doc, &TProgDocument::StepsInserted);
        QSignalSpy shown(&doc, &TProgDocument::ShowPosition);

        doc.InsertProgs(1, MakeProgs({{"a", {7}}, {"b", {8, 9}}}));
        QCOMPARE(Names(doc.ProgList()), QStringList({"P1", "a", "b", "P2"}));
        // The arguments are the first index and the count, not first and last: two programs
        // inserted at 1.
        QCOMPARE(inserted.takeFirst(), QVariantList({1, 2}));
        QCOMPARE(Place(shown.takeFirst()), TEditPlace({1, 2}));
        QCOMPARE(doc.UndoStack().undoText(), Str::EditInsertProgs);

        doc.RemoveProgs(0, 3);
        QCOMPARE(Names(doc.ProgList()), QStringList({"P2"}));
        QCOMPARE(removed.takeFirst(), QVariantList({0, 3}));
        QCOMPARE(doc.UndoStack().undoText(), Str::EditDeleteProgs);
        doc.UndoStack().undo();
        QCOMPARE(ProgsOf(doc.ProgList()),
                 std::vector<TProgDef>({{"P1", {1, 1}}, {"a", {7}}, {"b", {8, 9}}, {"P2", {2, 2, 2}}}));
        // Undoing a removal tells the views through the ordinary ProgsInserted signal, so they
        // need no special handling for undo.
        QCOMPARE(inserted.takeFirst(), QVariantList({0, 3}));

        // Drops the positions shown by the removal and its undo, so that the next takeFirst reads
        // the one for InsertSteps.
        shown.clear();
        doc.InsertSteps(3, 3, {0xA0, 0xB0}); // appending is allowed to a range
        QCOMPARE(doc.ProgList().Progs(3)->StepBytes(), std::vector<uint8_t>({2, 2, 2, 0xA0, 0xB0}));
        QCOMPARE(steps.takeFirst(), QVariantList({3, 3, 2}));
        // The place reads first program, program count, first step, step count: program 3 alone,
        // its steps 3 and 4.
        QCOMPARE(Place(shown.takeFirst()), TEditPlace({3, 1, 3, 2}));
        // Removes indices 1 to 3 of {2, 2, 2, 0xA0, 0xB0}, which leaves the first and the last
        // byte.
        doc.RemoveSteps(3, 1, 3);
        QCOMPARE(doc.ProgList().Progs(3)->StepBytes(), std::vector<uint8_t>({2, 0xB0}));
        QCOMPARE(doc.UndoStack().undoText(), Str::EditDeleteSteps);
        // Deleting the last step shows the new last one; undo the step itself.
        doc.RemoveSteps(3, 1, 1);
        QCOMPARE(Place(shown.last()), TEditPlace({3, 1, 0, 1}));
        doc.UndoStack().undo();
        QCOMPARE(Place(shown.last()), TEditPlace({3, 1, 1, 1}));
        // The step removed singly now waits for redo under the singular text, while the earlier
        // removal of three steps is next to undo under the plural one.
        QCOMPARE(doc.UndoStack().undoText(), Str::EditDeleteSteps);
        QCOMPARE(doc.UndoStack().redoText(), Str::EditDeleteStep);

        // A channel shows where it was, also from another program's view.
        doc.CycleChannel(0, 1, 3);
        // The step was 0x01, and channel 3 going from off to forward adds its on bit 0x20. The low
        // bit belongs to channel 4 and stays.
        QCOMPARE(doc.ProgList().Progs(0)->Steps(1), uint8_t(0x21));
        doc.UndoStack().undo();
        QCOMPARE(doc.ProgList().Progs(0)->Steps(1), uint8_t(0x01));
        // The fifth value is the channel, so a view can return to the exact cell and not just to
        // the step.
        QCOMPARE(Place(shown.last()), TEditPlace({0, 1, 1, 1, 3}));
        QCOMPARE(doc.UndoStack().redoText(), Str::EditCycleChannel);
    }

    // Indices outside the set are errors of the caller and throw. Reaching a limit of the editor
    // is different: there the edit returns a message, as limitsRefuse checks.
    void refusedEditsPushNothing()
    {
        TProgDocument doc;
        doc.NewDocument(QDate(2026, 12, 15));
        const TSnapshot start = SnapshotOf(doc);
        QVERIFY_THROWS_EXCEPTION(EListError, doc.RemoveProgs(0, 2));
        QVERIFY_THROWS_EXCEPTION(EListError, doc.InsertProgs(2, MakeProgs({{"x"}})));
        // A block of one in a set of one program can only land at 0, so target 1 is already out of
        // range.
        QVERIFY_THROWS_EXCEPTION(EListError, doc.MoveProgs(0, 1, 1));
        // The whole range must exist: 7 + 2 would end at 9, past the last step, even though the
        // range starts inside the program.
        QVERIFY_THROWS_EXCEPTION(ERangeError, doc.RemoveSteps(0, 7, 2));
        QVERIFY_THROWS_EXCEPTION(ERangeError, doc.InsertSteps(0, 9, {1}));
        QVERIFY_THROWS_EXCEPTION(ERangeError, doc.CycleChannel(0, 0, 5));
        QVERIFY_THROWS_EXCEPTION(ERangeError, doc.CycleChannel(0, 8, 1));
        QVERIFY_THROWS_EXCEPTION(EListError, doc.RenameProg(1, "x", 1));
        // Edits that change nothing are no edits.
        doc.MoveSteps(0, 3, 2, 3);
        // A count of zero and, below, an empty list of bytes are valid calls that do nothing. They
        // must neither throw nor leave an empty entry in the history.
        doc.RemoveSteps(0, 0, 0);
        doc.InsertSteps(0, 0, {});
        QCOMPARE(doc.UndoStack().count(), 0);
        QVERIFY(!doc.Modified());
        QVERIFY(SnapshotOf(doc) == start);
    }

    // A block moves as one edit; undo puts it back and shows it where it was.
    void blocksMove()
    {
        QTemporaryDir dir;
        TProgDocument doc;
        Load(doc, dir, {{"A", {1, 2, 3, 4, 5}}, {"B", {1}}, {"C", {1}}, {"D", {1}}});
        QSignalSpy shown(&doc, &TProgDocument::ShowPosition);
        // The target 0 is where the block starts afterwards. B and C move ahead of A, and D keeps
        // its place.
        doc.MoveProgs(1, 2, 0);
        QCOMPARE(Names(doc.ProgList()), QStringList({"B", "C", "A", "D"}));
        QCOMPARE(Place(shown.takeFirst()), TEditPlace({0, 2}));
        QCOMPARE(doc.UndoStack().undoText(), Str::EditMoveProgs);
        doc.UndoStack().undo();
        QCOMPARE(Names(doc.ProgList()), QStringList({"A", "B", "C", "D"}));
        QCOMPARE(Place(shown.takeFirst()), TEditPlace({1, 2}));
        // Taking out {2, 3, 4} leaves {1, 5}. The block then goes in at index 2 of that remainder,
        // which gives {1, 5, 2, 3, 4}.
        doc.MoveSteps(0, 1, 3, 2);
        QCOMPARE(doc.ProgList().Progs(0)->StepBytes(), std::vector<uint8_t>({1, 5, 2, 3, 4}));
        QCOMPARE(Place(shown.takeFirst()), TEditPlace({0, 1, 2, 3}));
        doc.UndoStack().undo();
        QCOMPARE(doc.ProgList().Progs(0)->StepBytes(), std::vector<uint8_t>({1, 2, 3, 4, 5}));
        QCOMPARE(Place(shown.takeFirst()), TEditPlace({0, 1, 1, 3}));
        QCOMPARE(doc.UndoStack().count(), 1); // one edit each; the undone one gave way
    }

    // The editor's limits, kept by the document: each refusal is the
    // user's message, and the set, the mark and the history stay as they were.
    void limitsRefuse()
    {
        // Builds a set of Count programs, all named "p", each with the given number of zero steps.
        const auto progs = [](int Count, int Steps = 1) {
            std::vector<TProgDef> defs;
            for (int k = 0; k < Count; ++k)
                defs.push_back({"p", std::vector<uint8_t>(size_t(Steps), 0)});
            return defs;
        };
        // The same limit text serves pasting and duplicating, and these strings complete it by
        // saying which of the two did not happen.
        const QString notPasted = Str::ClipProgsNotPasted, notDuplicated = Str::ClipProgsNotDuplicated;
        // Each row loads Set, runs Edit and expects the returned text to equal Refusal. The kind
        // of edit chooses the wording: removing all programs gives one message as a deletion and
        // another as a cut. The paste and duplicate messages also state the total that would
        // result, for example 98 + 2 = 100 against the limit of 99.
        const struct {
            const char *Name;
            std::vector<TProgDef> Set;
            std::function<QString(TProgDocument &)> Edit;
            QString Refusal;
        } cases[] = {
            {"insert a 100th program", progs(99), [](TProgDocument &d) { return d.InsertProgs(0, MakeProgs({{"x", {0}}})); },
             Format(Str::ProgsMaxReached, {qint64(99)})},
            {"delete the only program", progs(1), [](TProgDocument &d) { return d.RemoveProgs(0, 1); },
             Format(Str::ProgsMinReached, {qint64(1)})},
            {"delete every program", progs(3), [](TProgDocument &d) { return d.RemoveProgs(0, 3); },
             Format(Str::ProgsMinReached, {qint64(1)})},
            {"cut every program", progs(2), [](TProgDocument &d) { return d.RemoveProgs(0, 2, TEditKind::Cut); },
             Format(Str::ClipCutProgsMin, {qint64(1)})},
            {"paste past 99 programs", progs(98),
             [](TProgDocument &d) { return d.InsertProgs(0, MakeProgs({{"x", {0}}, {"y", {0}}}), TEditKind::Paste); },
             Format(Str::ClipProgsMaxExceeded, {qint64(99), qint64(100), notPasted})},
            {"duplicate past 99 programs", progs(99),
             [](TProgDocument &d) { return d.InsertProgs(1, MakeProgs({{"x", {0}}}), TEditKind::Duplicate); },
             Format(Str::ClipProgsMaxExceeded, {qint64(99), qint64(100), notDuplicated})},
            {"paste a program without steps", progs(1),
             [](TProgDocument &d) { return d.InsertProgs(0, MakeProgs({{"x", {}}}), TEditKind::Paste); },
             Format(Str::ClipProgNoSteps, {QStringLiteral("x"), notPasted})},
            {"insert a 100th step", progs(1, 99), [](TProgDocument &d) { return d.InsertSteps(0, 5, {0}); },
             Format(Str::StepsMaxReached, {qint64(99)})},
            {"delete the only step", progs(1, 1), [](TProgDocument &d) { return d.RemoveSteps(0, 0, 1); },
             Format(Str::StepsMinReached, {qint64(1)})},
            {"delete every step", progs(2, 4), [](TProgDocument &d) { return d.RemoveSteps(1, 0, 4); },
             Format(Str::StepsMinReached, {qint64(1)})},
            {"cut every step", progs(1, 3), [](TProgDocument &d) { return d.RemoveSteps(0, 0, 3, TEditKind::Cut); },
             Format(Str::ClipCutStepsMin, {qint64(1)})},
            {"paste past 99 steps", progs(1, 98),
             [](TProgDocument &d) { return d.InsertSteps(0, 0, {1, 2}, TEditKind::Paste); },
             Format(Str::ClipStepsMaxExceeded, {qint64(99), qint64(100)})},
            {"duplicate past 99 steps", progs(1, 99),
             [](TProgDocument &d) { return d.InsertSteps(0, 99, {1}, TEditKind::Duplicate); },
             Format(Str::ClipStepsMaxExceeded, {qint64(99), qint64(100)})},
        };
        QTemporaryDir dir;
        for (const auto &c : cases) {
            TProgDocument doc;
            Load(doc, dir, c.Set);
            // Every set in the table has a step at 0, 0, so this works for all rows. It gives the
            // history an entry that a faulty refusal could lose or undo.
            doc.CycleChannel(0, 0, 1); // one edit in the history, modified
            const TSnapshot before = SnapshotOf(doc);
            // Attached after the edit above, so the spy must stay empty: a refused edit must not
            // move the user's view.
            QSignalSpy shown(&doc, &TProgDocument::ShowPosition);
            QCOMPARE(c.Edit(doc), c.Refusal);
            QVERIFY2(SnapshotOf(doc) == before, c.Name);
            // The count alone would miss an entry that was pushed and then undone in place of the
            // old one, or the old one being undone. The index shows where the history stands.
            QVERIFY2(doc.UndoStack().count() == 1 && doc.UndoStack().index() == 1, c.Name);
            QVERIFY2(doc.Modified() && shown.isEmpty(), c.Name);
        }
        // At the limits themselves the edits go ahead.
        TProgDocument doc;
        Load(doc, dir, progs(98, 98));
        // An empty string means the edit was accepted. The new program goes in front, so the
        // program at index 1 below is an old one, and its 98 steps grow to 99.
        QCOMPARE(doc.InsertProgs(0, MakeProgs({{"x", {0}}})), QString());
        QCOMPARE(doc.InsertSteps(1, 0, {0}), QString());
        QCOMPARE(doc.ProgList().Count(), 99);
        QCOMPARE(doc.ProgList().Progs(1)->StepCount(), 99);
    }

    // The generator's settings belong to the run: setting them is no edit,
    // leaves the modified state as it is, and an undo keeps them.
    void srcSettingsAreNoEdit()
    {
        TProgDocument doc;
        doc.NewDocument(QDate(2026, 12, 15));
        const TSrcSettings settings{{"// top", ""}, {"// end"}, "int len[%d] =", "char s%d[%d] ="};
        // Makes sure the new settings differ from the ones a new document has. Otherwise the
        // comparison after setting them would pass even if nothing were stored.
        QVERIFY(doc.ProgList().SrcSettings() != settings);
        doc.SetSrcSettings(settings);
        QCOMPARE(doc.ProgList().SrcSettings(), settings);
        QCOMPARE(doc.UndoStack().count(), 0);
        QVERIFY(!doc.Modified());

        doc.CycleChannel(0, 0, 1);
        const TSrcSettings other{{}, {}, "a[%d]", "b%d[%d]"};
        // Set between an edit and its undo: a history entry that restored the whole set would
        // bring back the former settings.
        doc.SetSrcSettings(other);
        QCOMPARE(doc.UndoStack().count(), 1);
        QVERIFY(doc.Modified());
        doc.UndoStack().undo();
        QVERIFY(!doc.Modified());
        QCOMPARE(doc.ProgList().SrcSettings(), other);
        // The third member of the settings is what SrcFilePrgLenDecl returns, so the change
        // reaches the accessor as well.
        QCOMPARE(doc.ProgList().SrcFilePrgLenDecl(), QStringLiteral("a[%d]"));
    }

    // One file name: the set's. Empty while new or imported, the file's
    // once opened or saved; each of them tells the views.
    void oneFileName()
    {
        QTemporaryDir dir;
        TProgDocument doc;
        // Attached before NewDocument, because the first of the four expected signals comes from
        // that call.
        QSignalSpy named(&doc, &TProgDocument::FileNameChanged);
        doc.NewDocument(QDate(2026, 12, 15));
        QCOMPARE(doc.FileName(), QString());
        const QString a = dir.filePath("a.qir");
        doc.Save(a);
        QCOMPARE(doc.FileName(), a);
        // Compares addresses, not texts: both accessors must return the same object, so there is
        // no second copy of the name that could differ.
        QCOMPARE(&doc.FileName(), &doc.ProgList().FileName());
        QFile header(dir.filePath("a.h"));
        QVERIFY(header.open(QIODevice::WriteOnly));
        header.write(doc.ProgList().GenSrcFileBytes());
        // Closing writes out the buffered bytes before Import opens the same file.
        header.close();
        QVERIFY(doc.Import(header.fileName(), [](const QString &m) { QFAIL(qPrintable(m)); }));
        QCOMPARE(doc.FileName(), QString());
        QVERIFY(doc.Load(a, [](const QString &m) { QFAIL(qPrintable(m)); }));
        QCOMPARE(doc.FileName(), a);
        // A rejected file leaves the name as it was and tells nothing.
        QVERIFY(!doc.Load(header.fileName(), {}));
        QCOMPARE(doc.FileName(), a);
        // One signal each for the new document, the save, the import and the load. The rejected
        // load must add none.
        QCOMPARE(named.size(), 4);
        QCOMPARE(named.at(0).at(0).toString(), QString());
        QCOMPARE(named.at(1).at(0).toString(), a);
        QCOMPARE(named.at(2).at(0).toString(), QString());
        QCOMPARE(named.at(3).at(0).toString(), a);
    }

    // A name handed over unchanged marks the document but is no edit.
    void unchangedNameMarksOnly()
    {
        TProgDocument doc;
        doc.NewDocument(QDate(2026, 12, 15));
        // The stack stays empty and yet the document is modified, so Modified can't be read from
        // the history alone.
        doc.RenameProg(0, doc.ProgList().Progs(0)->Hint(), 1);
        QCOMPARE(doc.UndoStack().count(), 0);
        QVERIFY(doc.Modified());
    }

    void renamesMergePerEditing()
    {
        TProgDocument doc;
        doc.NewDocument(QDate(2026, 12, 15));
        doc.InsertProgs(0, MakeProgs({{"b"}}));
        for (const char *name : {"П", "Пе", "Пер", "Перв"})
            doc.RenameProg(0, ToAnsi(QString::fromUtf8(name)), 1);
        // One entry for the insertion and one for all four renames, since they share program 0 and
        // session 1.
        QCOMPARE(doc.UndoStack().count(), 2);
        doc.RenameProg(0, "second", 2); // the editor opened again
        doc.RenameProg(1, "other", 2);  // another program
        // Merging needs both the same session and the same program. Session 2 differs from the
        // first editing, and the second call names another program, so each adds an entry: 2 + 2 =
        // 4.
        QCOMPARE(doc.UndoStack().count(), 4);
        doc.UndoStack().undo();
        doc.UndoStack().undo();
        QCOMPARE(Names(doc.ProgList()), QStringList({"Перв", "Программа 1"}));
        // The merged entry goes back in one step to "b", the name before the editing began, and
        // not to "Пер".
        doc.UndoStack().undo();
        QCOMPARE(Names(doc.ProgList()), QStringList({"b", "Программа 1"}));
        QCOMPARE(doc.UndoStack().redoText(), Str::EditRenameProg);

        // A saved state is never merged into: undo goes back to it.
        doc.UndoStack().redo();
        doc.UndoStack().setClean();
        // Session and program match the entry just redone, so only the clean mark stands against
        // merging. If they merged, the saved name could no longer be reached by undo.
        doc.RenameProg(0, "после", 1);
        QVERIFY(doc.Modified());
        doc.UndoStack().undo();
        QVERIFY(!doc.Modified());
        QCOMPARE(Names(doc.ProgList()), QStringList({"Перв", "Программа 1"}));
    }

    void modifiedIsTheCleanState()
    {
        QTemporaryDir dir;
        TProgDocument doc;
        // The spy counts changes of the mark, so it starts before the first call that could cause
        // one.
        QSignalSpy modified(&doc, &TProgDocument::ModifiedChanged);
        doc.NewDocument(QDate(2026, 12, 15));
        doc.CycleChannel(0, 0, 1);
        QVERIFY(doc.Modified());
        const QString name = dir.filePath("a.qir");
        doc.Save(name);
        QVERIFY(!doc.Modified());
        QCOMPARE(doc.FileName(), name);
        doc.CycleChannel(0, 0, 1);
        doc.UndoStack().undo();
        QVERIFY(!doc.Modified());
        // The save marked index 1 of the history as clean. This undo goes to index 0, which
        // differs from the file although nothing new was edited.
        doc.UndoStack().undo(); // before the save: modified again
        QVERIFY(doc.Modified());
        // The five changes are the first edit, the save, the second edit, its undo, and the undo
        // past the save.
        QCOMPARE(modified.size(), 5);

        // The properties as they were still make an edit.
        doc.UndoStack().redo();
        // The redo returned to the saved state, so the modified mark checked next comes from this
        // call alone.
        doc.SetProperties(TDocProperties::Of(doc.ProgList().ProgSetHeader()));
        QVERIFY(doc.Modified());
        QCOMPARE(doc.UndoStack().undoText(), Str::EditProperties);

        // New and Open start a fresh history.
        QSignalSpy reset(&doc, &TProgDocument::Reset);
        doc.NewDocument(QDate(2026, 12, 15));
        QCOMPARE(doc.UndoStack().count(), 0);
        QVERIFY(!doc.Modified());
        doc.CycleChannel(0, 0, 1);
        QVERIFY(doc.Load(name, {}));
        QCOMPARE(doc.UndoStack().count(), 0);
        QVERIFY(!doc.Modified());
        // One Reset for the new document and one for the load. The rejected file below comes after
        // this check.
        QCOMPARE(reset.size(), 2);
        // A rejected file leaves document and history alone.
        doc.CycleChannel(0, 0, 1);
        // A set without programs can be written but is rejected on loading, which makes it a
        // simple bad file.
        QVERIFY(WriteSet(dir.filePath("bad.qir"), {}).size());
        QStringList warnings;
        // The handler collects instead of failing, because here the one warning is expected.
        QVERIFY(!doc.Load(dir.filePath("bad.qir"), [&](const QString &m) { warnings << m; }));
        QCOMPARE(warnings.size(), 1);
        QCOMPARE(doc.UndoStack().count(), 1);
        QCOMPARE(doc.FileName(), name);
    }

    // A set back from a generated header has no file: modified from its start,
    // and no undo brings it to a clean state.
    void importStartsModified()
    {
        QTemporaryDir dir;
        // A separate list generates the header, so the programs found after the import can only
        // have come from that file.
        TProgList source;
        source.NewDocument(QDate(2026, 12, 15));
        SetProgs(source, NumberedProgs({2, 3}));
        QFile header(dir.filePath("qir_prog.h"));
        QVERIFY(header.open(QIODevice::WriteOnly));
        header.write(source.GenSrcFileBytes());
        header.close();

        TProgDocument doc;
        doc.NewDocument(QDate(2026, 12, 15));
        doc.Save(dir.filePath("before.qir")); // the set now has a file name of its own
        // Leaves an entry in the history, so that the empty stack after the import shows it was
        // really dropped.
        doc.CycleChannel(0, 0, 1);
        QSignalSpy reset(&doc, &TProgDocument::Reset);
        QVERIFY(doc.Import(header.fileName(), [](const QString &m) { QFAIL(qPrintable(m)); }));
        QCOMPARE(reset.size(), 1);
        QVERIFY(doc.ProgList().FileName().isEmpty()); // the preview names no file for it
        QCOMPARE(ProgsOf(doc.ProgList()), ProgsOf(source));
        QCOMPARE(doc.UndoStack().count(), 0);
        QVERIFY(doc.Modified());
        // Program 1 has three steps, so index 2 is its last. The edit and its undo return to the
        // start of the history, which would be clean after a load but must not be after an import.
        doc.CycleChannel(1, 2, 4);
        doc.UndoStack().undo();
        QVERIFY(doc.Modified());
    }

    void propertiesCommand()
    {
        TProgDocument doc;
        doc.NewDocument(QDate(2026, 12, 15));
        // Keeps the raw header rather than the properties, so the undo is also checked for header
        // fields that TDocProperties does not carry.
        const QByteArray before = SnapshotOf(doc).Header;
        TDocProperties props{7, 1, 2, 2030, ToAnsi(QStringLiteral("Мой набор"))};
        doc.SetProperties(props);
        QVERIFY(TDocProperties::Of(doc.ProgList().ProgSetHeader()) == props);
        doc.UndoStack().undo();
        QCOMPARE(SnapshotOf(doc).Header, before);
    }
};

// Needs no display, since it creates a QCoreApplication. The moc output is included below because
// the Q_OBJECT class is defined in a source file.
QTEST_GUILESS_MAIN(TstProgDocument)
#include "tst_progdocument.moc"
