/*
 * Corrects a line edit's text in place through a validator that never refuses input.
 */
#include "ui/CodePageBox.h"

#include "storage/TextCodec.h"

#include <QLineEdit>
#include <QValidator>

namespace ui {
namespace {

class CodePageValidator : public QValidator {
public:
    using QValidator::QValidator;
    State validate(QString& input, int& pos) const override
    {
        const QString fitted = storage::fitCodePage(input);
        if (fitted != input) {
            // The cursor stays after the same characters it followed.
            pos = int(storage::fitCodePage(input.left(pos)).size());
            // Replaced only after pos is taken from the old text: "aяb" with pos 2 gives "ab" and
            // pos 1.
            input = fitted;
        }
        return Acceptable;
    }
};

} // namespace

// setValidator() takes no ownership; the box deletes the validator as its parent.
void acceptCodePageOnly(QLineEdit* box) { box->setValidator(new CodePageValidator(box)); }

} // namespace ui
