/*
 * Builds a fixed-size settings dialog with two tabs: a General tab and a Real Time tab that stays
 * hidden. The General tab holds the tool-tip duration, help on serial-port access with the user's
 * current group membership, and the *.zri association. The constructor builds the widgets, then
 * CaricaLingua fills every text and DataToForm loads the balloon hint's current timeout. OK hands
 * the spin box value to the balloon hint and records the hint's resulting timeout in the
 * application configuration. The association button asks first and then registers the extension.
 */
#include "app/options_dialog.h"

#include "ui/app_text.h"
#include "ui/app_icons.h"
#include "ui/balloon_hint.h"

#include "platform/application_configuration.h"
#include "platform/file_association.h"
#include "platform/user_prompt.h"

#include <QFileInfo>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

#include <grp.h>
#include <unistd.h>

#include <vector>

namespace zrc {

using namespace halvec;

namespace {

// UserInDialoutGroup looks up this group name, and the help text in CaricaLingua names the same
// group literally, so both must change together.
const char *const kDialoutGroup = "dialout";

} // namespace

TFormSwOptions::TFormSwOptions(TApplicationConfiguration &config, QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint), FConfig(config)
{
    setObjectName(QStringLiteral("FormSwOptions"));
    // Together with the fixed-size hint in the base constructor, the dialog keeps exactly kWidth x
    // kHeight.
    setFixedSize(kWidth, kHeight);

    FpcTabPages = new QTabWidget(this);
    FpcTabPages->setObjectName(QStringLiteral("pcTabPages"));
    auto *tsGeneral = new QWidget(FpcTabPages);
    tsGeneral->setObjectName(QStringLiteral("tsGeneral"));
    auto *tsRealTime = new QWidget(FpcTabPages);
    tsRealTime->setObjectName(QStringLiteral("tsRealTime"));
    FpcTabPages->addTab(tsGeneral, QString());
    FpcTabPages->addTab(tsRealTime, QString());
    // The Real Time tab exists but is hidden. CaricaLingua still names tab indexes 0 and 1, so the
    // order of addTab matters.
    FpcTabPages->setTabVisible(1, false);

    FgbTooltips = new QGroupBox(tsGeneral);
    FgbTooltips->setObjectName(QStringLiteral("gbTooltips"));
    FlblToolTipsDuration = new QLabel(FgbTooltips);
    FseTooltipDuration = new QSpinBox(FgbTooltips);
    FseTooltipDuration->setObjectName(QStringLiteral("seTooltipDuration"));
    // A range of 0 to 5000 ms in steps of 100. The 1000 here is only a starting value: DataToForm
    // replaces it. A hint timeout outside the range is clamped by the spin box, so 8000 would show
    // as 5000 and be saved as 5000 on OK.
    FseTooltipDuration->setRange(0, 5000);
    FseTooltipDuration->setSingleStep(100);
    FseTooltipDuration->setValue(1000);
    // The value changes only through the arrows; the text cannot be typed.
    if (auto *edit = FseTooltipDuration->findChild<QLineEdit *>())
        edit->setReadOnly(true);
    auto *tooltipRow = new QHBoxLayout(FgbTooltips);
    tooltipRow->addWidget(FlblToolTipsDuration, 1);
    tooltipRow->addWidget(FseTooltipDuration);

    FgbSerialAccess = new QGroupBox(tsGeneral);
    FgbSerialAccess->setObjectName(QStringLiteral("gbSerialAccess"));
    FlblSerialAccess = new QLabel(FgbSerialAccess);
    FlblSerialAccess->setObjectName(QStringLiteral("lblSerialAccess"));
    FlblSerialAccess->setWordWrap(true);
    // The text is selectable so the user can copy the shell command from it.
    FlblSerialAccess->setTextInteractionFlags(Qt::TextSelectableByMouse);
    FlblSerialAccessState = new QLabel(FgbSerialAccess);
    FlblSerialAccessState->setObjectName(QStringLiteral("lblSerialAccessState"));
    FlblSerialAccessState->setWordWrap(true);
    auto *serialColumn = new QVBoxLayout(FgbSerialAccess);
    serialColumn->addWidget(FlblSerialAccess);
    serialColumn->addWidget(FlblSerialAccessState);

    FgbFileAssociation = new QGroupBox(tsGeneral);
    FgbFileAssociation->setObjectName(QStringLiteral("gbFileAssociation"));
    FlblAssociateFileExtension = new QLabel(FgbFileAssociation);
    FlblAssociateFileExtension->setWordWrap(true);
    FbtnAssociateZriExtension = new QPushButton(FgbFileAssociation);
    FbtnAssociateZriExtension->setObjectName(QStringLiteral("btnAssociateZriExtension"));
    FbtnAssociateZriExtension->setIcon(AppPictureIcon(TAppPicture::InstallationFile));
    auto *associationColumn = new QVBoxLayout(FgbFileAssociation);
    associationColumn->addWidget(FlblAssociateFileExtension);
    associationColumn->addWidget(FbtnAssociateZriExtension, 0, Qt::AlignRight);

    auto *generalColumn = new QVBoxLayout(tsGeneral);
    generalColumn->addWidget(FgbTooltips);
    generalColumn->addWidget(FgbSerialAccess);
    generalColumn->addWidget(FgbFileAssociation);
    // The stretch keeps the three group boxes packed at the top of the tab.
    generalColumn->addStretch(1);

    auto *tbSubmit = new QToolBar(this);
    tbSubmit->setObjectName(QStringLiteral("tbSubmit"));
    tbSubmit->setIconSize(QSize(32, 32));
    FtbtnOk = new QToolButton(tbSubmit);
    FtbtnOk->setObjectName(QStringLiteral("tbtnOk"));
    FtbtnOk->setIcon(ThemeIcon(QStringLiteral("dialog-ok")));
    FtbtnOk->setIconSize(QSize(32, 32));
    // The expanding spacer pushes the OK button to the right end of the toolbar.
    auto *spacer = new QWidget(tbSubmit);
    spacer->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    tbSubmit->addWidget(spacer);
    tbSubmit->addWidget(FtbtnOk);

    auto *column = new QVBoxLayout(this);
    column->addWidget(FpcTabPages, 1);
    column->addWidget(tbSubmit);

    connect(FtbtnOk, &QToolButton::clicked, this, &TFormSwOptions::Submit);
    connect(FbtnAssociateZriExtension, &QPushButton::clicked, this, &TFormSwOptions::DoAssociation);

    // The membership line is worked out when the texts load. It stays as it is while the dialog is
    // open unless CaricaLingua runs again.
    CaricaLingua();
    DataToForm();
}

void TFormSwOptions::CaricaLingua()
{
    setWindowTitle(CaricaStringa("Advanced Settings"));
    FpcTabPages->setTabText(0, CaricaStringa("General"));
    FpcTabPages->setTabText(1, CaricaStringa("Real Time"));
    FgbTooltips->setTitle(CaricaStringa("Tooltips"));
    FlblToolTipsDuration->setText(CaricaStringa("Tooltips Duration [ms]"));
    FgbSerialAccess->setTitle(CaricaStringa("Serial Ports"));
    FlblSerialAccess->setText(
        CaricaStringa("To talk to a panel over a serial port or its USB port, your user needs access to the serial devices. On Debian this means membership of the group dialout: run \"sudo adduser $USER dialout\", then log out and back in."));
    // getgroups reports the groups of the running process. A user who has just been added to the
    // group still sees the "not yet" line until they log in again.
    FlblSerialAccessState->setText(UserInDialoutGroup()
                                       ? CaricaStringa("Your user is a member of the group dialout.")
                                       : CaricaStringa("Your user is not a member of the group dialout yet."));
    FgbFileAssociation->setTitle(CaricaStringa("File Associations"));
    // The program name from the configuration follows the translated text after a space, so it is
    // never translated.
    FlblAssociateFileExtension->setText(CaricaStringa("Associate *.zri files with") + QLatin1Char(' ') +
                                        FConfig.config.Name);
    FbtnAssociateZriExtension->setText(CaricaStringa("Do Association"));
    FtbtnOk->setToolTip(CaricaStringa("OK"));
}

void TFormSwOptions::DataToForm()
{
    // The spin box shows whatever timeout the hint currently uses, clamped to the 0 to 5000 range.
    FseTooltipDuration->setValue(TBalloonHint::Instance().HideTimeout());
}

void TFormSwOptions::Submit()
{
    TBalloonHint &hint = TBalloonHint::Instance();
    // The hint receives the value first. The configuration then stores what the hint reports back,
    // as a decimal string such as "1500", so the two always agree.
    hint.SetHideTimeout(FseTooltipDuration->value());
    FConfig.config.TooltipDuration_ms = QString::number(hint.HideTimeout());
    accept();
}

void TFormSwOptions::DoAssociation()
{
    const QString question = CaricaStringa("This operation will associate the *.zri files with") +
                             QLatin1Char(' ') + FConfig.config.Name + QStringLiteral("\n\n") +
                             CaricaStringa("Are you sure you want to continue?");
    // No is the default button, and any answer other than Yes leaves without registering anything.
    if (TranslatedMessageDlg(mtConfirmation, CaricaStringa("Confirmation"), question, mbYes | mbNo, mbNo,
                             AppLanguage()) != mrYes)
        return;
    // The registration uses the executable path from the configuration, the argument -usr and the
    // icon from InstallationFileIconPath. Its boolean result alone chooses which message follows.
    const bool done = RegisterFileAssociation(QStringLiteral("zri"), QStringLiteral("Open"),
                                              FConfig.config.exeFilePath, QStringLiteral("-usr"),
                                              InstallationFileIconPath(FConfig));
    if (done)
        TranslatedMessageDlg(mtInformation, CaricaStringa("Information"), CaricaStringa("File association completed"),
                             mbOK, mbOK, AppLanguage());
    else
        TranslatedMessageDlg(mtError, CaricaStringa("Error"),
                             CaricaStringa("Unable to perform the *.zri extension association"), mbOK, mbOK,
                             AppLanguage());
}

QString TFormSwOptions::InstallationFileIconPath(const TApplicationConfiguration &config)
{
    // This is plain concatenation, so exeFolderPath must already end with a path separator.
    return config.config.exeFolderPath + QStringLiteral("resources/images/zri-file.svg");
}

bool TFormSwOptions::UserInDialoutGroup()
{
    // A system without the group gives a null entry, and the user then counts as not a member.
    const struct group *dialout = getgrnam(kDialoutGroup);
    if (!dialout)
        return false;
    // The effective primary group is checked first, because the supplementary list may leave it
    // out.
    if (getegid() == dialout->gr_gid)
        return true;
    // Called with a size of 0, getgroups only returns how many supplementary groups there are. A
    // count of zero, or an error, means not a member.
    const int count = getgroups(0, nullptr);
    if (count <= 0)
        return false;
    std::vector<gid_t> groups(static_cast<size_t>(count));
    // Only the number of entries actually filled is scanned. A failed call returns -1, so the loop
    // does not run and the result is false.
    const int got = getgroups(count, groups.data());
    for (int i = 0; i < got; ++i) {
        if (groups[static_cast<size_t>(i)] == dialout->gr_gid)
            return true;
    }
    return false;
}

} // namespace zrc
