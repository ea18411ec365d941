/*
 * Builds the widgets of the loop-device editor, links it to one or more loop devices and passes
 * loading, saving, language and visibility to a manager. The constructor creates the tone player,
 * the General box and a tab control; BuildOptions fills the first tab with the option groups, and
 * every other tab gets an empty layout with no margins. LinkLoopDevice takes the logic loop and
 * panel from the first device it links. It creates and attaches the manager only for the three
 * panel types it lists. Without a manager, CaricaLingua, DataToForm, FormToData and
 * ComputeVisibility do nothing. The destructor stops the sound and deletes the sound rows, then
 * detaches the manager before releasing it.
 */
#include "pages/loop/loop_device_editor.h"

#include "pages/loop/editor_controls.h"
#include "pages/loop/input_channel_editor.h"
#include "pages/loop/loop_page.h"
#include "pages/editors/output_channel_editor.h"
#include "pages/editors/sounder_event_editor.h"
#include "pages/editors/tone_player.h"

#include "ui/app_icons.h"
#include "ui/gui_shared.h"
#include "ui/spin_edit.h"

#include "family/application_core.h"
#include "family/devices/zr_loop_device.h"
#include "family/zr_logic_loop.h"
#include "family/zr_panel.h"

#include "platform/program_error.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QRadioButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QVBoxLayout>

#include <functional>

namespace zrc {

namespace {

// Creates a combo box owned by parent, with an object name equal to the member it is stored in.
QComboBox *Combo(QWidget *parent, const char *name)
{
    auto *combo = new QComboBox(parent);
    combo->setObjectName(QString::fromLatin1(name));
    return combo;
}

// Every check box in this editor is made here, so each one is passed to MakeMixable.
QCheckBox *Check(QWidget *parent, const char *name, const char *caption)
{
    auto *box = new QCheckBox(QString::fromLatin1(caption), parent);
    box->setObjectName(QString::fromLatin1(name));
    MakeMixable(box);
    return box;
}

QGroupBox *Group(QWidget *parent, const char *name, const char *caption)
{
    auto *group = new QGroupBox(QString::fromLatin1(caption), parent);
    group->setObjectName(QString::fromLatin1(name));
    return group;
}

// Unlike the other helpers, labels get no object name.
QLabel *Label(QWidget *parent, const char *caption)
{
    return new QLabel(QString::fromLatin1(caption), parent);
}

} // namespace

TFrameLoopDevice::TFrameLoopDevice(QWidget *parent) : TFrameSelectedObject(parent)
{
    setObjectName(QStringLiteral("FrameLoopDevice"));
    const TZRCCore *core = TZRCCore::Instance();
    // The tone player takes the program folder from the application core, or an empty path when no
    // core instance exists.
    AudioPlayer = new TTonePlayer(core ? core->AppData().config.exeFolderPath : QString(), this);
    // Only the General box and the tabs are built here; BuildGeneral calls BuildOptions for the
    // options page.
    BuildGeneral();
}

TFrameLoopDevice::~TFrameLoopDevice()
{
    // The sound is stopped before the rows and events it could refer to are removed.
    if (AudioPlayer)
        AudioPlayer->Stop();
    // The sound rows go before the events they point at.
    for (TFrameSounderEvent *row : SounderBeaconEventsFrames)
        delete row;
    SounderBeaconEventsFrames.clear();
    LinkedSounderBeaconEvents.clear();
    // Handlers are detached while the widgets still exist, then the manager is destroyed before
    // the panel and loop pointers are cleared.
    if (FTheManager)
        FTheManager->DetachHandlers();
    FTheManager.reset();
    FTheLogicLoop = nullptr;
    FThePanel = nullptr;
}

void TFrameLoopDevice::BuildGeneral()
{
    // This column, on the body panel, holds the General box, the tab control and a trailing
    // stretch.
    auto *column = new QVBoxLayout(pnlSelObjBody());
    column->setContentsMargins(2, 2, 2, 2);
    column->setSpacing(3);

    gbGeneral = Group(pnlSelObjBody(), "gbGeneral", "General");
    pbxSmallDeviceImage = new TEditorPaintBox(gbGeneral);
    pbxSmallDeviceImage->setObjectName(QStringLiteral("pbxSmallDeviceImage"));
    pbxSmallDeviceImage->setFixedSize(48, 50);
    lblName = Label(gbGeneral, "Label");
    eName = new QLineEdit(gbGeneral);
    eName->setObjectName(QStringLiteral("eName"));
    // Device names are limited to 20 characters.
    eName->setMaxLength(20);
    TLcdKeyFilter::Install(eName);
    chkEnabled = Check(gbGeneral, "chkEnabled", "Enabled");
    lblAddress = Label(gbGeneral, "Address");
    cmbAddress = Combo(gbGeneral, "cmbAddress");
    cmbAddress->setMaxVisibleItems(20);
    auto *general = new QGridLayout(gbGeneral);
    // The picture spans rows 0 and 1 in column 0. The name edit spans columns 2 to 4, and the
    // address label is right-aligned in column 3. Only column 2 stretches.
    general->addWidget(pbxSmallDeviceImage, 0, 0, 2, 1);
    general->addWidget(lblName, 0, 1);
    general->addWidget(eName, 0, 2, 1, 3);
    general->addWidget(chkEnabled, 1, 1);
    general->addWidget(lblAddress, 1, 3, Qt::AlignRight);
    general->addWidget(cmbAddress, 1, 4);
    general->setColumnStretch(2, 1);
    column->addWidget(gbGeneral);

    pcDevProg = new QTabWidget(pnlSelObjBody());
    pcDevProg->setObjectName(QStringLiteral("pcDevProg"));
    pcDevProg->setIconSize(QSize(20, 20));
    pcDevProg->setUsesScrollButtons(true);
    const TguiShared &shared = TguiShared::Instance();
    // Each entry in names serves as both the object name and the caption of a tab. Each entry in
    // images, matched by position, is an index into the 20 x 20 image list.
    const char *names[kTabCount] = {"TabDevOptions", "In1", "In2", "In3", "In4", "Out1",
                                    "Out2",          "Out3", "Out4", "Base", "RemoteLed"};
    const int images[kTabCount] = {23, 20, 20, 20, 20, 19, 19, 19, 19, 78, 45};
    for (int t = 0; t < kTabCount; ++t) {
        tabs[t] = new QWidget(pcDevProg);
        tabs[t]->setObjectName(QString::fromLatin1(names[t]));
        pcDevProg->addTab(tabs[t], shared.img20x20.Icon(images[t]), QString::fromLatin1(names[t]));
        // A widget can hold only one layout, and BuildOptions installs its own layout on the first
        // page. So only the later tabs get a layout with no margins here.
        if (t > 0) {
            auto *holder = new QVBoxLayout(tabs[t]);
            holder->setContentsMargins(0, 0, 0, 0);
        }
    }
    BuildOptions(tabs[tabOptions]);
    column->addWidget(pcDevProg);
    column->addStretch(1);
}

void TFrameLoopDevice::BuildOptions(QWidget *page)
{
    auto *stack = new QVBoxLayout(page);
    stack->setContentsMargins(2, 2, 2, 2);
    stack->setSpacing(3);

    gbStandard = Group(page, "gbStandard", "Standard");
    chkBlinkingLed = Check(gbStandard, "chkBlinkingLed", "Led blinking");
    chkExtPowre = Check(gbStandard, "chkExtPowre", "External power");
    lblZone = Label(gbStandard, "Assigned Zone");
    cmbZone = Combo(gbStandard, "cmbZone");
    lblSubtype = Label(gbStandard, "Subtype");
    cmbSubtype = Combo(gbStandard, "cmbSubtype");
    chkSetAsNacFire = Check(gbStandard, "chkSetAsNacFire", "Set As");
    chkUsePanelSettings = Check(gbStandard, "chkUsePanelSettings", "As General Options");
    auto *standard = new QGridLayout(gbStandard);
    standard->addWidget(chkBlinkingLed, 0, 0);
    standard->addWidget(chkExtPowre, 0, 1);
    standard->addWidget(lblZone, 1, 0);
    standard->addWidget(cmbZone, 1, 1);
    standard->addWidget(lblSubtype, 2, 0);
    standard->addWidget(cmbSubtype, 2, 1);
    standard->addWidget(chkSetAsNacFire, 3, 0);
    standard->addWidget(chkUsePanelSettings, 3, 1);
    stack->addWidget(gbStandard);

    gbTSM = Group(page, "gbTSM", "Door control");
    cmbInputFunction = Combo(gbTSM, "cmbInputFunction");
    chkLoopMonitoring = Check(gbTSM, "chkLoopMonitoring", "Loop Voltage test");
    lblDoorMonitoringEvent = Label(gbTSM, "Monitor event");
    cmbDoorMonitoringEvent = Combo(gbTSM, "cmbDoorMonitoringEvent");
    lblDoorMonitoringTime = Label(gbTSM, "Time [s]");
    seDoorMonitoringTime = new THspinEdit(gbTSM);
    seDoorMonitoringTime->setObjectName(QStringLiteral("seDoorMonitoringTime"));
    // The door monitoring time ranges from 15 to 250 s in steps of 1 and starts at 30.
    seDoorMonitoringTime->SetMinValue(15);
    seDoorMonitoringTime->SetMaxValue(250);
    seDoorMonitoringTime->SetIncrement(1);
    seDoorMonitoringTime->SetFormat(QStringLiteral("##0"));
    seDoorMonitoringTime->SetValue(30);
    seDoorMonitoringTime->setFixedWidth(THspinEdit::kDesignWidth + 20);
    lblTolerance = new QLabel(QStringLiteral("+0s\u00F715s"), gbTSM);
    lblTolerance->setObjectName(QStringLiteral("lblTolerance"));
    auto *door = new QGridLayout(gbTSM);
    door->addWidget(cmbInputFunction, 0, 0, 1, 2);
    door->addWidget(chkLoopMonitoring, 0, 2);
    door->addWidget(lblDoorMonitoringEvent, 1, 0);
    door->addWidget(cmbDoorMonitoringEvent, 1, 1, 1, 2);
    door->addWidget(lblDoorMonitoringTime, 2, 0);
    door->addWidget(seDoorMonitoringTime, 2, 1);
    door->addWidget(lblTolerance, 2, 2);
    door->setColumnStretch(1, 1);
    stack->addWidget(gbTSM);

    gbDDM = Group(page, "gbDDM", "DDM Module");
    pnlDDMOpts = new QWidget(gbDDM);
    pnlDDMOpts->setObjectName(QStringLiteral("pnlDDMOpts"));
    lblConnectedDeviceType = Label(pnlDDMOpts, "Connected device type");
    cmbConnectedDeviceType = Combo(pnlDDMOpts, "cmbConnectedDeviceType");
    lblThresholdSet = Label(pnlDDMOpts, "Set");
    cmbThresholdsSet = Combo(pnlDDMOpts, "cmbThresholdsSet");
    lblThresholds = Label(pnlDDMOpts, "Thresholds");
    gridThresholds = new QTableWidget(pnlDDMOpts);
    gridThresholds->setObjectName(QStringLiteral("gridThresholds"));
    // The threshold grid is read-only and disabled, 5 x 5, with both headers hidden. Its fixed
    // height is 5 rows of 18 px plus 4, that is 94 px, so every row shows without scrolling.
    gridThresholds->setEnabled(false);
    gridThresholds->setEditTriggers(QAbstractItemView::NoEditTriggers);
    gridThresholds->horizontalHeader()->setVisible(false);
    gridThresholds->verticalHeader()->setVisible(false);
    gridThresholds->verticalHeader()->setDefaultSectionSize(18);
    gridThresholds->setColumnCount(5);
    gridThresholds->setRowCount(5);
    gridThresholds->setFixedHeight(5 * 18 + 4);
    gbDDMInhibit = Group(pnlDDMOpts, "gbDDMInhibit", "Inhibitions");
    chkInhibitCh1 = Check(gbDDMInhibit, "chkInhibitCh1", "Input1");
    chkInhibitCh2 = Check(gbDDMInhibit, "chkInhibitCh2", "Input2");
    auto *inhibit = new QHBoxLayout(gbDDMInhibit);
    inhibit->addWidget(chkInhibitCh1);
    inhibit->addWidget(chkInhibitCh2);
    // The selective options form a sub-panel inside the DDM options, in the grid's last row, so
    // they can be shown or hidden as a block.
    pnlDDMSelectiveOptions = new QWidget(pnlDDMOpts);
    pnlDDMSelectiveOptions->setObjectName(QStringLiteral("pnlDDMSelectiveOptions"));
    gbDDMAlarmVerification = Group(pnlDDMSelectiveOptions, "gbDDMAlarmVerification", "Alarm verification");
    chkAlarmVerification = Check(gbDDMAlarmVerification, "chkAlarmVerification", "Alarm verification");
    lblResetPeriod = Label(gbDDMAlarmVerification, "_ResetPeriod [s]");
    cmbResetPeriod = Combo(gbDDMAlarmVerification, "cmbResetPeriod");
    auto *verification = new QHBoxLayout(gbDDMAlarmVerification);
    verification->addWidget(chkAlarmVerification);
    verification->addWidget(lblResetPeriod);
    verification->addWidget(cmbResetPeriod);
    auto *selective = new QVBoxLayout(pnlDDMSelectiveOptions);
    selective->setContentsMargins(0, 0, 0, 0);
    selective->addWidget(gbDDMAlarmVerification);
    // All DDM rows span both columns except the device type and threshold set rows, which have a
    // label in column 0 and a combo in column 1.
    auto *ddmOptions = new QGridLayout(pnlDDMOpts);
    ddmOptions->setContentsMargins(0, 0, 0, 0);
    ddmOptions->addWidget(lblConnectedDeviceType, 0, 0);
    ddmOptions->addWidget(cmbConnectedDeviceType, 0, 1);
    ddmOptions->addWidget(lblThresholdSet, 1, 0);
    ddmOptions->addWidget(cmbThresholdsSet, 1, 1);
    ddmOptions->addWidget(lblThresholds, 2, 0, 1, 2);
    ddmOptions->addWidget(gridThresholds, 3, 0, 1, 2);
    ddmOptions->addWidget(gbDDMInhibit, 4, 0, 1, 2);
    ddmOptions->addWidget(pnlDDMSelectiveOptions, 5, 0, 1, 2);
    auto *ddm = new QVBoxLayout(gbDDM);
    ddm->addWidget(pnlDDMOpts);
    stack->addWidget(gbDDM);

    gbBase = Group(page, "gbBase", "Base");
    cmbBase = Combo(gbBase, "cmbBase");
    pbxBase = new TEditorPaintBox(gbBase);
    pbxBase->setObjectName(QStringLiteral("pbxBase"));
    pbxBase->setFixedSize(170, 92);
    auto *base = new QHBoxLayout(gbBase);
    base->addWidget(cmbBase, 0, Qt::AlignTop);
    base->addWidget(pbxBase);
    stack->addWidget(gbBase);

    gbProcessing = Group(page, "gbProcessing", "Processing for Warning/Delay to Alarm");
    chkUseZoneSettings = Check(gbProcessing, "chkUseZoneSettings", "Use Zone Settings");
    chkWarning = Check(gbProcessing, "chkWarning", "Warning");
    chkPrealarm = Check(gbProcessing, "chkPrealarm", "Delay to Alarm");
    auto *processing = new QHBoxLayout(gbProcessing);
    processing->addWidget(chkUseZoneSettings);
    processing->addWidget(chkWarning);
    processing->addWidget(chkPrealarm);
    stack->addWidget(gbProcessing);

    gbOppoIf = Group(page, "gbOppoIf", "Oppo interface");
    chkActUnitKeySafe = Check(gbOppoIf, "chkActUnitKeySafe", "Key Safe");
    auto *oppo = new QHBoxLayout(gbOppoIf);
    oppo->addWidget(chkActUnitKeySafe);
    stack->addWidget(gbOppoIf);

    // The detection groups: a label column under the pictures of the technologies, then a day
    // and a night column under the sun and the moon.
    auto picture = [](QWidget *parent, const QString &name, const char *icon) {
        auto *label = new QLabel(parent);
        label->setObjectName(name);
        label->setPixmap(RenderSvgPixmap(QStringLiteral(":/images/icons/") + QLatin1String(icon) + QStringLiteral(".svg"),
                                         QSize(24, 24)));
        label->setAlignment(Qt::AlignCenter);
        return label;
    };
    // Builds a titled group and its grid. Row 0 holds the technology pictures in column 0 and the
    // day and night headings in columns 1 and 2, and the headings are also collected in
    // dayNightHeadings. Callers add their rows from 1 down. The group and grid are returned so the
    // caller can store the group and fill the grid.
    auto detection = [this, page, stack, picture](const char *name, const char *caption, const char *suffix,
                                                  std::initializer_list<std::pair<const char *, const char *>> kinds) {
        QGroupBox *group = Group(page, name, caption);
        auto *grid = new QGridLayout(group);
        auto *technologies = new QHBoxLayout;
        for (const auto &[pictureName, icon] : kinds)
            technologies->addWidget(picture(group, QString::fromLatin1(pictureName), icon));
        grid->addLayout(technologies, 0, 0, Qt::AlignLeft);
        // The suffix names the headings; for example, "Heat" gives imgDayModeHeat and
        // imgNightModeHeat.
        QLabel *day = picture(group, QStringLiteral("imgDayMode") + QLatin1String(suffix), "zrc-day");
        QLabel *night = picture(group, QStringLiteral("imgNightMode") + QLatin1String(suffix), "zrc-night");
        grid->addWidget(day, 0, 1);
        grid->addWidget(night, 0, 2);
        dayNightHeadings.push_back(day);
        dayNightHeadings.push_back(night);
        stack->addWidget(group);
        return std::make_pair(group, grid);
    };
    auto [heat, heatGrid] = detection("gbHeat", "Heat Detection", "Heat", {{"imgHeat", "zrc-heat"}});
    gbHeat = heat;
    lblHeatAlg = Label(gbHeat, "Algorithm");
    cmbHeatDayAlg = Combo(gbHeat, "cmbHeatDayAlg");
    cmbHeatNightAlg = Combo(gbHeat, "cmbHeatNightAlg");
    heatGrid->addWidget(lblHeatAlg, 1, 0);
    heatGrid->addWidget(cmbHeatDayAlg, 1, 1);
    heatGrid->addWidget(cmbHeatNightAlg, 1, 2);

    auto [smoke, smokeGrid] = detection("gbSmoke", "Smoke Detection", "Smoke", {{"imgSmk", "zrc-smoke"}});
    gbSmoke = smoke;
    chkDriftCompensation = Check(gbSmoke, "chkDriftCompensation", "Drift compensation");
    lblSmkAlg = Label(gbSmoke, "Algorithm");
    cmbSmkDayAlg = Combo(gbSmoke, "cmbSmkDayAlg");
    cmbSmkNightAlg = Combo(gbSmoke, "cmbSmkNightAlg");
    lblSmkSens = Label(gbSmoke, "Sensitivity");
    cmbSmkSensDay = Combo(gbSmoke, "cmbSmkSensDay");
    cmbSmkSensNight = Combo(gbSmoke, "cmbSmkSensNight");
    smokeGrid->addWidget(lblSmkAlg, 1, 0);
    smokeGrid->addWidget(cmbSmkDayAlg, 1, 1);
    smokeGrid->addWidget(cmbSmkNightAlg, 1, 2);
    smokeGrid->addWidget(lblSmkSens, 2, 0);
    smokeGrid->addWidget(cmbSmkSensDay, 2, 1);
    smokeGrid->addWidget(cmbSmkSensNight, 2, 2);
    // Drift compensation gets its own row, spanning all three columns under the algorithm and
    // sensitivity rows.
    smokeGrid->addWidget(chkDriftCompensation, 3, 0, 1, 3);

    auto [co, coGrid] = detection("gbCarbonMonoxide", "Carbon Monoxide Detection", "Co", {{"imgCo", "zrc-co"}});
    gbCarbonMonoxide = co;
    lblCoAlg = Label(gbCarbonMonoxide, "Algorithm");
    cmbCoDayAlg = Combo(gbCarbonMonoxide, "cmbCoDayAlg");
    cmbCoNightAlg = Combo(gbCarbonMonoxide, "cmbCoNightAlg");
    lblCoSens = Label(gbCarbonMonoxide, "Sensitivity");
    cmbCoSensDay = Combo(gbCarbonMonoxide, "cmbCoSensDay");
    cmbCoSensNight = Combo(gbCarbonMonoxide, "cmbCoSensNight");
    coGrid->addWidget(lblCoAlg, 1, 0);
    coGrid->addWidget(cmbCoDayAlg, 1, 1);
    coGrid->addWidget(cmbCoNightAlg, 1, 2);
    coGrid->addWidget(lblCoSens, 2, 0);
    coGrid->addWidget(cmbCoSensDay, 2, 1);
    coGrid->addWidget(cmbCoSensNight, 2, 2);

    // This group shows three technology pictures side by side in row 0, using the smoke, heat and
    // CO icons.
    auto [kaldo, kaldoGrid] = detection("gbKaldo", "Triple Technology Detection", "Kaldo",
                                         {{"ImgKaldo1", "zrc-smoke"}, {"ImgKaldo2", "zrc-heat"}, {"ImgKaldo3", "zrc-co"}});
    gbKaldo = kaldo;
    lblKaldoAlg = Label(gbKaldo, "Algorithm");
    cmbKaldoDayAlg = Combo(gbKaldo, "cmbKaldoDayAlg");
    cmbKaldoNightAlg = Combo(gbKaldo, "cmbKaldoNightAlg");
    kaldoGrid->addWidget(lblKaldoAlg, 1, 0);
    kaldoGrid->addWidget(cmbKaldoDayAlg, 1, 1);
    kaldoGrid->addWidget(cmbKaldoNightAlg, 1, 2);
    // Only the night-column combos get a Tag property, set to 1; the day combos are given none
    // here.
    for (QComboBox *night : {cmbHeatNightAlg, cmbSmkNightAlg, cmbCoNightAlg, cmbKaldoNightAlg, cmbSmkSensNight,
                             cmbCoSensNight})
        night->setProperty("Tag", 1);

    gbBeaconMode = Group(page, "gbBeaconMode", "Beacon mode");
    rdbBlinking = new QRadioButton(QStringLiteral("Blinking"), gbBeaconMode);
    rdbBlinking->setObjectName(QStringLiteral("rdbBlinking"));
    rdbSteady_on = new QRadioButton(QStringLiteral("Steady ON"), gbBeaconMode);
    rdbSteady_on->setObjectName(QStringLiteral("rdbSteady_on"));
    // Steady ON starts checked, so one of the two beacon modes is always selected.
    rdbSteady_on->setChecked(true);
    auto *beacon = new QHBoxLayout(gbBeaconMode);
    beacon->addWidget(rdbBlinking);
    beacon->addWidget(rdbSteady_on);
    stack->addWidget(gbBeaconMode);

    gbSounder = Group(page, "gbSounder", "Sounder options");
    pnlSounderHeader = new QWidget(gbSounder);
    pnlSounderHeader->setObjectName(QStringLiteral("pnlSounderHeader"));
    lblSounder = Label(pnlSounderHeader, "Sounder");
    lblTone = Label(pnlSounderHeader, "Tone");
    lblVolume = Label(pnlSounderHeader, "Volume");
    lblBeacon = Label(pnlSounderHeader, "Beacon");
    auto *header = new QHBoxLayout(pnlSounderHeader);
    header->setContentsMargins(0, 0, 0, 0);
    // The header columns stretch in the ratio 2:3:1:1 for sounder, tone, volume and beacon.
    header->addWidget(lblSounder, 2);
    header->addWidget(lblTone, 3);
    header->addWidget(lblVolume, 1);
    header->addWidget(lblBeacon, 1);
    // A sunken horizontal line separates the header from the rows of sounder events.
    auto *bevel = new QFrame(gbSounder);
    bevel->setFrameShape(QFrame::HLine);
    bevel->setFrameShadow(QFrame::Sunken);
    Bevel1 = bevel;
    pnlSounderBeaconEvents = new QWidget(gbSounder);
    pnlSounderBeaconEvents->setObjectName(QStringLiteral("pnlSounderBeaconEvents"));
    auto *events = new QVBoxLayout(pnlSounderBeaconEvents);
    events->setContentsMargins(0, 0, 0, 0);
    events->setSpacing(3);
    auto *sounder = new QVBoxLayout(gbSounder);
    // The sound rows need their whole width in the side panel.
    sounder->setContentsMargins(2, 2, 2, 2);
    sounder->addWidget(pnlSounderHeader);
    sounder->addWidget(Bevel1);
    sounder->addWidget(pnlSounderBeaconEvents);
    stack->addWidget(gbSounder);
    stack->addStretch(1);
}

void TFrameLoopDevice::LinkLoopDevice(TZRLoopDevice *device)
{
    // A null device throws before any state changes.
    if (!device)
        throw halvec::EProgramError(QStringLiteral("TFrameLoopDevice.LinkLoopDevice device passed is nil"));
    // The loop and panel are read only when nothing is linked yet, so later links never change
    // them. dynamic_cast leaves either pointer null when the parent or the panel is of another
    // type.
    if (linkedObjectsList().empty()) {
        FTheLogicLoop = dynamic_cast<TZRLogicLoop *>(device->Parent());
        FThePanel = dynamic_cast<TZRPanel *>(device->GetPanel());
    }
    // The device is already in the linked list when the manager is created and attached.
    LinkObject(device);
    // The manager is created once, on the first link whose panel is of one of these three types.
    // If the panel is null or of another type, no manager exists.
    if (!FTheManager && FThePanel &&
        (FThePanel->PanelType() == halvec::Epanel_Type::ptZR652 ||
         FThePanel->PanelType() == halvec::Epanel_Type::ptZR674 ||
         FThePanel->PanelType() == halvec::Epanel_Type::ptZR687)) {
        FTheManager = std::make_unique<TFrameLoopDeviceManagerZR652>(this);
        FTheManager->AttachHandlers();
    }
}

TZRLoopDevice *TFrameLoopDevice::linkedDevice(int idx) const
{
    // Returns null for an index out of range and, through dynamic_cast, for a linked object that
    // isn't a loop device.
    if (idx < 0 || idx >= linkedDevicesCount())
        return nullptr;
    return dynamic_cast<TZRLoopDevice *>(linkedObjectsList()[static_cast<size_t>(idx)]);
}

int TFrameLoopDevice::linkedDevicesCount() const
{
    // This counts every linked object, whether or not it is a loop device.
    return static_cast<int>(linkedObjectsList().size());
}

std::vector<TZRLoopDevice *> TFrameLoopDevice::linkedDevices() const
{
    std::vector<TZRLoopDevice *> devices;
    // Entries that aren't loop devices are skipped, so the result can be shorter than
    // linkedDevicesCount.
    for (int i = 0; i < linkedDevicesCount(); ++i)
        if (TZRLoopDevice *device = linkedDevice(i))
            devices.push_back(device);
    return devices;
}

TFrameLoopPage *TFrameLoopDevice::LoopPage() const
{
    // Returns null when the parent frame isn't a loop page.
    return qobject_cast<TFrameLoopPage *>(ParentFrame());
}

void TFrameLoopDevice::CaricaLingua()
{
    // This method and the three after it do nothing when no manager was created for the panel.
    if (FTheManager)
        FTheManager->CaricaLingua();
}

void TFrameLoopDevice::DataToForm()
{
    if (FTheManager)
        FTheManager->DataToForm();
}

void TFrameLoopDevice::FormToData()
{
    if (FTheManager)
        FTheManager->FormToData();
}

void TFrameLoopDevice::ComputeVisibility()
{
    if (FTheManager)
        FTheManager->ComputeVisibility();
}

void TFrameLoopDevice::FrameHide()
{
    // Hiding the frame stops any tone that is still playing.
    if (AudioPlayer)
        AudioPlayer->Stop();
}

} // namespace zrc
