/*
 * Converts the entries of another program's catalogue one by one into card records, with their
 * photos and loans, either just counting or really writing. Both modes go through
 * CataloguePass::run, so the summary uses the same conversion, key lookup and loan matching as the
 * import. A writing pass puts photos, loans and archive into temporary files first, and placeFiles
 * moves them to their destinations only after all of them are complete; a failure or a cancel
 * before that removes them. Loans are handled last, because they name entries by key and need the
 * cards already numbered.
 */
#include "exchange/CatalogueImport.h"

#include "exchange/CatalogueSource.h"
#include "exchange/NewFiles.h"
#include "storage/FileSystem.h"
#include "storage/Loans.h"
#include "storage/PrivateFiles.h"
#include "storage/RecordLayout.h"
#include "storage/TextCodec.h"
#include "storage/WholeFile.h"

#include <QFileInfo>
#include <QHash>

#include <algorithm>
#include <vector>

namespace exchange {
namespace {

using Result = ImportOutcome::Result;

// One pass over a catalogue: the summary's (nothing written) or the import's.
class CataloguePass {
public:
    CataloguePass(const CatalogueRequest& request, const ImportTarget& target, bool writing)
        : request_(request), target_(target), writing_(writing), archive_(target.layout->recordSize())
    {
        mapping_.unmappedToNotes = request.othersToNotes;
    }

    ImportOutcome run(const PassProgress& progress);

private:
    void takePicture(CatalogueSource& source, const CataloguePicture& picture, qint64 card);
    void pictureArrived(const QString& id, const QByteArray& bytes);
    // A picture's bytes or file: the photo of `cards`, or counted as unreadable.
    void usePicture(const QByteArray* bytes, const QString& file, const QString& name, const QList<qint64>& cards);
    bool keepPhoto(const QImage& picture, qint64 card);
    void unreadable(qint64 card, const QString& name, bool outside = false);
    void takeLoans(const QList<CatalogueLoan>& loans);
    bool writeLoans();
    void keep(const QString& key, qint64 card);
    qint64 cardOf(const QString& key);
    ImportOutcome fail(Result result);

    // Request and target are held by reference, so both must outlive the pass.
    const CatalogueRequest& request_;
    const ImportTarget& target_;
    const bool writing_;
    ColumnMapping mapping_;
    std::unique_ptr<RowConverter> converter_;
    ImportCounts counts_; // the pictures' and the loans' (the cards' are the converter's)
    NewArchiveFile archive_;
    // Pairs each temporary photo with its final path: fail deletes the temporaries, while a
    // successful run hands the pairs to placeFiles.
    QList<Placement> photoFiles_;
    QList<storage::Loan> loans_;
    QString loansFile_;
    QString photoFolder_;
    QHash<QString, QList<qint64>> waiting_; // pictures that come later: by id, the cards that wait for them
    // The card of each entry's key, which the loans name: a key of digits
    // (almost every catalogue's) as a number beside its card, sorted once the
    // entries are read; any other key by its text.
    std::vector<std::pair<qint64, qint64>> numberedKeys_;
    // True while the numeric keys arrive in strictly rising order; a repeated or smaller key
    // clears it, and cardOf then sorts before it searches.
    bool keysSorted_ = true;
    QHash<QString, qint64> namedKeys_;
    qint64 cards_ = 0;
    // Set when a photo cannot be stored. The picture sink returns nothing, so run tests this flag
    // after each entry and once more after the loop.
    bool writeFailed_ = false;
    QString error_;
};

// Undoes what the pass has written so far and carries error_ out. The counts are not filled in
// here; run adds them afterwards where it reports them.
ImportOutcome CataloguePass::fail(Result result)
{
    ImportOutcome outcome;
    archive_.discard();
    for (const Placement& photo : std::as_const(photoFiles_))
        QFile::remove(photo.from);
    if (!loansFile_.isEmpty())
        QFile::remove(loansFile_);
    outcome.result = result;
    outcome.error = error_;
    return outcome;
}

void CataloguePass::unreadable(qint64 card, const QString& name, bool outside)
{
    // The total keeps growing past maxListed; only the list of names is capped.
    ++counts_.photosUnreadable;
    if (counts_.unreadablePhotos.size() < ImportCounts::maxListed)
        counts_.unreadablePhotos.append({card, name, outside});
}

// A member of a catalogue's zip is one of its pictures only under a plain
// name in a folder of its own ("images/1f3a.jpeg"): a name that climbs out or
// starts at the root is no picture of the catalogue's.
bool climbsOut(const QString& member)
{
    if (member.startsWith(QLatin1Char('/')) || member.contains(QLatin1Char('\\')) || member.contains(QLatin1Char(':')))
        return true;
    // Only a whole part equal to ".." counts: "images/../a.jpeg" is refused, while
    // "images/a..b.jpeg" passes.
    const QStringList parts = member.split(QLatin1Char('/'));
    return std::any_of(parts.cbegin(), parts.cend(), [](const QString& part) { return part == u".."; });
}

bool CataloguePass::keepPhoto(const QImage& picture, qint64 card)
{
    // The folder is made when the first photo is about to be stored, so an import without loadable
    // pictures does not create it.
    if (photoFolder_.isEmpty()) {
        photoFolder_ = request_.photos.folderPath();
        storage::makePrivateFolder(photoFolder_);
    }
    QFile file;
    if (!storage::openTemporaryFile(file, photoFolder_, storage::newFilePermissions())) {
        error_ = file.errorString();
        return false;
    }
    // Recorded before the picture is written, so that fail also removes a file left half written.
    photoFiles_.append({file.fileName(), request_.photos.path(card)});
    if (!storage::writePhotoInto(file, picture) || !storage::syncToDisc(file)) {
        error_ = file.errorString();
        return false;
    }
    file.close();
    return true;
}

void CataloguePass::usePicture(const QByteArray* bytes, const QString& file, const QString& name,
                               const QList<qint64>& cards)
{
    // The counting pass only tests whether the picture looks loadable, while the writing pass
    // really loads it, so the two can arrive at different photo counts.
    if (!writing_) {
        const bool looks = bytes ? storage::pictureDataLooksLoadable(*bytes)
                                 : !file.isEmpty() && storage::pictureFileLooksLoadable(file);
        for (const qint64 card : cards)
            looks ? void(++counts_.photos) : unreadable(card, name);
        return;
    }
    const storage::PictureFile loaded = bytes            ? storage::loadPictureData(*bytes)
                                        : file.isEmpty() ? storage::PictureFile()
                                                         : storage::loadPictureFile(file);
    // The picture is loaded once and stored separately for each card that shares it. After a write
    // failure no further photo is attempted, since run is going to give up anyway.
    for (const qint64 card : cards) {
        if (loaded.result != storage::PictureFile::Result::Loaded) {
            unreadable(card, name);
        } else if (!writeFailed_) {
            if (keepPhoto(loaded.picture, card))
                ++counts_.photos;
            else
                writeFailed_ = true;
        }
    }
}

void CataloguePass::takePicture(CatalogueSource& source, const CataloguePicture& picture, qint64 card)
{
    switch (picture.kind) {
    case CataloguePicture::Kind::None:
        return;
    case CataloguePicture::Kind::Member: {
        QByteArray bytes;
        if (climbsOut(picture.name))
            return unreadable(card, picture.name, true);
        if (!source.memberBytes(picture.name, bytes))
            return unreadable(card, picture.name);
        return usePicture(&bytes, {}, picture.name, {card});
    }
    case CataloguePicture::Kind::File: {
        const QString file = resolveCataloguePicture(request_.source, picture.name);
        // A name that resolves to nothing is listed as outside if it has any text, and as merely
        // unreadable if it is blank.
        if (file.isEmpty())
            return unreadable(card, picture.name, !storage::isBlank(picture.name));
        return usePicture(nullptr, file, picture.name, {card});
    }
    case CataloguePicture::Kind::Data:
        return usePicture(&picture.data, {}, picture.name, {card});
    case CataloguePicture::Kind::Later:
        // Here the name is the picture's id. Several cards may wait under one id, and
        // pictureArrived serves them together.
        waiting_[picture.name].append(card);
        return;
    }
}

void CataloguePass::pictureArrived(const QString& id, const QByteArray& bytes)
{
    // Taking the list out of waiting_ matters: the cards still in it after the loop are counted as
    // unreadable.
    const QList<qint64> cards = waiting_.take(id);
    if (!cards.isEmpty())
        usePicture(&bytes, {}, id, cards);
}

// A key of digits only, without a leading zero, as a number; -1 for any other.
qint64 numberOf(const QString& key)
{
    // At most 18 digits keeps the number below 10^18, which fits a qint64. "007" stays text and so
    // remains distinct from "7", while "0" alone is the number 0.
    if (key.isEmpty() || key.size() > 18 || (key.size() > 1 && key.front() == u'0'))
        return -1;
    qint64 n = 0;
    for (const QChar c : key) {
        if (c < u'0' || c > u'9')
            return -1;
        n = n * 10 + (c.unicode() - u'0');
    }
    return n;
}

void CataloguePass::keep(const QString& key, qint64 card)
{
    if (key.isEmpty())
        return;
    const qint64 n = numberOf(key);
    if (n < 0) {
        namedKeys_.insert(key, card);
        return;
    }
    keysSorted_ = keysSorted_ && (numberedKeys_.empty() || numberedKeys_.back().first < n);
    numberedKeys_.emplace_back(n, card);
}

// Gives 0 when no card was kept under the key; that cannot be mistaken for a card, because run
// numbers them from 1.
qint64 CataloguePass::cardOf(const QString& key)
{
    const qint64 n = numberOf(key);
    if (n < 0)
        return key.isEmpty() ? 0 : namedKeys_.value(key);
    if (!keysSorted_) {
        // A later entry of the same key wins, as it would in a table.
        std::stable_sort(numberedKeys_.begin(), numberedKeys_.end(),
                         [](const auto& a, const auto& b) { return a.first < b.first; });
        keysSorted_ = true;
    }
    // The search lands just past the last equal key, and the element before it is the answer. Keys
    // 5, 9, 5 for cards 1, 2, 3 sort to (5,1), (5,3), (9,2); looking up 5 stops at 9 and steps
    // back to card 3.
    const auto after = std::upper_bound(numberedKeys_.begin(), numberedKeys_.end(), n,
                                        [](qint64 value, const auto& kept) { return value < kept.first; });
    return after == numberedKeys_.begin() || std::prev(after)->first != n ? 0 : std::prev(after)->second;
}

void CataloguePass::takeLoans(const QList<CatalogueLoan>& loans)
{
    // Borrower and note are fitted to the code page, and each character folded or replaced on the
    // way is tallied; finishCounts adds these tallies to the converter's.
    const auto fit = [this](const QString& text) {
        return storage::trimmed(
            storage::fitCodePage(text, storage::Missing::Question, [this](char32_t code, bool folded) {
                ++(folded ? counts_.folded : counts_.replaced)[code];
            }));
    };
    for (const CatalogueLoan& lent : loans) {
        const qint64 card = cardOf(lent.entryKey);
        const QString borrower = fit(lent.borrower);
        // A loan has no card when its key is empty or unknown, or when the converter refused the
        // entry it names.
        if (card == 0 || borrower.isEmpty()) {
            ++counts_.loansSkipped;
            if (counts_.skippedLoans.size() < ImportCounts::maxListed)
                counts_.skippedLoans.append(borrower.isEmpty() ? QStringLiteral("?") : borrower);
            continue;
        }
        storage::Loan loan;
        loan.card = card;
        loan.borrower = borrower;
        loan.lentOn = storage::loanDateText(lent.lentOn);
        loan.dueOn = storage::loanDateText(lent.dueOn);
        loan.note = fit(lent.note);
        // A loan without a valid lending date is still kept, and counts in both loansUndated and
        // loans.
        if (!lent.lentOn.isValid())
            ++counts_.loansUndated;
        ++counts_.loans;
        loans_.append(loan);
    }
}

bool CataloguePass::writeLoans()
{
    // Without loans loansFile_ stays empty, and run then leaves the loans file out of the
    // placements.
    if (loans_.isEmpty())
        return true;
    const QString folder = QFileInfo(request_.loans).absolutePath() + QLatin1Char('/');
    QFile file;
    if (!storage::openTemporaryFile(file, folder, storage::newFilePermissions())) {
        error_ = file.errorString();
        return false;
    }
    // From here on fail knows the file and removes it if the write or the sync goes wrong.
    loansFile_ = file.fileName();
    QByteArray bytes;
    for (const storage::Loan& loan : std::as_const(loans_))
        bytes += loan.toRecord().encode();
    if (file.write(bytes) != bytes.size() || !storage::syncToDisc(file)) {
        error_ = file.errorString();
        return false;
    }
    file.close();
    return true;
}

ImportOutcome CataloguePass::run(const PassProgress& progress)
{
    ImportOutcome outcome;
    OpenedCatalogue opened = openCatalogue(request_.source);
    // The exits before the loop return directly, as no card has been written yet. Once entries are
    // being read, failures go through fail, until the files are handed to placeFiles.
    if (!opened.source) {
        outcome.result = Result::SourceFault;
        outcome.fault = opened.fault;
        return outcome;
    }
    CatalogueSource& source = *opened.source;
    if (writing_) {
        if (existsOrLinks(request_.target)) {
            outcome.result = Result::Exists;
            return outcome;
        }
        if (!archive_.open(QFileInfo(request_.target).absolutePath() + QLatin1Char('/'))) {
            outcome.error = archive_.error();
            return outcome;
        }
    }
    // Set before the first call of next, so that no picture delivered while the source is being
    // read is missed.
    source.setPictureSink([this](const QString& id, const QByteArray& bytes) { pictureArrived(id, bytes); });
    converter_ = std::make_unique<RowConverter>(target_, mapping_);
    QByteArray scratch(target_.layout->recordSize(), Qt::Uninitialized);
    // Combines the converter's counts of the cards with the pass's own for photos and loans. The
    // character tallies are summed, since both sides keep them. It reads the counts as they stand,
    // so the final call has to follow takeLoans.
    const auto finishCounts = [&]() {
        ImportCounts counts = converter_->counts();
        counts.photos = counts_.photos;
        counts.photosUnreadable = counts_.photosUnreadable;
        counts.unreadablePhotos = counts_.unreadablePhotos;
        counts.loans = counts_.loans;
        counts.loansUndated = counts_.loansUndated;
        counts.loansSkipped = counts_.loansSkipped;
        counts.skippedLoans = counts_.skippedLoans;
        for (const auto& [code, times] : counts_.folded)
            counts.folded[code] += times;
        for (const auto& [code, times] : counts_.replaced)
            counts.replaced[code] += times;
        return counts;
    };

    CatalogueEntry entry;
    qint64 read = 0;
    while (source.next(entry)) {
        // The counting pass converts into a scratch record, so convert has somewhere to write in
        // both modes.
        char* const record = writing_ ? archive_.next() : scratch.data();
        if (converter_->convert(entry, record)) {
            if (writing_ && !archive_.add()) {
                error_ = archive_.error();
                return fail(Result::WriteFailed);
            }
            // Only converted entries get a number: if the second of three is refused, the first
            // and third become cards 1 and 2. The photo's path and the loans depend on this number
            // matching the record's place in the archive.
            ++cards_;
            keep(entry.key, cards_);
            takePicture(source, entry.picture, cards_);
        }
        if (writeFailed_)
            return fail(Result::WriteFailed);
        ++read;
        // Progress is reported after every 256 entries, and after each entry that has a picture,
        // since pictures take longer. A report that returns false cancels the pass; the counts
        // reached so far are still returned.
        if (progress.report && (read % 256 == 0 || entry.picture.kind != CataloguePicture::Kind::None)
            && !progress.report(source.position(), source.size())) {
            ImportOutcome cancelled = fail(Result::Cancelled);
            cancelled.counts = finishCounts();
            return cancelled;
        }
    }
    // Catches a photo that failed after the last entry's check. It comes before the source's
    // fault, so a write failure is the one reported when both occur.
    if (writeFailed_)
        return fail(Result::WriteFailed);
    if (source.fault().isFault()) {
        ImportOutcome faulty = fail(Result::SourceFault);
        faulty.fault = source.fault();
        faulty.counts = finishCounts();
        return faulty;
    }
    // Pictures the file promised and never gave.
    for (auto it = waiting_.cbegin(); it != waiting_.cend(); ++it)
        for (const qint64 card : it.value())
            unreadable(card, it.key());
    // Pictures that came late or never were added out of card order, the latter in the arbitrary
    // order of the hash.
    std::sort(counts_.unreadablePhotos.begin(), counts_.unreadablePhotos.end(),
              [](const ImportCounts::MissingPhoto& a, const ImportCounts::MissingPhoto& b) { return a.card < b.card; });
    takeLoans(source.loans());
    outcome.counts = finishCounts();
    if (!writing_) {
        outcome.result = Result::Done;
        return outcome;
    }

    // writeLoans leaves its message in error_; if that is empty, the archive was what failed and
    // its own message is taken.
    if (!writeLoans() || !archive_.finish()) {
        if (error_.isEmpty())
            error_ = archive_.error();
        ImportOutcome failed = fail(Result::WriteFailed);
        failed.counts = outcome.counts;
        return failed;
    }
    // The archive goes last in the list, after the photos and loans that belong to its cards.
    QList<Placement> placements = photoFiles_;
    if (!loansFile_.isEmpty())
        placements.append({loansFile_, request_.loans});
    placements.append({archive_.path(), request_.target});
    switch (placeFiles(request_.leftovers, placements, outcome.error)) {
    case Placed::Done:
        outcome.result = Result::Done;
        break;
    case Placed::Taken:
        outcome.result = Result::Exists;
        break;
    case Placed::Failed:
        outcome.result = Result::WriteFailed;
        break;
    }
    return outcome;
}

} // namespace

// Runs the pass with writing off: the target is not checked for existence, and neither photos,
// loans nor archive are written.
PlanResult planCatalogue(const CatalogueRequest& request, const ImportTarget& target, const PassProgress& progress)
{
    CataloguePass pass(request, target, false);
    const ImportOutcome outcome = pass.run(progress);
    PlanResult result;
    result.counts = outcome.counts;
    result.fault = outcome.fault;
    result.cancelled = outcome.result == Result::Cancelled;
    return result;
}

ImportOutcome importCatalogue(const CatalogueRequest& request, const ImportTarget& target, const PassProgress& progress)
{
    CataloguePass pass(request, target, true);
    return pass.run(progress);
}

} // namespace exchange
