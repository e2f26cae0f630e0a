// The two person editors as windows: their status-line hints against the texts
// themselves, the Tab chain, the grid at its design size (nothing cut, nothing
// overlapping) and an archive that cannot be opened.
#include "people/PersonEditors.h"
#include "storage/ProgramFolder.h"
#include "support/ArchiveTexts.h"
#include "support/WindowTest.h"
#include "ui/PictureButton.h"
#include "ui/StatusLine.h"

#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QtTest>
#include <memory>

using people::PersonEditor;

namespace {

using Kind = testing::Twin;
using testing::makeEditor;

// The boxes in reading order, which is also the record order.
const QStringList readingOrder = {
    "txtNome",    "txtSesso",   "txtDataNasc",   "txtCittadinanza",  "txtLuogoNasc", "txtIndirizzo", "txtCodFisc",
    "txtEstremi", "txtEmail",   "txtTel",        "txtCellulare",     "txtStudio",    "txtLingue",    "txtPartitaIva",
    "txtIban",    "txtAltezza", "txtPeso",       "txtOcchi",         "txtCapelli",   "txtVita",      "txtFianchi",
    "txtTaglia",  "txtScarpe",  "txtEsperienze", "txtDisponibilita", "txtNote"};

} // namespace

// Each slot has a _data partner, so QtTest runs the body once per row: the editor for actors and
// the one for directors are held to the same checks. Where the two differ, the body picks the
// expected value by kind.
class TestPersonWindows : public testing::WindowTest {
    Q_OBJECT

public:
    TestPersonWindows() : WindowTest(Messages) {}

private:
    // The column name must stay "kind", because the QFETCH in each slot looks the value up by that
    // name.
    static void kinds() { testing::twinRows("kind"); }
    // Keyboard focus goes only to a widget of the active window, so the window is activated as
    // well as shown. The wait matters for the geometry checks, which need the layout the window
    // has once it is on screen.
    static void show(PersonEditor& ed)
    {
        ed.show();
        QApplication::setActiveWindow(&ed);
        QVERIFY(QTest::qWaitForWindowExposed(&ed));
    }

private slots:
    void hintsAreTheSystemsTexts_data() { kinds(); }
    void hintsAreTheSystemsTexts()
    {
        QFETCH(Kind, kind);
        auto ed = makeEditor(kind);
        // Control names paired with the exact hint. Only the last row depends on the kind, as the
        // filmography belongs to an actor or to a director.
        const QList<QPair<QString, QString>> expected = {
            {"cmdNuovo", "Prepara la schermata per l'inserimento di una nuova scheda."},
            {"cmdDuplica", "Prepara la schermata per l'inserimento di una nuova scheda duplicando i dati correnti."},
            {"cmdSalva", "Salva la scheda in archivio."},
            {"cmdTrova", "Trova una scheda in archivio."},
            {"cmdFile", "Allega file alla scheda."},
            {"cmdStampa", "Stampa la scheda."},
            {"cmdAnteprima", "Visualizza l'anteprima di stampa della scheda."},
            {"cmdPrimo", "Visualizza la prima scheda in archivio."},
            {"cmdIndietro", "Visualizza la scheda precedente in archivio."},
            {"cmdAvanti", "Visualizza la scheda successiva in archivio."},
            {"cmdUltimo", "Visualizza l'ultima scheda in archivio."},
            {"cmdEsporta", "Esporta le schede in archivio in un file di Microsoft Excel."},
            {"cmdSlideshow", "Esegui lo slide show."},
            {"cmdGuida", "Visualizza la pagina della guida sensibile al contesto."},
            {"cmdEsci", "Esci da questa schermata di lavoro."},
            {"btnCaricaFoto", "Carica una foto esistente."},
            {"btnSalvaFoto", "Salva la foto su disco."},
            {"btnCancFoto", "Cancella la foto."},
            {"btnZoomFoto", "Visualizza la foto nelle sue dimensioni reali."},
            {"btnFilmografia",
             kind == Kind::Actors ? "Gestisci la filmografia dell'attore." : "Gestisci la filmografia del regista."},
        };
        // A missing control stops the test with its name, before its hint is asked for.
        for (const auto& [control, hint] : expected) {
            QWidget* w = ed->control(control);
            QVERIFY2(w, qPrintable(control));
            QCOMPARE(ed->statusLine()->hintOf(w), hint);
        }
        // The loop proves that the listed hints exist; equal counts then rule out extra ones. This
        // holds only while no control is listed twice above.
        QCOMPARE(ed->descriptor().hints.size(), expected.size()); // no hint beyond these
    }

    void tabWalksTheBoxesInReadingOrder_data() { kinds(); }
    void tabWalksTheBoxesInReadingOrder()
    {
        QFETCH(Kind, kind);
        auto ed = makeEditor(kind);
        show(*ed);
        ed->box("txtNome")->setFocus();
        // Focus may arrive through the event loop, so the check is retried rather than made once.
        QTRY_COMPARE(QApplication::focusWidget(), ed->box("txtNome"));
        // The loop runs one step past the last box to prove that the chain closes. With 26 boxes,
        // i = 25 expects txtNote, and i = 26 gives index 0, which is txtNome again. Each Tab goes
        // to the widget that has the focus at that moment, so a stray stop between two boxes fails
        // at once.
        for (int i = 1; i <= readingOrder.size(); ++i) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            QCOMPARE(QApplication::focusWidget()->objectName(), readingOrder[i % readingOrder.size()]);
        }
        // Leaving a box empty on the way raises no message.
        QCOMPARE(messages->count(), 0);
    }

    void gridShowsEveryCaptionWholeAndNothingOverlaps_data() { kinds(); }
    void gridShowsEveryCaptionWholeAndNothingOverlaps()
    {
        QFETCH(Kind, kind);
        auto ed = makeEditor(kind);
        show(*ed);
        QWidget* panel = ed->container();
        // The design size is fixed here, since the checks below measure against the panel as it
        // stands.
        QCOMPARE(panel->size(), QSize(996, 692));
        const QRect panelRect(QPoint(0, 0), panel->size());
        QList<QWidget*> parts;
        // The search takes in nested children too. Parts hidden within the editor are passed over,
        // because they may share a place with visible ones, and so is btnFocus.
        for (QWidget* w : panel->findChildren<QWidget*>()) {
            if (!w->isVisibleTo(ed.get()) || w->objectName() == QLatin1String("btnFocus"))
                continue;
            // Nested widgets have coordinates relative to their parent, so each one is mapped into
            // the panel before it is compared with the panel's rectangle.
            const QRect r(w->mapTo(panel, QPoint(0, 0)), w->size());
            QVERIFY2(panelRect.contains(r), qPrintable(w->objectName()));
            // A second check against the direct parent: a child can lie inside the panel and still
            // be clipped by a smaller parent.
            QVERIFY2(QRect(QPoint(0, 0), w->parentWidget()->size()).contains(w->geometry()),
                     qPrintable(w->objectName()));
            auto* label = qobject_cast<QLabel*>(w);
            if (label && label->objectName().startsWith(QLatin1String("lblCampo"))) {
                // Nothing cut: the caption's text fits in its label.
                QVERIFY2(label->fontMetrics().horizontalAdvance(label->text()) <= label->width(),
                         qPrintable(label->objectName() + QLatin1String(": ") + label->text()));
                QVERIFY2(label->fontMetrics().height() <= label->height(), qPrintable(label->objectName()));
            }
            // Only boxes, picture buttons and labels are compared for overlap. Containers stay
            // out, since they would meet their own children, and panInfo is left out by name.
            if (qobject_cast<QLineEdit*>(w) || qobject_cast<ui::PictureButton*>(w)
                || (label && w->objectName() != QLatin1String("panInfo")))
                parts.append(w);
        }
        // Guards the loops below, which would pass without comparing anything if the list were
        // empty or short. At least 53 parts are needed.
        QVERIFY(parts.size() > 26 + 26);
        // Each pair is compared once. Parts that merely touch are accepted: a rectangle covering x
        // 0 to 9 does not intersect one that starts at x 10.
        for (int i = 0; i < parts.size(); ++i)
            for (int j = i + 1; j < parts.size(); ++j) {
                const QRect a(parts[i]->mapTo(panel, QPoint(0, 0)), parts[i]->size());
                const QRect b(parts[j]->mapTo(panel, QPoint(0, 0)), parts[j]->size());
                QVERIFY2(!a.intersects(b),
                         qPrintable(parts[i]->objectName() + QLatin1String(" / ") + parts[j]->objectName()));
            }
    }

    void anArchiveThatCannotBeOpenedIsReported_data()
    {
        QTest::addColumn<Kind>("kind");
        QTest::addColumn<QString>("command");
        // Five commands for two kinds give ten rows, each with its own editor and its own blocked
        // archive.
        for (const char* command : {"cmdPrimo", "cmdIndietro", "cmdAvanti", "cmdUltimo", "cmdSalva"}) {
            QTest::newRow(qPrintable(QStringLiteral("attori ") + command)) << Kind::Actors << QString(command);
            QTest::newRow(qPrintable(QStringLiteral("registi ") + command)) << Kind::Directors << QString(command);
        }
    }
    void anArchiveThatCannotBeOpenedIsReported()
    {
        QFETCH(Kind, kind);
        QFETCH(QString, command);
        // A folder stands where the archive file should be.
        QVERIFY(QDir(dir->path()).mkdir(kind == Kind::Actors ? "Archivio_Attori.pro" : "Archivio_Registi.pro"));
        auto ed = makeEditor(kind);
        show(*ed);
        // For cmdSalva these four entries must be enough to get past any check of the card, since
        // the only message expected is the one about the archive. For the browsing commands they
        // are the typed data that must not be lost.
        ed->box("txtNome")->setText("Anna Magnani");
        ed->box("txtSesso")->setText("F");
        ed->box("txtCittadinanza")->setText("Italiana");
        ed->box("txtEstremi")->setText("Roma città aperta");
        QTest::mouseClick(ed->button(command), Qt::LeftButton);
        // Exactly one message: the failure is reported once, not again by a later step of the same
        // command.
        QCOMPARE(messages->count(), 1);
        QCOMPARE(messages->lastKind(), ui::MessageKind::Error);
        QCOMPARE(messages->lastText(), testing::archivetexts::accessError);
        QCOMPARE(ed->box("txtNome")->text(), QStringLiteral("Anna Magnani")); // the card stays on screen
        // With no archive read there is no record number to show.
        QVERIFY(ed->positionLabel()->text().isEmpty());
        QVERIFY(!QDir(dir->filePath("Anagrafica")).exists()); // no photo written
    }
};

QTEST_MAIN(TestPersonWindows)
#include "test_person_windows.moc"
