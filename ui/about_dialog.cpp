/*
 * Builds two fixed-size dialogs: the about box, whose texts come from the application
 * configuration, and an information dialog that links to the documents site. The about box gets
 * the configuration, language manager and picture through Initialize and fills its labels each
 * time it is shown. Until both pointers are set, those labels stay empty. In both dialogs a link
 * click calls LinkClicked, which passes an address of its own choosing to the replaceable URL
 * opener rather than following the anchor.
 */
#include "ui/about_dialog.h"

#include "ui/app_identity.h"
#include "ui/app_text.h"
#include "ui/app_icons.h"

#include "platform/application_configuration.h"
#include "platform/countries.h"

#include <QDesktopServices>
#include <QHBoxLayout>
#include <QLabel>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace zrc {

namespace {

// Software mode value that adds the production-test suffix to the localisation line.
constexpr int kProductionTestMode = 101;

QString Link(const QString &address, const QString &text)
{
    // Both the address and the text are HTML-escaped, so an & or < in either cannot break the
    // anchor markup.
    return QStringLiteral("<a href=\"%1\">%2</a>").arg(address.toHtmlEscaped(), text.toHtmlEscaped());
}

// Every text label of both dialogs is centred and word-wrapped, so long translations break into
// lines within the fixed width.
QLabel *CentredLabel(const QString &name, QWidget *parent)
{
    auto *label = new QLabel(parent);
    label->setObjectName(name);
    label->setAlignment(Qt::AlignCenter);
    label->setWordWrap(true);
    return label;
}

} // namespace

TUrlOpener DefaultUrlOpener()
{
    // A failing desktop call is not reported: there is nothing the user could do about it here.
    return [](const QUrl &url) { QDesktopServices::openUrl(url); };
}

QString AboutLocalizationText(int iso3166CountryCode, const QString &softwareMode)
{
    QString text = halvec::CountryNameFromCode(iso3166CountryCode);
    bool ok = false;
    // The mode is trimmed before parsing, so " 101 " counts; a non-number leaves ok false and adds
    // nothing.
    const int mode = softwareMode.trimmed().toInt(&ok);
    if (ok && mode == kProductionTestMode)
        text += QStringLiteral(" - Production Test Mode");
    return text;
}

TfrmAbout::TfrmAbout(QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint), FOpenUrl(DefaultUrlOpener())
{
    setObjectName(QStringLiteral("frmAbout"));
    setFixedSize(kWidth, kHeight);

    FImage1 = new QLabel(this);
    FImage1->setObjectName(QStringLiteral("Image1"));
    FImage1->setFixedWidth(kPictureWidth);
    FImage1->setAlignment(Qt::AlignCenter);

    FlblAppName = CentredLabel(QStringLiteral("lblAppName"), this);
    QFont nameFont = FlblAppName->font();
    nameFont.setBold(true);
    nameFont.setPointSizeF(nameFont.pointSizeF() * 1.5);
    FlblAppName->setFont(nameFont);
    FlblVersion = CentredLabel(QStringLiteral("lblVersion"), this);
    QFont versionFont = FlblVersion->font();
    versionFont.setPointSizeF(versionFont.pointSizeF() * 1.2);
    FlblVersion->setFont(versionFont);
    Flinklbl = CentredLabel(QStringLiteral("linklbl"), this);
    Flinklbl->setTextFormat(Qt::RichText);
    Flinklbl->setTextInteractionFlags(Qt::LinksAccessibleByMouse | Qt::LinksAccessibleByKeyboard);
    // With external links off a click only emits linkActivated, and LinkClicked opens the
    // product's home page for the country, not the anchor's company address.
    Flinklbl->setOpenExternalLinks(false);
    FlblLocalization = CentredLabel(QStringLiteral("lblLocalization"), this);
    FlblCompanyName = CentredLabel(QStringLiteral("lblCompanyName"), this);
    QFont smallFont = FlblCompanyName->font();
    smallFont.setPointSizeF(smallFont.pointSizeF() * 0.9);
    FlblCompanyName->setFont(smallFont);

    auto *texts = new QVBoxLayout;
    texts->addStretch(1);
    texts->addWidget(FlblAppName);
    texts->addWidget(FlblVersion);
    texts->addSpacing(8);
    texts->addWidget(Flinklbl);
    texts->addStretch(1);
    texts->addWidget(FlblLocalization);
    texts->addWidget(FlblCompanyName);
    auto *row = new QHBoxLayout(this);
    // The text column takes all the width the fixed-width picture leaves.
    row->addLayout(texts, 1);
    row->addWidget(FImage1);

    connect(Flinklbl, &QLabel::linkActivated, this, [this]() { LinkClicked(); });
}

void TfrmAbout::Initialize(const halvec::TApplicationConfiguration *app, const halvec::TlanguageMngr *language,
                           const QPixmap &logo)
{
    FthisApp = app;
    Flang = language;
    // A null logo selects the built-in about picture, drawn square at the picture column's width.
    const QPixmap picture =
        logo.isNull() ? AppPicturePixmap(TAppPicture::AboutLogo, QSize(kPictureWidth, kPictureWidth)) : logo;
    FImage1->setPixmap(picture);
}

void TfrmAbout::ApplyAboutTexts()
{
    // Without both the configuration and the language manager the labels are left as they are;
    // showEvent calls this again on each show.
    if (!FthisApp || !Flang)
        return;
    const halvec::TExeFile &config = FthisApp->config;
    setWindowTitle(config.Name + QStringLiteral(": ") + CaricaStringa("About"));
    FlblAppName->setText(config.Name);
    FlblVersion->setText(CaricaStringa("Version") + QLatin1Char(' ') + config.Ver);
    Flinklbl->setText(Link(config.CompanyWebSite, CaricaStringa("Visit our website")));
    FlblLocalization->setText(AboutLocalizationText(config.Iso3166CountryCode, config.SoftwareMode));
    FlblCompanyName->setText(QStringLiteral("\u00A9 ") + config.CompanyName + QStringLiteral(". ") +
                             CaricaStringa("This program comes with ABSOLUTELY NO WARRANTY; it is free software under the GNU General Public License, version 3 or later."));
}

void TfrmAbout::LinkClicked()
{
    if (!FthisApp || !FOpenUrl)
        return;
    // Italy (380) gets the Italian home page, and any other country the English one.
    FOpenUrl(QUrl(ProductHomePage(FthisApp->config.Iso3166CountryCode)));
}

void TfrmAbout::showEvent(QShowEvent *event)
{
    // Texts are filled before the base class shows the dialog, so the first frame already has
    // them.
    ApplyAboutTexts();
    QDialog::showEvent(event);
}

TFrmErrorDlg::TFrmErrorDlg(QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint), FOpenUrl(DefaultUrlOpener())
{
    setObjectName(QStringLiteral("FrmErrorDlg"));
    setFixedSize(kWidth, kHeight);
    Flinklbl = CentredLabel(QStringLiteral("linklbl"), this);
    Flinklbl->setTextFormat(Qt::RichText);
    Flinklbl->setTextInteractionFlags(Qt::LinksAccessibleByMouse | Qt::LinksAccessibleByKeyboard);
    QFont linkFont = Flinklbl->font();
    linkFont.setPointSizeF(linkFont.pointSizeF() * 1.2);
    Flinklbl->setFont(linkFont);

    auto *tlb1 = new QToolBar(this);
    tlb1->setObjectName(QStringLiteral("tlb1"));
    tlb1->setIconSize(QSize(32, 32));
    FbtnApplyChanges = new QToolButton(tlb1);
    FbtnApplyChanges->setObjectName(QStringLiteral("btnApplyChanges"));
    FbtnApplyChanges->setIcon(ThemeIcon(QStringLiteral("dialog-ok")));
    FbtnApplyChanges->setIconSize(QSize(32, 32));
    FbtnApplyChanges->setCursor(Qt::PointingHandCursor);
    auto *spacer = new QWidget(tlb1);
    // The expanding spacer takes the toolbar's free width and pushes the close button to the right
    // end.
    spacer->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    tlb1->addWidget(spacer);
    tlb1->addWidget(FbtnApplyChanges);

    auto *column = new QVBoxLayout(this);
    column->addWidget(Flinklbl, 1);
    column->addWidget(tlb1);

    connect(Flinklbl, &QLabel::linkActivated, this, [this]() { LinkClicked(); });
    connect(FbtnApplyChanges, &QToolButton::clicked, this, &QDialog::accept);
}

void TFrmErrorDlg::Initialize(const halvec::TlanguageMngr *language)
{
    Flang = language;
    // Unlike the about box, this dialog sets its texts here at once, not on show.
    setWindowTitle(CaricaStringa("Information"));
    FbtnApplyChanges->setToolTip(CaricaStringa("Okay to Close"));
    Flinklbl->setText(CaricaStringa("For the latest Zirvander documents, please") + QLatin1Char(' ') +
                      Link(kDocumentsWebSite, CaricaStringa("visit our website")));
}

void TFrmErrorDlg::LinkClicked()
{
    if (FOpenUrl)
        FOpenUrl(QUrl(kDocumentsWebSite));
}

} // namespace zrc
