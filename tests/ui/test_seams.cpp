#include "support/ScriptedSeams.h"
#include "ui/FileDialogs.h"

#include <QtTest>

class TestSeams : public QObject {
    Q_OBJECT
private slots:
    void classicFilterBecomesQtFilter()
    {
        QCOMPARE(ui::toQtFilter(QStringLiteral(
                     "Immagine JPEG (*.jpg; *.jpeg)|*.jpg;*.jpeg|Immagine Bitmap (*.bmp)|*.bmp")),
                 QStringLiteral("Immagine JPEG (*.jpg *.jpeg);;Immagine Bitmap (*.bmp)"));
        QCOMPARE(ui::toQtFilter(QStringLiteral("File Jpeg (*.jpg)|*.jpg")), QStringLiteral("File Jpeg (*.jpg)"));
    }

    void scriptedMessagesRecordAndAnswer()
    {
        testing::ScriptedMessages messages;
        messages.answerNext(ui::Answer::No);
        QVERIFY(!ui::Messages::confirm(nullptr, QStringLiteral("Sicuro?")));
        QVERIFY(ui::Messages::confirm(nullptr, QStringLiteral("Ancora?")));
        QCOMPARE(ui::Messages::warning(nullptr, QStringLiteral("Attenzione: x")), ui::Answer::Ok);
        QCOMPARE(messages.count(), 3);
        QCOMPARE(messages.asked()[0].kind, ui::MessageKind::Confirmation);
        QCOMPARE(messages.lastKind(), ui::MessageKind::Warning);
        QCOMPARE(messages.lastText(), QStringLiteral("Attenzione: x"));
    }

    void scriptedFileDialogsRecordTheRequest()
    {
        testing::ScriptedFileDialogs dialogs;
        dialogs.answerNext(QStringLiteral("/tmp/a.jpg"));
        ui::FileDialogRequest request;
        request.title = QStringLiteral("Titolo");
        request.proposedName = QStringLiteral("Foto.jpg");
        QCOMPARE(ui::FileDialogs::save(nullptr, request), QStringLiteral("/tmp/a.jpg"));
        QCOMPARE(ui::FileDialogs::open(nullptr, request), QString());
        QCOMPARE(dialogs.asked().size(), 2);
        QCOMPARE(dialogs.asked()[0].kind, ui::FileDialogRequest::Kind::Save);
        QCOMPARE(dialogs.asked()[0].proposedName, QStringLiteral("Foto.jpg"));
        QCOMPARE(dialogs.asked()[1].kind, ui::FileDialogRequest::Kind::Open);
    }
};

QTEST_MAIN(TestSeams)
#include "test_seams.moc"
