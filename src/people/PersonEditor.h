#pragma once
// The card editor of a person archive: the one card editor, configured by the
// actor or director descriptor, plus what only people have: the filmography
// button at the right end of the notes row, and the sex box that keeps its
// text upper case and trimmed as the user types.
#include "editor/CardEditor.h"
#include "people/PersonDescriptors.h"

namespace people {

class PersonEditor : public editor::CardEditor {
    Q_OBJECT
public:
    PersonEditor(const PersonDescriptor& person, QWidget* parent = nullptr);

    const PersonDescriptor& person() const { return person_; }

public slots:
    void btnFilmografiaClick();
    // At every keystroke the sex box shows its trimmed ASCII upper case: m -> M.
    void txtSessoTyping();

protected:
    // Runs the filmography window of card `position`, titled after the stage name
    // on screen: created for this one use, owned by the editor, run modally and
    // destroyed when it closes.
    virtual void openFilmography(qint64 position, const QString& stageName);

private:
    const PersonDescriptor& person_;
};

} // namespace people
