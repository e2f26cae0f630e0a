#pragma once
// The start hub: four tiles lead to the working windows, which all lead back
// here; its exit icon and its closing end the program.
#include "ui/Form.h"

#include <functional>

class TfrmAvvio : public ui::Form {
    Q_OBJECT
public:
    explicit TfrmAvvio(QWidget* parent = nullptr);

    // Gives a tile's window; the window may be built the first time it is asked for.
    using Source = std::function<QWidget*()>;
    // The windows of the four tiles, in tile order.
    void setTiles(QWidget* anagrafica, QWidget* registi, QWidget* creaDVD, QWidget* apriDVD);
    void setTiles(Source anagrafica, Source registi, Source creaDVD, Source apriDVD);
    // The access window, shown again after a restore (the password may have changed).
    void setAccessWindow(QWidget* access) { access_ = access; }

signals:
    // The program is to end now: nothing is saved or asked.
    void endRequested();

public slots:
    void imgApp01Click() { handOverTo(tile(0)); }
    void imgApp02Click() { handOverTo(tile(1)); }
    void imgApp03Click() { handOverTo(tile(2)); }
    void imgApp04Click() { handOverTo(tile(3)); }
    void imgInfoClick();
    void imgCreditiClick();
    void imgGuidaClick();
    void icoSitoClick();
    void imgEsciClick();
    void imgCopiaClick();
    void imgRipristinaClick();
    void imgGuidaCopiaClick();

protected:
    void FormClose() override;

private:
    void FormCreate();
    void handOverTo(QWidget* target);
    QWidget* tile(int i) const { return tiles_[i] ? tiles_[i]() : nullptr; }

    Source tiles_[4];
    QPointer<QWidget> access_;
};
