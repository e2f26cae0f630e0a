// One user action that writes, run for real through the program's windows in a
// child process of the fault trials: `fault_actions <action> <program folder>
// [picture]`. Like the program, it first takes the folder (its lock, and the
// cleanup of what an earlier crash left) and holds it until it ends. Every message box is printed on standard output as
// "MSG <kind> <text>" (line breaks written as \r and \n) and answered as a user
// going ahead would (OK, Yes); file dialogs answer the picture given or a name
// in the program folder. The exit code is 0 when the action ran to its end.
#include "dvd/ApriDVD.h"
#include "dvd/CreaDVD.h"
#include "dvd/DVD.h"
#include "output/ExportWindow.h"
#include "people/Anagrafica.h"
#include "shell/Avvio.h"
#include "shell/CambiaPassword.h"
#include "shell/DataFolder.h"
#include "shell/Installer.h"
#include "shell/Password.h"
#include "shell/WindowSet.h"
#include "storage/FolderLock.h"
#include "storage/ProgramFolder.h"
#include "storage/Restore.h"
#include "ui/Dialogs.h"
#include "ui/FileDialogs.h"
#include "ui/Messages.h"
#include "ui/OpenURL.h"
#include "ui/PictureButton.h"
#include "ui/Printing.h"

#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QListWidget>
#include <QPdfWriter>
#include <QPushButton>
#include <QTextStream>
#include <cstdio>
#include <dlfcn.h>
#include <functional>
#include <map>

namespace {

QString escaped(QString text)
{
    return text.replace(QLatin1Char('\r'), QLatin1String("\\r")).replace(QLatin1Char('\n'), QLatin1String("\\n"));
}

const char* kindName(ui::MessageKind kind)
{
    switch (kind) {
    case ui::MessageKind::Information:
        return "information";
    case ui::MessageKind::Warning:
        return "warning";
    case ui::MessageKind::Error:
        return "error";
    case ui::MessageKind::Confirmation:
        return "confirmation";
    case ui::MessageKind::Plain:
        return "plain";
    }
    return "?";
}

// From here on the injector counts (and fails) file operations.
void arm()
{
    using Arm = void (*)();
    if (auto f = reinterpret_cast<Arm>(dlsym(RTLD_DEFAULT, "lumivo_fault_arm")))
        f();
}

// The action has ended: what the program does on its way out is not part of it.
void disarm()
{
    using Disarm = void (*)();
    if (auto f = reinterpret_cast<Disarm>(dlsym(RTLD_DEFAULT, "lumivo_fault_disarm")))
        f();
}

void click(QWidget* window, const char* name)
{
    if (auto* b = window->findChild<QAbstractButton*>(QLatin1String(name)))
        b->click();
    else
        qFatal("no button %s", name);
}

void type(QWidget* window, const char* box, const QString& text)
{
    auto* b = window->findChild<QLineEdit*>(QLatin1String(box));
    if (!b)
        qFatal("no box %s", box);
    b->setText(text);
}

// The DVD editor on the collection "Western" of the fixture.
std::unique_ptr<TfrmDVD> westernEditor()
{
    auto editor = std::make_unique<TfrmDVD>();
    editor->show();
    editor->label(QStringLiteral("lblFile"))->setText(storage::programPath(QStringLiteral("Western.dvd")));
    editor->label(QStringLiteral("lblNome"))->setText(QStringLiteral("Western"));
    return editor;
}

QString chosenFile; // what the next file-open dialog answers
QString sourceFolder; // the user's own files, outside the program folder

// What the user does in the dialogs of our own that open next, one script
// each, in the order they open.
QList<std::function<void(QDialog&)>> dialogScripts;

void inDialog(const char* name, const std::function<void(QDialog&)>& script)
{
    dialogScripts.append([name, script](QDialog& dialog) {
        if (dialog.objectName() != QLatin1String(name))
            qFatal("expected dialog %s, got %s", name, qPrintable(dialog.objectName()));
        script(dialog);
    });
}

// A file of the user's made into a new collection through the import's
// windows, each answered by going ahead; a table has its columns window.
void importThroughWindows(const QString& name, const QString& file, bool table)
{
    TfrmDVD editor;
    TfrmCreaDVD crea;
    crea.setEditor(&editor);
    crea.show();
    type(&crea, "txtFile", name);
    chosenFile = QDir(sourceFolder).filePath(file);
    if (table)
        inDialog("TfrmImportaColonne", [](QDialog& d) { click(&d, "btnAvanti"); });
    inDialog("TfrmImportaRiepilogo", [](QDialog& d) {
        // The summary's pass over the file starts once the window is shown.
        auto* importa = d.findChild<QPushButton*>(QStringLiteral("btnImporta"));
        QElapsedTimer waited;
        waited.start();
        while (importa && !importa->isEnabled() && d.isVisible() && waited.elapsed() < 20000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
        if (!importa || !importa->isEnabled())
            qFatal("the summary never became ready");
        arm();
        click(&d, "btnImporta");
    });
    inDialog("TfrmImportaRapporto", [](QDialog& d) { click(&d, "btnChiudi"); });
    click(&crea, "btnImporta");
}

// The person card 1 of the fixture with its filmography window.
void addFilm()
{
    TfrmAnagrafica e;
    e.show();
    e.cmdPrimoClick();
    inDialog("TfrmFilmografiaAttori", [](QDialog& d) {
        click(&d, "btnAggiungi");
        type(&d, "txtTitolo", QStringLiteral("Sentieri selvaggi"));
        type(&d, "txtAnno", QStringLiteral("1956"));
        type(&d, "txtGenere", QStringLiteral("Western"));
        type(&d, "txtRegista", QStringLiteral("John Ford"));
        type(&d, "txtDurata", QStringLiteral("119"));
        arm();
        click(&d, "btnSalva");
    });
    click(&e, "btnFilmografia");
}

// The film of the actor's filmography that the fixture holds, corrected at
// both ends of its record, as in the loan's correction.
void changeFilm()
{
    TfrmAnagrafica e;
    e.show();
    e.cmdPrimoClick();
    inDialog("TfrmFilmografiaAttori", [](QDialog& d) {
        auto* list = d.findChild<QListView*>(QStringLiteral("lstRecords"));
        if (!list || list->model()->rowCount() < 1)
            qFatal("no filmography entry to change");
        list->selectionModel()->setCurrentIndex(list->model()->index(0, 0), QItemSelectionModel::ClearAndSelect);
        click(&d, "btnModifica");
        type(&d, "txtTitolo", QStringLiteral("Il Grinta"));
        type(&d, "txtAnno", QStringLiteral("1969"));
        type(&d, "txtDurata", QStringLiteral("128"));
        arm();
        click(&d, "btnSalva");
    });
    click(&e, "btnFilmografia");
}

// Attaches `source` to the first slot of DVD card 1: the copy is made at once;
// the card itself is written by the next save, a trial of its own.
void attach(const QString& source)
{
    auto e = westernEditor();
    e->cmdPrimoClick();
    chosenFile = source;
    inDialog("TfrmAllegaCartella", [](QDialog& d) {
        arm();
        click(&d, "btnSfoglia01");
        click(&d, "btnApplica");
    });
    e->cmdFileClick();
}

// The loan window of DVD card `card`, where the user does `script`.
void onLoan(int card, const std::function<void(QDialog&)>& script)
{
    auto e = westernEditor();
    e->cmdPrimoClick();
    for (int i = 1; i < card; ++i)
        e->cmdAvantiClick();
    inDialog("TfrmPrestito", script);
    e->cmdPrestitoClick();
}

QString saveAsName; // what the next "Salva come..." dialog answers, in the program folder

// "Salva come..." in the DVD export window: the dialog answers `name`, whose
// extension chooses the kind of file.
void saveAs(const QString& name)
{
    saveAsName = name;
    auto e = westernEditor();
    inDialog("TfrmExpDVD", [](QDialog& d) {
        arm();
        click(&d, "cmdSalvaCome");
    });
    e->cmdEsportaClick();
}

using Action = std::function<void()>;

// The start of a run takes the folder itself, armed: its lock, the sweep of
// what a crash left, a restore the last run left cut short, the seeding of a
// new data folder. The folder stays held until the process ends.
std::unique_ptr<storage::FolderLock> startHeld;

void put(const QString& relative, const QByteArray& bytes)
{
    const QString path = storage::programPath(relative);
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        qFatal("cannot lay %s", qPrintable(relative));
}

QByteArray bytesOf(const QString& relative)
{
    QFile file(storage::programPath(relative));
    if (!file.open(QIODevice::ReadOnly))
        qFatal("cannot read %s", qPrintable(relative));
    return file.readAll();
}

// A restore cut short just after its plan was written, as a power cut leaves
// it: the collection Western replaced by other cards, a photo added, a loans
// file the backup does not hold to go.
void layRestoreCutShort()
{
    const QString staging = storage::stagingFolderName + QLatin1Char('/');
    put(staging + QStringLiteral("Western.dvd"), bytesOf(QStringLiteral("Da buttare.dvd")));
    put(staging + QStringLiteral("Collezione_DVD/Western_Foto_3.jpg"),
        bytesOf(QStringLiteral("Collezione_DVD/Western_Foto_1.jpg")));
    put(storage::restoreJournalName,
        "Lumivo ripristino 1\nz " + storage::programPath(QStringLiteral("Ripristino.zip")).toUtf8() + "\nc "
            + storage::programPath(QStringLiteral("Lumivo_prima_del_ripristino_x.zip")).toUtf8()
            + "\n+ Western.dvd\nn Collezione_DVD/Western_Foto_3.jpg\n"
              "- Da buttare.prestiti\nfine\n");
}

const std::map<QString, Action>& startActions()
{
    static const std::map<QString, Action> start = {
        {"start-lock",
         [] {
             // A temporary file a crash left, for the sweep.
             put(storage::temporaryMarker + QStringLiteral("AbCdEf.tmp"), "half a photo");
             arm();
             startHeld = shell::claimProgramFolder();
         }},
        {"start-restore",
         [] {
             layRestoreCutShort();
             arm();
             startHeld = shell::claimProgramFolder();
         }},
        {"start-seed",
         [] {
             // A new data folder inside the program folder, so that the
             // injector watches it: made, locked and seeded as at a first start.
             shell::Places places;
             places.executableFolder = QCoreApplication::applicationDirPath();
             places.chosen = storage::programPath(QStringLiteral("Nuovo catalogo"));
             places.packageFolders = {sourceFolder}; // the package's guide lies with the user's files
             arm();
             startHeld = shell::open(places);
         }},
    };
    return start;
}

std::map<QString, Action> actions()
{
    return {
        {"film-save", [] { addFilm(); }},
        {"attach-new", [] { attach(QDir(sourceFolder).filePath(QStringLiteral("scheda.txt"))); }},
        {"attach-same-name", [] { attach(QDir(sourceFolder).filePath(QStringLiteral("locandina.jpg"))); }},
        {"export",
         [] {
             auto e = westernEditor();
             inDialog("TfrmExpDVD", [](QDialog& d) {
                 arm();
                 click(&d, "cmdEsporta");
             });
             e->cmdEsportaClick();
         }},
        {"save-as-xlsx", [] { saveAs(QStringLiteral("Western.xlsx")); }},
        {"save-as-csv", [] { saveAs(QStringLiteral("Western.csv")); }},
        {"save-as-xls", [] { saveAs(QStringLiteral("Western.xls")); }},
        {"print-card",
         [] {
             auto e = westernEditor();
             e->cmdPrimoClick();
             inDialog("TfrmStampaDVD", [](QDialog& d) {
                 arm();
                 click(&d, "btnStampa");
             });
             e->cmdStampaClick();
         }},
        {"dvd-new",
         [] {
             auto e = westernEditor();
             e->cmdNuovoClick();
             type(e.get(), "txtTitolo", QStringLiteral("Sentieri selvaggi"));
             type(e.get(), "txtRegista", QStringLiteral("John Ford"));
             e->btnCaricaFotoClick();
             arm();
             e->cmdSalvaClick();
         }},
        {"dvd-change",
         [] {
             // Armed from the start: a photo that fails to load while browsing
             // must not be replaced by the blank picture on the next save.
             arm();
             auto e = westernEditor();
             e->cmdUltimoClick();
             type(e.get(), "txtTitolo", QStringLiteral("Ombre rosse (edizione restaurata)"));
             e->cmdSalvaClick();
         }},
        {"view-columns",
         [] {
             // The window of the whole collection, where the director's
             // column is taken away: the choice is kept beside the collection.
             auto e = westernEditor();
             e->btnCollezioneClick();
             QListWidget* list = nullptr;
             for (QWidget* w : QApplication::topLevelWidgets())
                 if (w->objectName() == QLatin1String("TfrmCollezione"))
                     list = w->findChild<QListWidget*>(QStringLiteral("lstColonne"));
             if (!list)
                 qFatal("no window of the collection");
             const auto found = list->findItems(QStringLiteral("Regista"), Qt::MatchExactly);
             if (found.isEmpty())
                 qFatal("no column of the director");
             arm();
             found.first()->setCheckState(Qt::Unchecked);
         }},
        {"dvd-duplicate",
         [] {
             auto e = westernEditor();
             e->cmdPrimoClick();
             e->cmdDuplicaClick();
             type(e.get(), "txtTitolo", QStringLiteral("Copia di prova"));
             arm();
             e->cmdSalvaClick();
         }},
        {"dvd-photo",
         [] {
             auto e = westernEditor();
             e->cmdPrimoClick();
             e->btnCaricaFotoClick();
             arm();
             e->cmdSalvaClick();
         }},
        {"photo-to-disk",
         [] {
             auto e = westernEditor();
             e->cmdPrimoClick();
             arm();
             e->btnSalvaFotoClick();
         }},
        {"photo-remove",
         [] {
             auto e = westernEditor();
             e->cmdPrimoClick();
             e->btnCancFotoClick();
             arm();
             e->cmdSalvaClick();
         }},
        {"actor-new",
         [] {
             TfrmAnagrafica e;
             e.show();
             e.cmdNuovoClick();
             type(&e, "txtNome", QStringLiteral("Maureen O'Hara"));
             type(&e, "txtSesso", QStringLiteral("F"));
             type(&e, "txtCittadinanza", QStringLiteral("Irlandese"));
             type(&e, "txtEstremi", QStringLiteral("Un uomo tranquillo"));
             e.btnCaricaFotoClick();
             arm();
             e.cmdSalvaClick();
         }},
        {"password",
         [] {
             TfrmPassword access;
             TfrmCambiaPassword change;
             change.setHandOver(&access);
             change.show();
             type(&change, "txtPasswordOld", QStringLiteral("vecchia"));
             type(&change, "txtPasswordNew", QStringLiteral("nuova"));
             type(&change, "txtConferma", QStringLiteral("nuova"));
             arm();
             click(&change, "cmdOK");
         }},
        {"collection-create",
         [] {
             TfrmCreaDVD crea;
             crea.show();
             type(&crea, "txtFile", QStringLiteral("Noir americano"));
             arm();
             click(&crea, "btnApplica");
         }},
        {"backup",
         [] {
             TfrmAvvio hub;
             hub.show();
             arm();
             hub.imgCopiaClick();
         }},
        {"restore",
         [] {
             TfrmAvvio hub;
             hub.show();
             arm();
             hub.imgRipristinaClick();
         }},
        {"loan-lend",
         [] {
             onLoan(1, [](QDialog& d) {
                 type(&d, "txtPrestatoA", QStringLiteral("Anna Rossi"));
                 type(&d, "txtDataPrestito", QStringLiteral("01/03/2026"));
                 type(&d, "txtRestituzionePrevista", QStringLiteral("15/03/2026"));
                 arm();
                 click(&d, "btnPresta");
             });
         }},
        {"loan-correct",
         [] {
             // The open loan of card 2: a typo in the name, a due date and a
             // note agreed since. The changes lie in both halves of the record,
             // so that a record written in part is neither the old one nor the new.
             onLoan(2, [](QDialog& d) {
                 type(&d, "txtPrestatoA", QStringLiteral("Bruno Bianchini"));
                 type(&d, "txtRestituzionePrevista", QStringLiteral("28/02/2026"));
                 type(&d, "txtNote", QStringLiteral("Prestato con il libretto del restauro"));
                 arm();
                 click(&d, "btnCorreggi");
             });
         }},
        {"film-change", [] { changeFilm(); }},
        {"actor-change",
         [] {
             TfrmAnagrafica e;
             e.show();
             e.cmdPrimoClick();
             // A field near each end of the record, as in the loan's correction.
             type(&e, "txtCittadinanza", QStringLiteral("Statunitense"));
             type(&e, "txtDisponibilita", QStringLiteral("Premio Oscar 1970"));
             arm();
             e.cmdSalvaClick();
         }},
        {"collection-over-loans",
         [] {
             // The fixture holds the loans of an earlier "Commedia", and no collection of that name.
             TfrmCreaDVD crea;
             crea.show();
             type(&crea, "txtFile", QStringLiteral("Commedia"));
             arm();
             click(&crea, "btnApplica");
         }},
        {"collection-import",
         [] {
             // A spreadsheet of the user's, made into the collection "Importati"
             // through every window, each answered by going ahead.
             importThroughWindows(QStringLiteral("Importati"), QStringLiteral("film da importare.csv"), true);
         }},
        {"catalogue-import",
         [] {
             // Another program's catalogue, with its posters and a loan: the
             // photos and the loans file are written with the collection.
             importThroughWindows(QStringLiteral("Dal catalogo"), QStringLiteral("catalogo da importare.xml"), false);
         }},
        {"loan-return",
         [] {
             onLoan(2, [](QDialog& d) {
                 type(&d, "txtDataRestituzione", QStringLiteral("10/03/2026"));
                 arm();
                 click(&d, "btnRestituito");
             });
         }},
        {"collection-delete",
         [] {
             TfrmApriDVD apri;
             apri.show();
             auto* list = apri.findChild<QListWidget*>(QStringLiteral("lstFiles"));
             const auto found = list->findItems(QStringLiteral("Da buttare.dvd"), Qt::MatchExactly);
             if (found.isEmpty())
                 qFatal("no collection to delete");
             list->setCurrentItem(found.first());
             arm();
             click(&apri, "btnElimina");
         }},
    };
}

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() < 3) {
        std::fprintf(stderr, "usage: fault_actions <action> <program folder> [picture]\n");
        return 2;
    }
    storage::setProgramFolder(args.at(2));
    const QString picture = args.size() > 3 ? args.at(3) : QString();
    chosenFile = picture;
    sourceFolder = QFileInfo(picture).absolutePath();

    QTextStream out(stdout);
    ui::Messages::setResponder([&out](const ui::MessageRequest& request) {
        out << "MSG " << kindName(request.kind) << ' ' << escaped(request.text) << '\n';
        out.flush();
        return request.kind == ui::MessageKind::Confirmation ? ui::Answer::Yes : ui::Answer::Ok;
    });
    ui::FileDialogs::setResponder([](const ui::FileDialogRequest& request) {
        // The backup is written into the program folder, so that the trials
        // watch its writing too; the zip restored lies there as well.
        if (request.title == QLatin1String("Copia di sicurezza"))
            return storage::programPath(QStringLiteral("Copia.zip"));
        if (request.title == QLatin1String("Ripristina copia"))
            return storage::programPath(QStringLiteral("Ripristino.zip"));
        if (request.title == output::ExportWindow::saveAsTitle)
            return storage::programPath(saveAsName);
        if (request.kind == ui::FileDialogRequest::Kind::Open)
            return chosenFile;
        return storage::programPath(QStringLiteral("Foto esportata.jpg"));
    });

    ui::Dialogs::setResponder([](QDialog& dialog) {
        if (dialogScripts.isEmpty())
            qFatal("unscripted dialog %s", qPrintable(dialog.objectName()));
        const auto script = dialogScripts.takeFirst();
        script(dialog);
        return dialog.result();
    });
    TMisc::setResponder([&out](const QUrl& url) {
        out << "OPEN " << url.toString() << '\n';
        return true;
    });
    // The printed page goes to the printer, outside the program folder: here a
    // PDF file beside the chosen picture.
    ui::Printing::setResponder([](const ui::PrintJob& job) {
        QPdfWriter writer(QDir(sourceFolder).filePath(QStringLiteral("stampa.pdf")));
        writer.setPageLayout(ui::Printing::pageLayout(job.orientation));
        return job.render(writer);
    });

    if (const auto start = startActions().find(args.at(1)); start != startActions().end()) {
        start->second();
        disarm();
        out << "DONE\n";
        return 0;
    }
    const auto all = actions();
    const auto it = all.find(args.at(1));
    if (it == all.end()) {
        std::fprintf(stderr, "unknown action %s\n", qPrintable(args.at(1)));
        return 2;
    }
    const std::unique_ptr<storage::FolderLock> folder = shell::claimProgramFolder();
    if (!folder)
        return 3;
    it->second();
    disarm();
    out << "DONE\n";
    return 0;
}
