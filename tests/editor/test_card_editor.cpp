// What the card editor offers beyond what the DVD editor uses: an archive of a
// kind with one file and a fixed photo prefix, the one-letter box, the header
// picture in place of the name bar and the extra notes-row button.
#include "editor/CardEditor.h"
#include "storage/ProgramFolder.h"
#include "storage/RecordLayout.h"
#include "support/ArchiveTexts.h"
#include "support/ScriptedSeams.h"
#include "ui/PictureButton.h"
#include "ui/PictureFrame.h"
#include "ui/StatusLine.h"

#include <QApplication>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

namespace {

editor::CardDescriptor personLikeDescriptor()
{
    editor::CardDescriptor d;
    d.formName = QStringLiteral("TfrmProva");
    d.caption = QStringLiteral(" Lumivo - Prova");
    d.archiveKind = storage::ArchiveKind::Actors;
    editor::FieldBox nome;
    nome.control = QStringLiteral("txtNome");
    nome.caption = QStringLiteral("Nome d'arte:");
    nome.labelControl = QStringLiteral("lblCampo001");
    editor::FieldBox sesso;
    sesso.control = QStringLiteral("txtSesso");
    sesso.caption = QStringLiteral("Sesso:");
    sesso.labelControl = QStringLiteral("lblCampo010");
    sesso.width = 60;
    sesso.centred = true;
    d.rows = {{{nome, sesso}}};
    d.notesControl = QStringLiteral("txtNote");
    d.enterCycle = {QStringLiteral("txtNome"), QStringLiteral("txtSesso"), QStringLiteral("txtNote")};
    d.required = {{QStringLiteral("txtNome"), QStringLiteral("Attenzione: nome.")},
                  {QStringLiteral("txtSesso"), QStringLiteral("Attenzione: sesso.")}};
    d.hints = {{QStringLiteral("btnFilmografia"), QStringLiteral("Gestisci la filmografia.")}};
    d.headerArtwork = QStringLiteral(":/editor/titolo_note.svg");
    d.placeholderArtwork = QStringLiteral(":/dvd/locandina_vuota.svg");
    d.notesRowButton = QStringLiteral("btnFilmografia");
    d.notesRowArtwork = QStringLiteral(":/editor/trova.svg");
    return d;
}

} // namespace

class TestCardEditor : public QObject {
    Q_OBJECT

private slots:
    void personLikeEditor()
    {
        QTemporaryDir dir;
        storage::setProgramFolder(dir.path());
        testing::ScriptedMessages messages;
        editor::CardEditor form(personLikeDescriptor());
        form.show();
        QApplication::setActiveWindow(&form);
        QVERIFY(QTest::qWaitForWindowExposed(&form));

        // Named controls: captions by their fixed names, header picture instead of the bar.
        QCOMPARE(form.label(QStringLiteral("lblCampo010"))->text(), QStringLiteral("Sesso:"));
        QVERIFY(form.control(QStringLiteral("icoIntestazione"))->isVisible());
        QVERIFY(!form.label(QStringLiteral("lblNome"))->isVisible());
        QCOMPARE(form.box(QStringLiteral("txtSesso"))->maxLength(), 1);

        // The notes-row button sits at the right end of the notes row, with its hint.
        ui::PictureButton* film = form.button(QStringLiteral("btnFilmografia"));
        QVERIFY(film && film->isVisible());
        QLineEdit* note = form.box(QStringLiteral("txtNote"));
        QVERIFY(film->geometry().left() > note->geometry().right());
        QCOMPARE(film->geometry().center().y(), note->geometry().center().y());
        QCOMPARE(form.statusLine()->hintOf(film), QStringLiteral("Gestisci la filmografia."));
        QSignalSpy clicked(film, &QAbstractButton::clicked);
        film->click();
        QCOMPARE(clicked.count(), 1);
        QCOMPARE(messages.count(), 0); // the class connects nothing to it

        // A second button added later goes to the right of the first.
        ui::PictureButton* extra = form.addNotesRowButton(
            QStringLiteral("btnAltro"), QStringLiteral(":/editor/guida.svg"), QStringLiteral("Altro."));
        QVERIFY(extra->geometry().left() > film->geometry().right());
        QVERIFY(film->geometry().left() > note->geometry().right());
        QCOMPARE(form.statusLine()->hintOf(extra), QStringLiteral("Altro."));

        // Save goes to the kind's archive, the photo to its fixed prefix.
        QTest::keyClicks(form.box(QStringLiteral("txtNome")), QStringLiteral("Toto"));
        form.box(QStringLiteral("txtSesso"))->setText(QStringLiteral("M"));
        form.button(QStringLiteral("cmdSalva"))->click();
        QCOMPARE(messages.lastText(), testing::archivetexts::cardInserted);
        QCOMPARE(QFile(dir.filePath(QStringLiteral("Archivio_Attori.pro"))).size(), qint64(5793));
        QVERIFY(QFile::exists(dir.filePath(QStringLiteral("Anagrafica/Scheda_Attore_1.jpg"))));
        QCOMPARE(form.photoNaming().path(1), dir.filePath(QStringLiteral("Anagrafica/Scheda_Attore_1.jpg")));

        // Required fields in the descriptor's order.
        form.cmdNuovoClick();
        form.box(QStringLiteral("txtSesso"))->setText(QStringLiteral("M"));
        form.button(QStringLiteral("cmdSalva"))->click();
        QCOMPARE(messages.lastKind(), ui::MessageKind::Warning);
        QCOMPARE(messages.lastText(), QStringLiteral("Attenzione: nome."));
    }
};

QTEST_MAIN(TestCardEditor)
#include "test_card_editor.moc"
