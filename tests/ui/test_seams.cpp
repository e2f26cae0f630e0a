#include "support/ScriptedSeams.h"
#include "ui/FileDialogs.h"

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QtTest>

class TestSeams : public QObject {
    Q_OBJECT
private slots:
    void classicFilterBecomesQtFilter()
    {
        // Pairs of label and patterns split by `|` become entries joined by `;;`, and the patterns
        // inside the brackets end up separated by spaces instead of semicolons.
        QCOMPARE(
            ui::toQtFilter(QStringLiteral("Immagine JPEG (*.jpg; *.jpeg)|*.jpg;*.jpeg|Immagine Bitmap (*.bmp)|*.bmp")),
            QStringLiteral("Immagine JPEG (*.jpg *.jpeg);;Immagine Bitmap (*.bmp)"));
        QCOMPARE(ui::toQtFilter(QStringLiteral("File Jpeg (*.jpg)|*.jpg")), QStringLiteral("File Jpeg (*.jpg)"));
    }

    void scriptedMessagesRecordAndAnswer()
    {
        testing::ScriptedMessages messages;
        // Only one answer is queued. The first confirm uses it up and gives false; the second
        // finds none and gives true, and the warning likewise falls back to Ok. All three calls
        // are still recorded, hence the count of 3.
        messages.answerNext(ui::Answer::No);
        QVERIFY(!ui::Messages::confirm(nullptr, QStringLiteral("Sicuro?")));
        QVERIFY(ui::Messages::confirm(nullptr, QStringLiteral("Ancora?")));
        QCOMPARE(ui::Messages::warning(nullptr, QStringLiteral("Attenzione: x")), ui::Answer::Ok);
        QCOMPARE(messages.count(), 3);
        QCOMPARE(messages.asked()[0].kind, ui::MessageKind::Confirmation);
        QCOMPARE(messages.lastKind(), ui::MessageKind::Warning);
        QCOMPARE(messages.lastText(), QStringLiteral("Attenzione: x"));
    }

    // The real boxes, not the scripted ones: their buttons, which one Enter
    // presses, and what each answers. A timer inspects the box on screen and
    // clicks one of its buttons.
    void realBoxesShowTheirButtons_data()
    {
        // Enum values travel as int, so each row casts them and the test casts them back; the type
        // given to QFETCH must match its column.
        QTest::addColumn<int>("kind");
        QTest::addColumn<int>("defaultAnswer");
        QTest::addColumn<QStringList>("buttons");
        QTest::addColumn<QString>("defaultButton");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("press");
        QTest::addColumn<int>("answer");
        using K = ui::MessageKind;
        using A = ui::Answer;
        const QStringList okCancel {QStringLiteral("OK"), QStringLiteral("Annulla")};
        const QStringList yesNo {QStringLiteral("Sì"), QStringLiteral("No")};
        QTest::newRow("information") << int(K::Information) << int(A::Ok) << okCancel << "OK"
                                     << "Informazione"
                                     << "Annulla" << int(A::Cancel);
        QTest::newRow("warning") << int(K::Warning) << int(A::Ok) << okCancel << "OK"
                                 << "Avviso"
                                 << "OK" << int(A::Ok);
        QTest::newRow("error") << int(K::Error) << int(A::Ok) << okCancel << "OK"
                               << "Errore"
                               << "OK" << int(A::Ok);
        // Both confirmation rows press the button that is not the default, so an answer taken from
        // the default instead of the click would fail.
        QTest::newRow("confirmation, Yes first") << int(K::Confirmation) << int(A::Yes) << yesNo << "Sì"
                                                 << "Conferma"
                                                 << "No" << int(A::No);
        QTest::newRow("confirmation, No first") << int(K::Confirmation) << int(A::No) << yesNo << "No"
                                                << "Conferma"
                                                << "Sì" << int(A::Yes);
        QTest::newRow("plain") << int(K::Plain) << int(A::Ok) << QStringList {QStringLiteral("OK")} << "OK"
                               << "Lumivo"
                               << "OK" << int(A::Ok);
    }
    void realBoxesShowTheirButtons()
    {
        QFETCH(int, kind);
        QFETCH(int, defaultAnswer);
        QFETCH(QStringList, buttons);
        QFETCH(QString, defaultButton);
        QFETCH(QString, title);
        QFETCH(QString, press);
        QFETCH(int, answer);

        const QByteArray guard = qgetenv("LUMIVO_FAIL_UNSCRIPTED_MODALS");
        qunsetenv("LUMIVO_FAIL_UNSCRIPTED_MODALS");
        // Puts the variable back on every way out, including the early return of a failed
        // QCOMPARE. A null value means it was not set before, so it stays unset.
        const auto restore = qScopeGuard([&guard] {
            if (!guard.isNull())
                qputenv("LUMIVO_FAIL_UNSCRIPTED_MODALS", guard);
        });

        QStringList seen;
        QString seenDefault, seenTitle, seenText;
        bool found = false;
        QTimer poll;
        poll.setInterval(20);
        // Runs inside the box's own event loop. `found` limits the inspection to the first box
        // seen, even if the timer fires again before it closes.
        connect(&poll, &QTimer::timeout, [&] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (!box || found)
                return;
            found = true;
            // Everything is read before the click, since the click ends the box.
            for (QAbstractButton* b : box->buttons())
                seen << b->text();
            seenDefault = box->defaultButton() ? box->defaultButton()->text() : QString();
            seenTitle = box->windowTitle();
            seenText = box->text();
            for (QAbstractButton* b : box->buttons())
                if (b->text() == press)
                    b->click();
        });
        poll.start();
        QTimer failsafe; // never leave a box open if the buttons are not found
        failsafe.setSingleShot(true);
        connect(&failsafe, &QTimer::timeout, [] {
            if (QWidget* w = QApplication::activeModalWidget())
                w->close();
        });
        failsafe.start(5000);

        // The line breaks and the blank line must come back from the box unchanged.
        const QString text = QStringLiteral("Riga uno.\r\n\r\nRiga due.");
        ui::Answer got;
        // `confirm` returns a bool, so it is mapped back to Yes or No for the common comparison.
        // Only this branch passes `defaultAnswer` on.
        if (ui::MessageKind(kind) == ui::MessageKind::Confirmation)
            got = ui::Messages::confirm(nullptr, text, ui::Answer(defaultAnswer)) ? ui::Answer::Yes : ui::Answer::No;
        else
            got = ui::Messages::show(nullptr, ui::MessageKind(kind), text);
        QVERIFY(found);
        // Button order depends on the platform's style, so both lists are sorted and only their
        // contents are compared.
        std::sort(seen.begin(), seen.end());
        std::sort(buttons.begin(), buttons.end());
        QCOMPARE(seen, buttons);
        QCOMPARE(seenDefault, defaultButton);
        QCOMPARE(seenTitle, title);
        QCOMPARE(seenText, text);
        QCOMPARE(int(got), answer);
    }

    void scriptedFileDialogsRecordTheRequest()
    {
        testing::ScriptedFileDialogs dialogs;
        dialogs.answerNext(QStringLiteral("/tmp/a.jpg"));
        ui::FileDialogRequest request;
        request.title = QStringLiteral("Titolo");
        request.proposedName = QStringLiteral("Foto.jpg");
        QCOMPARE(ui::FileDialogs::save(nullptr, request), QStringLiteral("/tmp/a.jpg"));
        // With the single answer spent, the second dialog returns an empty string, as if
        // cancelled. The same request serves both calls and its kind is never set here; the
        // recorded kind comes from the function called.
        QCOMPARE(ui::FileDialogs::open(nullptr, request), QString());
        QCOMPARE(dialogs.asked().size(), 2);
        QCOMPARE(dialogs.asked()[0].kind, ui::FileDialogRequest::Kind::Save);
        QCOMPARE(dialogs.asked()[0].proposedName, QStringLiteral("Foto.jpg"));
        QCOMPARE(dialogs.asked()[1].kind, ui::FileDialogRequest::Kind::Open);
    }
};

// Supplies a main with a QApplication, which the widgets need. The moc include follows because the
// Q_OBJECT class is declared in a source file.
QTEST_MAIN(TestSeams)
#include "test_seams.moc"
