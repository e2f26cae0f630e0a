// The attach button of a real card editor: the card's slots reach the window,
// what the window applies reaches the editor's hidden labels (trimmed), and the
// archive changes only when the card is saved. A damaged stored name is shown
// but never opened.
#include "people/Anagrafica.h"
#include "storage/AttachmentStore.h"
#include "storage/CardLayouts.h"
#include "storage/ProgramFolder.h"
#include "storage/RecordFile.h"
#include "support/Bytes.h"
#include "support/WindowTest.h"
#include "ui/PictureButton.h"

#include <QDialog>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QtTest>
#include <memory>

namespace {

// The same layout builds the cards, sizes the archive's records and decodes the saved bytes, so
// writing and reading agree.
const storage::RecordLayout& layout() { return storage::personCardLayout(); }
QString archiveFile() { return storage::programPath("Archivio_Attori.pro"); }

using testing::fileBytes;

// Only slot 01 gets a file and a description; the save test counts on slot 03 still being empty at
// the end.
storage::Record card(const QString& name, const QString& file01, const QString& desc01)
{
    storage::Record r(layout());
    r.setValue("txtNome", name);
    r.setValue("txtSesso", "F");
    r.setValue("txtCittadinanza", "Italiana");
    r.setValue("txtEstremi", "Roma città aperta");
    r.setValue("lblFile01", file01);
    r.setValue("lblDesc01", desc01);
    return r;
}

QString label(QWidget& w, const char* name) { return w.findChild<QLabel*>(QLatin1String(name))->text(); }
void click(QWidget& w, const char* name)
{
    // A wrong name ends the run with the name printed. A QVERIFY here would only leave this
    // helper, and the test would go on without its click.
    auto* b = w.findChild<ui::PictureButton*>(QLatin1String(name));
    if (!b)
        qFatal("no button %s", name);
    QTest::mouseClick(b, Qt::LeftButton);
}
void clickPush(QDialog& d, const QString& name) { QTest::mouseClick(d.findChild<QPushButton*>(name), Qt::LeftButton); }

} // namespace

// Each test writes an archive, shows the actor editor and moves to its first card. The script for
// the attachment window must be queued before cmdFile is clicked, because the window has opened,
// run its script and closed by the time that click returns.
class TestCardAttachments : public testing::WindowTest {
    Q_OBJECT

public:
    TestCardAttachments() : WindowTest(Messages | FileDialogs | Dialogs | Opener) {}

private:
    // A failed QVERIFY returns from this helper only: the failure is recorded, but the calling
    // test carries on.
    void writeArchive(const QList<storage::Record>& cards)
    {
        storage::RecordFile file(archiveFile(), layout().recordSize());
        QVERIFY(file.open());
        for (const storage::Record& c : cards)
            QVERIFY(file.append(c.encode()) > 0);
    }

private slots:
    void appliedSlotsReachTheCardWhenSaved()
    {
        writeArchive({card("Anna Magnani", "contratto.pdf", "Contratto")});
        // Taken before the editor opens, so the later comparison shows that applying wrote nothing
        // to the archive.
        const QByteArray stored = fileBytes(archiveFile());
        const QString chosen = dir->filePath("intervista.mp3");
        {
            // The inner scope closes the file, so its three bytes are on disk before the editor
            // reads them.
            QFile f(chosen);
            QVERIFY(f.open(QIODevice::WriteOnly) && f.write("ID3") == 3);
        }

        TfrmAnagrafica ed;
        ed.show();
        QVERIFY(QTest::qWaitForWindowExposed(&ed));
        click(ed, "cmdPrimo");
        QCOMPARE(label(ed, "lblPosizione"), "1");

        // "Annulla": the labels keep the card's slots.
        dialogs->next([](QDialog& d) {
            // QCOMPARE leaves with a bare return, which a lambda returning int cannot hold. The
            // inner void lambda takes it, and the window is still closed through btnAnnulla after
            // a failed check.
            [&] {
                QCOMPARE(d.findChild<QLabel*>("lblMemory")->text(), "anagrafica");
                QCOMPARE(d.findChild<QLineEdit*>("txtFile01")->text(), "contratto.pdf");
                QCOMPARE(d.findChild<QLineEdit*>("txtDesc01")->text(), "Contratto");
                // Changed before cancelling, so the unchanged label afterwards proves the edit was
                // dropped.
                d.findChild<QLineEdit*>("txtDesc01")->setText("Cambiata");
            }();
            clickPush(d, "btnAnnulla");
            return d.result();
        });
        click(ed, "cmdFile");
        QCOMPARE(label(ed, "lblDesc01"), "Contratto");

        // Queued first, since btnSfoglia02 asks for a file while the script is running. The label
        // then holds the bare name: intervista.mp3, without the folder.
        files->answerNext(chosen);
        dialogs->next([](QDialog& d) {
            clickPush(d, "btnSfoglia02");
            // The outer spaces are deliberate: "   Intervista radio  " must reach the label as
            // "Intervista radio".
            QTest::keyClicks(d.findChild<QLineEdit*>("txtDesc02"), "   Intervista radio  ");
            d.findChild<QLineEdit*>("txtDesc01")->setText(" Contratto firmato ");
            clickPush(d, "btnApplica");
            return d.result();
        });
        click(ed, "cmdFile");
        QCOMPARE(dialogs->shown(), (QStringList {"TfrmAllegaCartella", "TfrmAllegaCartella"}));
        QCOMPARE(label(ed, "lblFile01"), "contratto.pdf");
        QCOMPARE(label(ed, "lblDesc01"), "Contratto firmato");
        QCOMPARE(label(ed, "lblFile02"), "intervista.mp3");
        QCOMPARE(label(ed, "lblDesc02"), "Intervista radio");
        // The chosen file is already copied into the attachment folder at this point, before the
        // card is saved.
        QCOMPARE(fileBytes(storage::attachmentFolderPath() + "intervista.mp3"), QByteArray("ID3"));
        // Applied, not saved: the archive is as it was.
        QCOMPARE(fileBytes(archiveFile()), stored);

        click(ed, "cmdSalva");
        QCOMPARE(messages->lastText(), "Le modifiche apportate alla scheda corrente sono state salvate in archivio.");
        // The whole file can be decoded as one record because the archive holds a single card.
        const storage::Record saved = storage::Record::decode(layout(), fileBytes(archiveFile()));
        QCOMPARE(saved.value("lblFile01"), "contratto.pdf");
        QCOMPARE(saved.value("lblDesc01"), "Contratto firmato");
        QCOMPARE(saved.value("lblFile02"), "intervista.mp3");
        QCOMPARE(saved.value("lblDesc02"), "Intervista radio");
        QCOMPARE(saved.value("lblFile03"), QString());
    }

    void aDamagedStoredNameIsNeverOpened()
    {
        // The test never creates this file, so the check at the end shows that the attempt did not
        // create it either.
        const QString outside = dir->filePath("segreto.txt");
        writeArchive({card("Totò", "../segreto.txt", "Danneggiato")});
        TfrmAnagrafica ed;
        ed.show();
        QVERIFY(QTest::qWaitForWindowExposed(&ed));
        click(ed, "cmdPrimo");
        // Loading keeps the damaged name exactly as stored; the refusal comes only when btnApri01
        // is clicked.
        QCOMPARE(label(ed, "lblFile01"), "../segreto.txt");
        dialogs->next([](QDialog& d) {
            clickPush(d, "btnApri01");
            clickPush(d, "btnAnnulla");
            return d.result();
        });
        click(ed, "cmdFile");
        QVERIFY(opener->opened().isEmpty());
        QCOMPARE(messages->count(), 1);
        // The text shows that the name itself was refused, not that a file was looked for and
        // missed.
        QVERIFY(messages->lastText().startsWith("Attenzione: il nome del file allegato non è valido"));
        QVERIFY(!QFileInfo::exists(outside));
        QVERIFY(!QFileInfo::exists(storage::attachmentFolderPath()));
    }
};

QTEST_MAIN(TestCardAttachments)
#include "test_card_attachments.moc"
