#include "ui/PictureButton.h"
#include "ui/StatusLine.h"

#include <QEnterEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QtTest>

// Mouse moves travel from a button or a label that does not take them to the
// background below; the line must follow what is really under the mouse.
class TestStatusLine : public QObject {
    Q_OBJECT

    static void moveOver(QWidget* widget, QPoint pos)
    {
        QMouseEvent move(QEvent::MouseMove, QPointF(pos), widget->mapToGlobal(QPointF(pos)), Qt::NoButton, Qt::NoButton,
                         Qt::NoModifier);
        QApplication::sendEvent(widget, &move);
    }

private slots:
    void hintsFollowTheControlUnderTheMouse()
    {
        QWidget background;
        background.resize(300, 100);
        QLabel panInfo(QStringLiteral("Pronto"), &background);
        panInfo.setGeometry(0, 80, 300, 20);
        ui::PictureButton button(QString(), &background);
        button.setGeometry(10, 10, 32, 32);
        QLabel caption(QStringLiteral("Titolo film:"), &background);
        caption.setGeometry(100, 10, 100, 20);

        ui::StatusLine line(&panInfo);
        line.addHint(&button, QStringLiteral("Salva la scheda in archivio."));
        line.addBackground(&background);

        // The window appearing under a still pointer: enter events, perhaps a
        // move at that very spot. The design text stays.
        const QPoint still = background.mapToGlobal(QPoint(20, 20));
        QEnterEvent arrival(QPointF(10, 10), QPointF(10, 10), QPointF(still));
        QApplication::sendEvent(&button, &arrival);
        QMouseEvent sameSpot(QEvent::MouseMove, QPointF(10, 10), QPointF(still), Qt::NoButton, Qt::NoButton,
                             Qt::NoModifier);
        QApplication::sendEvent(&background, &sameSpot);
        QCOMPARE(panInfo.text(), QStringLiteral("Pronto"));

        moveOver(&background, QPoint(250, 50)); // the first real move
        QCOMPARE(panInfo.text(), QString());

        QEvent enter(QEvent::Enter);
        QApplication::sendEvent(&button, &enter);
        QCOMPARE(panInfo.text(), QStringLiteral("Salva la scheda in archivio."));

        moveOver(&button, QPoint(5, 5)); // passed on to the background by the button
        QCOMPARE(panInfo.text(), QStringLiteral("Salva la scheda in archivio."));

        moveOver(&caption, QPoint(5, 5)); // labels leave the line as it is
        QCOMPARE(panInfo.text(), QStringLiteral("Salva la scheda in archivio."));

        moveOver(&background, QPoint(250, 50)); // the background itself empties it
        QCOMPARE(panInfo.text(), QString());
    }
};

QTEST_MAIN(TestStatusLine)
#include "test_status_line.moc"
