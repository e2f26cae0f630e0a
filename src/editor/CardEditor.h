#pragma once
// The one card editor: a maximised working window that shows one card of an
// archive with its photo, browses the archive, creates, duplicates and saves
// cards. Everything that tells the DVD, actor and director editors apart comes
// from a CardDescriptor; the few behaviours that truly differ live in subclasses.
//
// The whole window is built by the constructor. A subclass adds its own extras
// in its own constructor (the controls are all there by then) and connects the
// extra picture buttons that the descriptor asked for (side buttons of a box,
// the notes-row button), which the class creates but does not connect.
//
// Three files: CardEditorWindow.cpp builds the window, CardEditorBinding.cpp
// binds the card on screen to its record and archive, CardEditor.cpp holds the
// commands.
#include "editor/CardDescriptor.h"
#include "storage/CardBrowser.h"
#include "storage/PhotoStore.h"
#include "storage/RecordLayout.h"
#include "ui/Form.h"

#include <QHash>
#include <QList>
#include <QPointer>

class QLabel;
class QLineEdit;
class QPushButton;

namespace ui {
class PictureButton;
class PictureFrame;
class StatusLine;
class Picture;
} // namespace ui

namespace editor {

class CardEditor : public ui::Form {
    Q_OBJECT
public:
    // Design size of panContainer, the same on every screen.
    static constexpr QSize designSize {996, 692};

    explicit CardEditor(const CardDescriptor& descriptor, QWidget* parent = nullptr);

    const CardDescriptor& descriptor() const { return descriptor_; }

    // Controls by their fixed names (nullptr when absent).
    QLineEdit* box(const QString& name) const; // txtTitolo, txtNote, ...
    QLabel* label(const QString& name) const; // lblPosizione, lblFile, lblNome, lblMemory, lblFile01, lblCampo001, ...
    ui::PictureButton* button(const QString& name) const; // cmdSalva, btnCaricaFoto, impRegista, btnFilmografia, ...
    QWidget* control(const QString& name) const; // anything else: shpSfondo, titNote, icoIntestazione, ...
    ui::PictureFrame* photoFrame() const { return imgFoto_; }
    ui::PictureFrame* blankPictureFrame() const { return imgBianco_; }
    QLabel* positionLabel() const { return lblPosizione_; }
    QLabel* statusText() const { return panInfo_; }
    ui::StatusLine* statusLine() const { return statusLine_; }
    QWidget* container() const { return panContainer_; }
    QWidget* sheet() const { return shpSfondo_; } // parent of the grid, the notes row and the photo column

    // Adds a picture button at the right end of the notes row (the notes box
    // shortens to make room), with its hint in the status line. The caller
    // connects clicked(). The descriptor's notesRowButton does the same at build.
    ui::PictureButton* addNotesRowButton(const QString& name, const QString& artwork, const QString& hint);

    // The archive as every partner window sees it: file, layout, photo naming.
    storage::Archive archive() const;
    // The attachment slots held by the hidden labels lblFile01..03, lblDesc01..03.
    storage::AttachmentSlots attachments() const;
    void setAttachments(const storage::AttachmentSlots& held);

    // The archive file every action opens: the kind's file under the program
    // folder, or for a DVD collection the full path in lblFile.
    virtual QString archivePath() const;
    // Photo naming for this archive: the kind's folder and prefix, after the
    // collection name in lblNome, as it is, for a DVD collection.
    virtual storage::PhotoNaming photoNaming() const;

    // The card on screen as a record: every box and hidden label by field name.
    storage::Record cardFromScreen() const;
    // Shows a card read from the archive (browse, search windows): boxes, hidden
    // labels, lblPosizione, then the photo of that position (blank when unreadable).
    void showCard(const storage::Record& card, qint64 position);
    // Copies the blank picture of imgBianco into imgFoto; a save then writes it.
    void showBlankPicture();
    // Puts a picture into imgFoto; a save then writes it.
    void showPicture(const QImage& picture);
    // Reads the photo of a position into imgFoto; blank when missing or unreadable.
    // A file that is there but cannot be decoded is left alone by the next save.
    void readPhotoOf(qint64 position);
    // True while imgFoto shows the placeholder for a stored photo that exists
    // but could not be decoded: saving the card then keeps that file.
    bool keepsStoredPhoto() const { return keepStoredPhoto_; }

    // Clears the card for a new one: boxes, hidden labels, position, blank picture,
    // focus into the first box of the Enter cycle.
    void clearCard();
    // The first box of the Enter cycle (txtTitolo, txtNome).
    QLineEdit* firstBox() const;

public slots:
    void cmdNuovoClick();
    void cmdDuplicaClick();
    void cmdSalvaClick();
    void cmdPrimoClick();
    void cmdIndietroClick();
    void cmdAvantiClick();
    void cmdUltimoClick();
    void btnCaricaFotoClick();
    void btnSalvaFotoClick();
    void btnCancFotoClick();
    void cmdEsciClick();
    void btnFocusClick();

    // The partner windows, each opened with what the descriptor names.
    void btnZoomFotoClick();
    void cmdTrovaClick();
    void cmdFileClick();
    void cmdAnteprimaClick();
    void cmdStampaClick();
    void cmdEsportaClick();
    void cmdSlideshowClick();
    void cmdGuidaClick();
    void btnCollezioneClick();

protected:
    void FormShow() override;

    // Hooks, empty by default.
    virtual void cardCleared() {} // after clearCard()
    virtual void cardShown(qint64 position) { Q_UNUSED(position) } // after showCard()
    virtual void cardSaved(qint64 position) { Q_UNUSED(position) } // after a save wrote the record and photo

    bool eventFilter(QObject* watched, QEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    // lblFile01..03, lblDesc01..03: the hidden labels of the attachment slots.
    static QStringList attachmentLabelNames();

    // Window building (CardEditorWindow.cpp).
    void buildFrame();
    void buildToolBar();
    void buildPhotoColumn();
    void buildGrid();
    void buildNotesRow();
    void buildHiddenControls();
    void connectCommands();
    void registerStatusLine();
    void placeNotesRow();

    // Behaviour (CardEditor.cpp).
    void browseTo(storage::BrowseMove move);
    void moveFocusAlongCycle(QLineEdit* from);

    CardDescriptor descriptor_;

    QWidget* panContainer_ = nullptr;
    QWidget* shpSfondo_ = nullptr;
    QLabel* lblPosizione_ = nullptr;
    QLabel* panInfo_ = nullptr;
    ui::PictureFrame* imgFoto_ = nullptr;
    ui::PictureFrame* imgBianco_ = nullptr;
    QPushButton* btnFocus_ = nullptr;
    ui::StatusLine* statusLine_ = nullptr;
    QLineEdit* txtNotes_ = nullptr;
    QList<ui::PictureButton*> notesRowButtons_;
    QPointer<QWidget> collectionWindow_; // the window of the whole archive, while it is open

    QHash<QString, QLineEdit*> boxes_;
    QHash<QString, QLabel*> labels_;
    QHash<QString, ui::PictureButton*> buttons_;
    QList<QLineEdit*> cycle_;
    bool keepStoredPhoto_ = false;
};

} // namespace editor
