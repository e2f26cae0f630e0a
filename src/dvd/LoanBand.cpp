#include "dvd/LoanBand.h"

#include "storage/Loans.h"
#include "storage/TextCodec.h"
#include "ui/Look.h"

namespace dvd {
namespace {
constexpr int bandHeight = 58;
constexpr QRgb lentFill = 0xE0202080; // the editor's dark blue, a little see-through
constexpr QRgb overdueFill = 0xE8C01818; // red
} // namespace

QString loanBandText(const storage::Loan& loan, const QDate& today)
{
    // A loan taken in from another program may come without its date.
    QString text = QStringLiteral("In prestito a ") + loan.borrower;
    if (!storage::isBlank(loan.lentOn))
        text += QStringLiteral(" dal ") + loan.lentOn;
    // The colour is not all that tells it: the words say it too, and by how much.
    if (loan.isOverdue(today)) {
        const qint64 late = storage::parseLoanDate(loan.dueOn).daysTo(today);
        text += late == 1 ? QStringLiteral(", in ritardo di 1 giorno")
                          : QStringLiteral(", in ritardo di %1 giorni").arg(late);
    }
    return text;
}

LoanBand::LoanBand(QWidget* frame) : QLabel(frame->parentWidget())
{
    setObjectName(QStringLiteral("lblPrestito"));
    setTextFormat(Qt::PlainText);
    setWordWrap(true);
    setAlignment(Qt::AlignCenter);
    setFont(ui::look::verdana(11, true));
    setAttribute(Qt::WA_TransparentForMouseEvents); // clicks reach the frame below
    const QRect f = frame->geometry();
    setGeometry(f.left(), f.bottom() + 1 - bandHeight, f.width(), bandHeight);
    hide();
}

void LoanBand::showLoan(const storage::Loan* loan, const QDate& today)
{
    if (!loan) {
        overdue_ = false;
        clear();
        hide();
        return;
    }
    overdue_ = loan->isOverdue(today);
    // The style is set only when the colour changes: browsing from one lent
    // card to the next changes the text alone.
    const int colour = overdue_ ? 1 : 0;
    if (colour != styledAs_) {
        styledAs_ = colour;
        const QColor fill = QColor::fromRgba(overdue_ ? overdueFill : lentFill);
        setStyleSheet(QStringLiteral("color: white; background-color: rgba(%1, %2, %3, %4); padding: 4px;")
                          .arg(fill.red())
                          .arg(fill.green())
                          .arg(fill.blue())
                          .arg(fill.alpha()));
    }
    const QString shown = loanBandText(*loan, today);
    if (shown != text())
        setText(shown);
    if (isHidden()) {
        raise();
        show();
    }
}

} // namespace dvd
