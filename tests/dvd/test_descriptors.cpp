// Every record field named by a descriptor exists in the layout it is read
// from. A misspelt field name is otherwise silent: a box that never fills, a
// search key that matches nothing, an empty export column, a blank sheet line.
// The check starts from the three editors and follows every partner window they
// open, so a descriptor added to an editor is checked without naming it here.
#include "dvd/DvdDescriptor.h"
#include "editor/SearchDescriptor.h"
#include "output/CardSheet.h"
#include "output/Export.h"
#include "people/PersonDescriptors.h"
#include "storage/ArchiveKinds.h"
#include "storage/CardLayouts.h"

#include <QtTest>

#include <algorithm>

namespace {

// Collects each name that its layout lacks, as "where: name".
class FieldCheck {
public:
    void require(const storage::RecordLayout* layout, const QString& where, const QString& name)
    {
        if (!layout || layout->indexOf(name) < 0)
            missing_.append(where + QStringLiteral(": ") + name);
    }
    void require(const storage::RecordLayout* layout, const QString& where, const QStringList& names)
    {
        for (const QString& name : names)
            require(layout, where, name);
    }
    void requireLine(const storage::RecordLayout* layout, const QString& where, const storage::LinePieces& line)
    {
        for (const storage::LinePiece& piece : line)
            if (piece.kind == storage::LinePiece::Kind::Field)
                require(layout, where, piece.text);
    }
    QStringList missing() const { return missing_; }

private:
    QStringList missing_;
};

void checkCard(FieldCheck& check, const editor::CardDescriptor& card)
{
    const storage::RecordLayout* layout = card.layout();
    const QString where = card.formName;
    for (const editor::FieldRow& row : card.rows)
        for (const editor::FieldBox& box : row.boxes)
            check.require(layout, where + QStringLiteral(" grid"), box.control);
    check.require(layout, where + QStringLiteral(" notes"), card.notesControl);
    check.require(layout, where + QStringLiteral(" Enter cycle"), card.enterCycle);
    for (const editor::RequiredField& required : card.required)
        check.require(layout, where + QStringLiteral(" required"), required.control);
    check.require(layout, where + QStringLiteral(" hidden labels"), card.hiddenLabels);
    if (!card.focusButtonTrims.isEmpty())
        check.require(layout, where + QStringLiteral(" btnFocus"), card.focusButtonTrims);
}

void checkSearch(FieldCheck& check, const editor::SearchDescriptor& search, const storage::RecordLayout* layout)
{
    const QString where = search.formName;
    for (const editor::SearchBox& box : search.boxes)
        check.require(layout, where + QStringLiteral(" boxes"), box.control);
    check.require(layout, where + QStringLiteral(" Enter cycle"), search.enterCycle);
    check.requireLine(layout, where + QStringLiteral(" line"), search.line);
    for (const editor::SearchUse& use : search.uses) {
        // The caller word names the editor that receives the card; its layout receives the box.
        const std::optional<storage::ArchiveKind> caller = storage::archiveKindOfCallerWord(use.callerWord);
        const QString useWhere = where + QStringLiteral(" use \"") + use.callerWord + QLatin1Char('"');
        if (!caller) {
            check.require(nullptr, useWhere, QStringLiteral("(no editor has this caller word)"));
            continue;
        }
        const storage::RecordLayout* callerLayout = storage::archiveIdentity(*caller).layout;
        if (use.action == editor::SearchUse::Action::LoadCard) {
            if (callerLayout != layout)
                check.require(nullptr, useWhere, QStringLiteral("(loads a card of another layout)"));
        } else {
            check.require(layout, useWhere + QStringLiteral(" source"), use.sourceField);
            check.require(callerLayout, useWhere + QStringLiteral(" target"), use.targetBox);
        }
    }
}

void checkSheet(FieldCheck& check, const output::CardSheetWindow& window, const storage::RecordLayout* layout)
{
    const QString where = window.formName;
    if (!window.layout) {
        check.require(nullptr, where, QStringLiteral("(no sheet layout)"));
        return;
    }
    for (const output::SheetHeading& heading : window.layout->headings)
        // lblNome is the editor's heading, handed to the sheet beside the record.
        if (heading.source != QLatin1String("lblNome"))
            check.require(layout, where + QStringLiteral(" heading"), heading.source);
    for (const output::LabelledBox& box : window.layout->boxes)
        check.require(layout, where + QStringLiteral(" box"), box.source);
}

void checkEditor(FieldCheck& check, const editor::CardDescriptor& card)
{
    const storage::RecordLayout* layout = card.layout();
    checkCard(check, card);
    if (card.search)
        checkSearch(check, *card.search, layout);
    if (card.exportWindow)
        for (const output::ExportColumn& column : card.exportWindow->columns)
            check.require(layout, card.exportWindow->formName, column.field);
    for (const output::CardSheetWindow* sheet : {card.previewWindow, card.printWindow})
        if (sheet)
            checkSheet(check, *sheet, layout);
    // The slide-show descriptors name no field: the show reads only photos and positions.
}

} // namespace

class TestDescriptors : public QObject {
    Q_OBJECT

private slots:
    void everyNamedFieldIsInItsLayout()
    {
        FieldCheck check;
        checkEditor(check, dvd::dvdCardDescriptor());
        for (const people::PersonDescriptor* person : {&people::actorDescriptor(), &people::directorDescriptor()}) {
            checkEditor(check, person->card);
            QVERIFY(person->filmography);
            check.requireLine(&storage::filmographyLayout(), person->filmography->formName, person->filmography->line);
        }
        const QStringList missing = check.missing();
        QVERIFY2(missing.isEmpty(),
                 qPrintable(QStringLiteral("not in the layout: ") + missing.join(QStringLiteral("; "))));
    }

    // Each editor opens the partner windows of its own kind, and each editor's
    // kind has its own caller word, so a chosen card never goes to the wrong editor.
    void editorsAndTheirPartnersAgreeOnTheKind()
    {
        const editor::CardDescriptor& dvdCard = dvd::dvdCardDescriptor();
        const editor::CardDescriptor& actors = people::actorDescriptor().card;
        const editor::CardDescriptor& directors = people::directorDescriptor().card;
        QCOMPARE(dvdCard.archiveKind, storage::ArchiveKind::Dvd);
        QCOMPARE(actors.archiveKind, storage::ArchiveKind::Actors);
        QCOMPARE(directors.archiveKind, storage::ArchiveKind::Directors);
        QCOMPARE(people::actorDescriptor().filmography->kind, storage::ArchiveKind::Actors);
        QCOMPARE(people::directorDescriptor().filmography->kind, storage::ArchiveKind::Directors);

        for (const editor::CardDescriptor* card : {&dvdCard, &actors, &directors}) {
            QVERIFY(card->search);
            const QString word = card->identity().callerWord;
            QVERIFY(storage::archiveKindOfCallerWord(word) == card->archiveKind);
            // The editor's own search loads the chosen card back into it.
            const auto own = std::find_if(card->search->uses.begin(), card->search->uses.end(),
                                          [&](const editor::SearchUse& use) { return use.callerWord == word; });
            QVERIFY2(own != card->search->uses.end(), qPrintable(card->formName));
            QCOMPARE(own->action, editor::SearchUse::Action::LoadCard);
        }
    }
};

QTEST_MAIN(TestDescriptors)
#include "test_descriptors.moc"
