/*
 * Lets the installer choose a firmware version for the panel model. The choices are the versions
 * the core lists for the panel's variant, kept only when the panel reports it can convert to them.
 * The current main-controller version and each candidate are shown in the same four-part form, so
 * the two compare as TVersionNumber, and a lower choice shows a warning. OK stays disabled until a
 * version is picked; pressing it stores the choice before accept(), so chosenFirmware() is
 * meaningful only after an accepted exec.
 */
#include "pages/panel/change_firmware_dialog.h"

#include "ui/app_text.h"
#include "ui/gui_shared.h"

#include "family/application_core.h"
#include "family/zr_panel.h"

#include "platform/model/mcu_firmware.h"

#include <QComboBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace zrc {

using namespace halvec;

namespace {

QString FourParts(const TVersionNumber &v)
{
    // Any part below zero prints as 0; for example Major 5, Minor 1 and negative Revision and
    // Build give 5.1.0.0.
    return QStringLiteral("%1.%2.%3.%4")
        .arg(std::max(0, v.Major()))
        .arg(std::max(0, v.Minor()))
        .arg(std::max(0, v.Revision()))
        .arg(std::max(0, v.Build()));
}

} // namespace

// The customise and title hints give a title bar without the system buttons, so the dialog closes
// through OK, Cancel, or Escape, which QDialog maps to reject.
TFrmChangeFwVer::TFrmChangeFwVer(QWidget *owner, const TlanguageMngr *lang, TZRPanel *panel)
    : QDialog(owner, Qt::Tool | Qt::WindowStaysOnTopHint | Qt::CustomizeWindowHint | Qt::WindowTitleHint),
      FLinkedPanel(panel), Flang(lang)
{
    setObjectName(QStringLiteral("FrmChangeFwVer"));
    setModal(true);
    resize(344, 158);
    TguiShared &shared = TguiShared::Instance();
    FlblCurrentFwVersion = new QLabel(this);
    FeCurrentFwVersion = new QLineEdit(this);
    FeCurrentFwVersion->setObjectName(QStringLiteral("eCurrentFwVersion"));
    FeCurrentFwVersion->setReadOnly(true);
    FlblNewFwVersion = new QLabel(this);
    FlblNewFwVersion->setObjectName(QStringLiteral("lblNewFwVersion"));
    FcbNewFwVersion = new QComboBox(this);
    FcbNewFwVersion->setObjectName(QStringLiteral("cbNewFwVersion"));
    // Only a listed version can be chosen: a typed one would become the panel's version
    // without any conversion behind it.
    FcbNewFwVersion->setEditable(false);
    FlblInfo = new QLabel(this);
    FlblInfo->setObjectName(QStringLiteral("lblInfo"));
    FlblInfo->setAlignment(Qt::AlignCenter);
    FlblInfo->setWordWrap(true);
    auto *tbSubmit = new QToolBar(this);
    tbSubmit->setObjectName(QStringLiteral("tbSubmit"));
    FtbtnOk = new QToolButton(tbSubmit);
    FtbtnOk->setObjectName(QStringLiteral("tbtnOk"));
    FtbtnOk->setIcon(shared.img32x32.Icon(0));
    FtbtnOk->setIconSize(QSize(32, 32));
    // OK starts disabled because the combo starts with no selection; cbNewFwVersionChange enables
    // it.
    FtbtnOk->setEnabled(false);
    FtbtnCancel = new QToolButton(tbSubmit);
    FtbtnCancel->setObjectName(QStringLiteral("tbtnCancel"));
    FtbtnCancel->setIcon(shared.img32x32.Icon(1));
    FtbtnCancel->setIconSize(QSize(32, 32));
    tbSubmit->addWidget(FtbtnOk);
    tbSubmit->addWidget(FtbtnCancel);

    auto *form = new QFormLayout();
    form->addRow(FlblCurrentFwVersion, FeCurrentFwVersion);
    form->addRow(FlblNewFwVersion, FcbNewFwVersion);
    auto *column = new QVBoxLayout(this);
    column->addLayout(form);
    column->addWidget(FlblInfo, 1);
    column->addWidget(tbSubmit, 0, Qt::AlignRight);

    if (panel) {
        // The current-version field stays empty when the panel has no main-controller firmware
        // record.
        if (const TMcuFirmware *main = panel->GetZRFirmware(EMcuId_Type::mfMAIN_CTRL))
            FeCurrentFwVersion->setText(FourParts(main->Version()));
        if (const TZRCCore *core = TZRCCore::Instance()) {
            for (const QString &text : core->CreateManageablePanelVersionsList(panel->PanelVariant())) {
                const TVersionNumber version(text);
                // Versions the panel cannot convert to are never offered.
                if (panel->CanConvertToFwVersion(version))
                    FcbNewFwVersion->addItem(FourParts(version));
            }
        }
    }
    // With no preselection the placeholder shows and OK stays disabled until the user picks a
    // version.
    FcbNewFwVersion->setCurrentIndex(-1);
    CaricaLingua();

    // These are connected after the list is filled and the index reset, so building the list runs
    // no change handling.
    connect(FcbNewFwVersion, &QComboBox::currentIndexChanged, this, [this](int) { cbNewFwVersionChange(); });
    connect(FtbtnOk, &QToolButton::clicked, this, &TFrmChangeFwVer::tbtnOkClick);
    connect(FtbtnCancel, &QToolButton::clicked, this, &QDialog::reject);
}

void TFrmChangeFwVer::CaricaLingua()
{
    // Without a language manager the title and labels stay empty.
    if (!Flang)
        return;
    setWindowTitle(CaricaStringa("Define Panel Version"));
    FlblCurrentFwVersion->setText(CaricaStringa("Current Firmware Version"));
    FlblNewFwVersion->setText(CaricaStringa("New Firmware Version"));
    FcbNewFwVersion->setPlaceholderText(CaricaStringa("Select"));
    FlblInfo->clear();
}

void TFrmChangeFwVer::cbNewFwVersionChange()
{
    const int selected = FcbNewFwVersion->currentIndex();
    FtbtnOk->setEnabled(selected >= 0);
    if (selected < 0) {
        FlblInfo->clear();
        return;
    }
    const TVersionNumber chosen(FcbNewFwVersion->itemText(selected));
    const TVersionNumber current(FeCurrentFwVersion->text());
    if (chosen.compareTo(current) < 0)
        FlblInfo->setText(CaricaStringa("Warning") + QStringLiteral("!\n") +
                          CaricaStringa("Selecting a lower firmware version could remove unmanaged items from the existing configuration"));
    else
        FlblInfo->clear();
}

void TFrmChangeFwVer::tbtnOkClick()
{
    const int selected = FcbNewFwVersion->currentIndex();
    if (selected < 0)
        return;
    // The choice is parsed again from the listed text, so it holds the four-part form that was
    // shown.
    FchosenFirmware = std::make_unique<TVersionNumber>(FcbNewFwVersion->itemText(selected));
    accept();
}

} // namespace zrc
