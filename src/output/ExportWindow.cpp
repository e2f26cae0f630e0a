#include "output/ExportWindow.h"

#include "output/core/ExportModel.h"
#include "output/core/SpreadsheetWriter.h"
#include "output/core/WorkbookWriters.h"
#include "storage/ArchiveMessages.h"
#include "storage/OwnFiles.h"
#include "storage/ProgramFolder.h"
#include "storage/WholeFile.h"
#include "ui/FileDialogs.h"
#include "ui/Guida.h"
#include "ui/Look.h"
#include "ui/Messages.h"
#include "ui/OpenURL.h"
#include "ui/PictureButton.h"
#include "ui/StatusLine.h"
#include "ui/TextSettings.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QHeaderView>
#include <QLabel>
#include <QProgressDialog>
#include <QTableView>
#include <QUrl>

#include <iterator>
#include <memory>
#include <utility>

namespace output {

const QString ExportWindow::askExport = QStringLiteral(
    "L'esportazione dei dati in Excel può richiedere diversi minuti a seconda del numero di schede presenti in "
    "archivio.\r\n\r\nSi vuole esportare i dati adesso?");
const QString ExportWindow::askOpen =
    QStringLiteral("Le schede in archivio sono state esportate con successo.\r\n\r\nSi vuole aprire il file di Excel?");
const QString ExportWindow::exportFailed =
    QStringLiteral("Attenzione: il sistema non permette di esportare i dati.\n\r\n\r"
                   "Accertarsi che il file di Excel non sia già aperto.");
const QString ExportWindow::exportOverOwnFile =
    QStringLiteral("Attenzione: il file %1 porta a un file del catalogo di Lumivo, che non può essere sostituito."
                   "\r\n\r\nL'esportazione non è stata eseguita.");
const QString ExportWindow::initialStatus = QStringLiteral("Esportazione archivio in Microsoft Excel.");
const QString ExportWindow::editsStayHere =
    QStringLiteral("Le modifiche apportate alla griglia valgono solo per il file esportato: l'archivio non cambia.");
const QString ExportWindow::saveAsTitle = QStringLiteral("Salva l'archivio come...");
const QString ExportWindow::saveAsFilter = QStringLiteral("Cartella di lavoro di Excel (*.xlsx)|*.xlsx|"
                                                          "CSV UTF-8 delimitato da punto e virgola (*.csv)|*.csv|"
                                                          "Pagina web di Excel (*.xls)|*.xls");

namespace {

const QSize clientSize(1180, 680);
constexpr int numberColumnWidth = 60;
constexpr int rowHeight = 21;

// A progress window over `owner` for work that takes a while; it appears only
// when the work lasts more than a moment, and cannot be cancelled half way.
std::unique_ptr<QProgressDialog> makeProgress(QWidget* owner, const QString& text)
{
    auto progress = std::make_unique<QProgressDialog>(text, QString(), 0, 1000, owner);
    progress->setObjectName(QStringLiteral("dlgProgresso"));
    progress->setWindowTitle(owner->windowTitle());
    progress->setWindowModality(Qt::WindowModal);
    progress->setCancelButton(nullptr);
    progress->setMinimumDuration(400);
    progress->setAutoClose(false);
    progress->setAutoReset(false);
    progress->setValue(0);
    return progress;
}

// The folder the save dialog chose last, for each catalogue (by its program
// folder) and for this session only: one catalogue's folder is never offered
// for another's, and nothing is written to keep it, neither on the computer a
// portable copy runs on nor beside the catalogue, where a folder of one
// computer would mean nothing on the next.
QHash<QString, QString>& lastFolders()
{
    static QHash<QString, QString> folders;
    return folders;
}

QString catalogueKey() { return QDir::cleanPath(storage::programFolder()); }

void report(QProgressDialog& progress, qint64 done, qint64 total)
{
    if (total > 0)
        progress.setValue(int(done * 1000 / total));
}

ui::PictureButton* makeCommand(QWidget* panel, const char* name, const char* artwork, const QString& text,
                               const QRect& geometry)
{
    auto* button = new ui::PictureButton(QLatin1String(artwork), panel);
    button->setObjectName(QLatin1String(name));
    button->setText(text);
    button->setAccessibleName(text);
    button->setToolTip(text);
    button->setGeometry(geometry);
    return button;
}

// The grid: a table view that can hand over a cell still being typed in.
class ExportGrid : public QTableView {
public:
    using QTableView::QTableView;

    // A cell still being typed in belongs to the export too: the grid takes it
    // before the file is written (the command picture does not take the focus).
    void commitOpenEdit()
    {
        QWidget* editor = QApplication::focusWidget();
        if (state() != EditingState || !editor || !isAncestorOf(editor))
            return;
        commitData(editor);
        closeEditor(editor, QAbstractItemDelegate::NoHint);
    }
};

} // namespace

ExportWindow::ExportWindow(const ExportDescriptor& descriptor, const storage::Archive& archive, QWidget* parent)
    : ui::DialogForm(parent), descriptor_(descriptor), archive_(archive)
{
    ui::applyTextSettings();
    setUpDialog(descriptor.formName, descriptor.caption, clientSize);
    setGradient(ui::look::colour(ui::look::exportTop), ui::look::colour(ui::look::exportBottom));

    auto* panContainer = new QWidget(this);
    panContainer->setObjectName(QStringLiteral("panContainer"));
    panContainer->setGeometry(rect());

    auto* imgLogo = new ui::Picture(QStringLiteral(":/shell/logo.svg"), panContainer);
    imgLogo->setObjectName(QStringLiteral("imgLogo"));
    imgLogo->setGeometry(20, 12, 304, 80);

    auto* icoHand = new ui::Picture(QStringLiteral(":/dvd/coll_mano.svg"), panContainer);
    icoHand->setObjectName(QStringLiteral("icoHand"));
    icoHand->setGeometry(clientSize.width() - 360, 22, 60, 60);

    auto* cmdEsporta = makeCommand(panContainer, "cmdEsporta", ":/editor/esporta.svg", QStringLiteral("Esporta"),
                                   QRect(clientSize.width() - 220, 22, 60, 60));
    auto* cmdSalvaCome = makeCommand(panContainer, "cmdSalvaCome", ":/editor/salva.svg",
                                     QStringLiteral("Salva come..."), QRect(clientSize.width() - 290, 22, 60, 60));
    auto* cmdGuida = makeCommand(panContainer, "cmdGuida", ":/editor/guida.svg", QStringLiteral("Guida"),
                                 QRect(clientSize.width() - 150, 22, 60, 60));
    auto* cmdEsci = makeCommand(panContainer, "cmdEsci", ":/editor/esci.svg", QStringLiteral("Esci"),
                                QRect(clientSize.width() - 80, 22, 60, 60));

    // The white card behind the grid.
    auto* shpSfondo = new QWidget(panContainer);
    shpSfondo->setObjectName(QStringLiteral("shpSfondo"));
    shpSfondo->setAttribute(Qt::WA_StyledBackground);
    shpSfondo->setStyleSheet(QStringLiteral("#shpSfondo { background: #FFFFFF; border: 1px solid #87A9D6; "
                                            "border-radius: 6px; }"));
    shpSfondo->setGeometry(12, 104, clientSize.width() - 24, clientSize.height() - 104 - 48);

    model_ = new ExportModel(descriptor.columns, this);
    grdRecords_ = new ExportGrid(panContainer);
    grdRecords_->setObjectName(QStringLiteral("grdRecords"));
    grdRecords_->setModel(model_);
    grdRecords_->setGeometry(shpSfondo->geometry().adjusted(8, 8, -8, -8));
    grdRecords_->setAlternatingRowColors(true);
    grdRecords_->setWordWrap(false);
    grdRecords_->setSelectionBehavior(QAbstractItemView::SelectItems);
    grdRecords_->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed
                                 | QAbstractItemView::AnyKeyPressed);
    grdRecords_->verticalHeader()->hide();
    grdRecords_->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    grdRecords_->verticalHeader()->setDefaultSectionSize(rowHeight);
    grdRecords_->horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    grdRecords_->horizontalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    grdRecords_->horizontalHeader()->setHighlightSections(false);
    grdRecords_->setStyleSheet(
        QStringLiteral("QTableView { border: none; gridline-color: #D5DFEC; background: #FFFFFF; "
                       "alternate-background-color: #EEF4FC; }"
                       "QHeaderView::section { background: #2B5592; color: #FFFFFF; padding: 2px 6px; border: none; "
                       "border-right: 1px solid #6F8FC0; font-weight: bold; }"));
    grdRecords_->setColumnWidth(0, numberColumnWidth);
    for (int c = 0; c < descriptor.columns.size(); ++c)
        grdRecords_->setColumnWidth(c + 1, descriptor.columns.at(c).gridWidth);

    auto* shpInfo = new QWidget(panContainer);
    shpInfo->setObjectName(QStringLiteral("shpInfo"));
    shpInfo->setAttribute(Qt::WA_StyledBackground);
    shpInfo->setStyleSheet(QStringLiteral("#shpInfo { background: #6A5ACD; }"));
    shpInfo->setGeometry(0, clientSize.height() - 36, clientSize.width(), 36);

    panInfo_ = new QLabel(initialStatus, shpInfo);
    panInfo_->setObjectName(QStringLiteral("panInfo"));
    panInfo_->setTextFormat(Qt::PlainText);
    panInfo_->setFont(QFont(QStringLiteral("Tahoma"), 12));
    panInfo_->setStyleSheet(QStringLiteral("color: #FFFFFF; background: transparent;"));
    panInfo_->setGeometry(14, 0, clientSize.width() - 28, 36);

    status_ = new ui::StatusLine(panInfo_);
    status_->addHint(cmdEsporta, QStringLiteral("Esporta l'archivio in formato Microsoft Excel."));
    status_->addHint(cmdSalvaCome, QStringLiteral("Salva l'archivio come cartella di lavoro di Excel (.xlsx), "
                                                  "file CSV o file XLS, con il nome e nella cartella che preferisci."));
    status_->addHint(cmdGuida, QStringLiteral("Visualizza la pagina della guida sensibile al contesto."));
    status_->addHint(cmdEsci, QStringLiteral("Esci da questo ambiente di lavoro."));
    for (QWidget* background : {static_cast<QWidget*>(this), panContainer, static_cast<QWidget*>(grdRecords_),
                                grdRecords_->viewport(), shpInfo, shpSfondo})
        status_->addBackground(background);

    connect(cmdEsporta, &QAbstractButton::clicked, this, &ExportWindow::cmdEsportaClick);
    connect(cmdSalvaCome, &QAbstractButton::clicked, this, &ExportWindow::cmdSalvaComeClick);
    connect(cmdGuida, &QAbstractButton::clicked, this, &ExportWindow::cmdGuidaClick);
    connect(cmdEsci, &QAbstractButton::clicked, this, &ExportWindow::cmdEsciClick);
    connect(model_, &ExportModel::cellEdited, this, &ExportWindow::cellEdited);
}

void ExportWindow::FormShow()
{
    // Counting the cards is all that opening takes: the grid reads the records
    // it shows, a run at a time, so no wait comes before the window.
    model_->fill(archive_.path, *archive_.layout);
}

void ExportWindow::cmdEsportaClick()
{
    commitOpenEdit();
    // An archive that is there but cannot be opened is no empty archive: its
    // empty grid must not replace the last good export.
    if (model_->archiveUnreadable()) {
        ui::Messages::error(this, storage::messages::accessError());
        return;
    }
    // The name is fixed, but what lies under it is not: a link there to one of
    // the catalogue's files would have the export written over that file.
    const QString path = storage::programPath(descriptor_.outputFile);
    if (storage::isCatalogueFile(storage::programFolder(), path)) {
        ui::Messages::error(this, exportOverOwnFile.arg(QDir::toNativeSeparators(path)));
        return;
    }
    if (!ui::Messages::confirm(this, askExport))
        return;
    writeAndOffer(path, FileType::Html, storage::WholeFile::Links::Replace);
}

void ExportWindow::cmdSalvaComeClick()
{
    commitOpenEdit();
    if (model_->archiveUnreadable()) {
        ui::Messages::error(this, storage::messages::accessError());
        return;
    }
    QString folder = lastFolders().value(catalogueKey());
    if (folder.isEmpty() || !QFileInfo(folder).isDir())
        folder = storage::programFolder();
    ui::FileDialogRequest request;
    request.title = saveAsTitle;
    request.filter = saveAsFilter;
    request.proposedName = QFileInfo(archive_.path).completeBaseName() + QStringLiteral(".xlsx");
    request.defaultSuffix = QStringLiteral("xlsx");
    request.confirmOverwrite = true;
    request.directory = folder;
    // A workbook written over a collection or an archive would leave its cards gone.
    request.refuse = ui::refuseCatalogueFiles();
    // A name typed without an extension comes back with the one of the type
    // chosen: "elenco" with CSV chosen is "elenco.csv".
    const ui::FileDialogChoice choice = ui::FileDialogs::saveChoice(this, request);
    const QString& path = choice.path;
    if (path.isEmpty())
        return;
    lastFolders().insert(catalogueKey(), QFileInfo(path).absolutePath());

    // The types in the order of saveAsFilter, each with its extension. The
    // name's extension says the kind of file; a name with another extension
    // gets the type chosen in the dialog (the workbook when none was told).
    const std::pair<QLatin1String, FileType> types[] = {{QLatin1String("xlsx"), FileType::Workbook},
                                                        {QLatin1String("csv"), FileType::Csv},
                                                        {QLatin1String("xls"), FileType::Html}};
    FileType type =
        choice.filter >= 0 && choice.filter < int(std::size(types)) ? types[choice.filter].second : FileType::Workbook;
    const QString suffix = QFileInfo(path).suffix().toLower();
    for (const auto& [extension, kind] : types)
        if (suffix == extension)
            type = kind;
    writeAndOffer(path, type, storage::WholeFile::Links::Follow);
}

void ExportWindow::writeAndOffer(const QString& path, FileType type, storage::WholeFile::Links links)
{
    // Only the reads of this export count: a card that failed while the grid
    // painted is read again.
    model_->clearReadFailure();
    if (!writeExport(path, type, links)) {
        // The archive failing to give its cards is told apart from the file
        // failing to be written.
        if (model_->readFailed())
            ui::Messages::error(this, storage::messages::accessError());
        else
            ui::Messages::plain(this, exportFailed);
        return;
    }
    // The file goes to the system as a file URL, never as a command line.
    if (ui::Messages::confirm(this, askOpen))
        TMisc::Open(QUrl::fromLocalFile(path).toString());
}

void ExportWindow::cmdGuidaClick() { ui::showHelp(this, descriptor_.helpTopic); }

void ExportWindow::cmdEsciClick() { close(); }

bool ExportWindow::writeExport(const QString& path, FileType type, storage::WholeFile::Links links)
{
    storage::WholeFile file(path, links);
    if (!file.open(QIODevice::WriteOnly))
        return false;

    SheetContent content;
    content.sheetName = descriptor_.sheetName;
    for (const ExportColumn& column : descriptor_.columns)
        content.headers.append({column.header, column.fileWidth});
    content.rows = model_->cardCount();
    content.row = [this](qint64 row, QByteArrayView* cells) { model_->rowCells(row, cells); };

    auto progress = makeProgress(this, QStringLiteral("Esportazione delle schede in corso..."));
    const qint64 rows = content.rows;
    // A run of cards that could not be read would leave rows empty: that is a
    // failed export, not a file to keep.
    const auto progressed = [&](qint64 done) { report(*progress, done, rows); };
    bool written = false;
    const ExportModel::Pass pass(*model_);
    switch (type) {
    case FileType::Html:
        written = writeSpreadsheet(file, content, progressed);
        break;
    case FileType::Csv:
        written = writeCsv(file, content, progressed);
        break;
    case FileType::Workbook:
        // The workbook is written by name into the temporary file just made
        // (it carries the program's mark). The library's own work files go to
        // the system's temporary folder: it names them itself, so a crash in
        // the moment between making one and unlinking it, or an unlink that
        // fails, would leave a file no start-up cleanup knows in the user's
        // folder.
        written = writeWorkbook(file.fileName(), QDir::tempPath(), content, progressed);
        break;
    }
    if (!written || model_->readFailed()) {
        file.cancelWriting();
        return false;
    }
    return file.commit();
}

void ExportWindow::commitOpenEdit() { static_cast<ExportGrid*>(grdRecords_)->commitOpenEdit(); }

void ExportWindow::cellEdited()
{
    // Said once, at the first edit: the grid looks like the archive, but what is
    // typed there goes only into the file and is gone when the window closes.
    if (editNoted_)
        return;
    editNoted_ = true;
    panInfo_->setText(editsStayHere);
}

} // namespace output
