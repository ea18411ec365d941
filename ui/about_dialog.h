#pragma once

// The about box (name, version, localisation, release line) and the documents information
// dialog that points the user to the maker's web site for the latest documents.

#include <QDialog>
#include <QPixmap>
#include <QUrl>

#include <functional>

class QLabel;
class QToolButton;

namespace halvec {
class TApplicationConfiguration;
class TlanguageMngr;
} // namespace halvec

namespace zrc {

// Opens a web address in the desktop's browser; tests replace it.
using TUrlOpener = std::function<void(const QUrl &)>;
TUrlOpener DefaultUrlOpener();

class TfrmAbout : public QDialog
{
    Q_OBJECT

public:
    static constexpr int kWidth = 861;
    static constexpr int kHeight = 324;
    static constexpr int kPictureWidth = 276;

    explicit TfrmAbout(QWidget *parent = nullptr);

    // The picture is logo when given, else the program's own about picture.
    void Initialize(const halvec::TApplicationConfiguration *app, const halvec::TlanguageMngr *language,
                    const QPixmap &logo = QPixmap());
    void SetUrlOpener(TUrlOpener opener) { FOpenUrl = std::move(opener); }

    // The texts of the box from the configuration (runs when shown).
    void ApplyAboutTexts();
    // What a click on the link does: the product's home page for the configured country.
    void LinkClicked();

    QLabel *AppNameLabel() const { return FlblAppName; }
    QLabel *VersionLabel() const { return FlblVersion; }
    QLabel *LocalizationLabel() const { return FlblLocalization; }
    QLabel *CompanyLabel() const { return FlblCompanyName; }
    QLabel *LinkLabel() const { return Flinklbl; }

protected:
    void showEvent(QShowEvent *event) override;

private:
    const halvec::TApplicationConfiguration *FthisApp = nullptr;
    const halvec::TlanguageMngr *Flang = nullptr;
    QLabel *FImage1;
    QLabel *FlblAppName;
    QLabel *FlblVersion;
    QLabel *FlblLocalization;
    QLabel *FlblCompanyName;
    QLabel *Flinklbl;
    TUrlOpener FOpenUrl;
};

class TFrmErrorDlg : public QDialog
{
    Q_OBJECT

public:
    static constexpr int kWidth = 504;
    static constexpr int kHeight = 180;

    explicit TFrmErrorDlg(QWidget *parent = nullptr);

    void Initialize(const halvec::TlanguageMngr *language);
    void SetUrlOpener(TUrlOpener opener) { FOpenUrl = std::move(opener); }
    void LinkClicked();

    QLabel *LinkLabel() const { return Flinklbl; }
    QToolButton *CloseButton() const { return FbtnApplyChanges; }

private:
    const halvec::TlanguageMngr *Flang = nullptr;
    QLabel *Flinklbl;
    QToolButton *FbtnApplyChanges;
    TUrlOpener FOpenUrl;
};

// The text of the about box's localisation line: the country's name, and for the
// production-test software mode (101) " - Production Test Mode".
QString AboutLocalizationText(int iso3166CountryCode, const QString &softwareMode);

} // namespace zrc
