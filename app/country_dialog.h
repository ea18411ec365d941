#pragma once

// First-run choice of the country the installations are made for. The dialog cannot be
// left without choosing: it has no close box and refuses every close until OK.

#include <QDialog>

class QLabel;
class QToolButton;
class QTreeWidget;

namespace zrc {

class TFrmCountryCode : public QDialog
{
    Q_OBJECT

public:
    explicit TFrmCountryCode(QWidget *parent = nullptr);

    int CountryCode() const { return FCountryCode; }
    bool CountryChosen() const { return FCountryChosen; }

    QTreeWidget *Countries() const { return FlvCountries; }
    QToolButton *OkButton() const { return FtbtnOk; }

protected:
    void closeEvent(QCloseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

public slots:
    void reject() override;

private:
    void SelectionChanged();
    void UpdateOkButton();
    void Submit();

    QLabel *FpnlTitle;
    QTreeWidget *FlvCountries;
    QToolButton *FtbtnOk;
    int FCountryCode = 0;
    bool FCountryChosen = false;
};

} // namespace zrc
