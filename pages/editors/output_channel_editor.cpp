/*
 * Builds the controls of the output-channel editor and hands every lifecycle call on to its
 * manager. The constructor fills the body panel of the base frame with one column of group boxes,
 * keeps each control it makes in the SControls member C, and names most of them after the row,
 * column or point they stand for. Linking forwards to the base list, takes the panel from the
 * first channel and creates the manager at most once; until then CaricaLingua, DataToForm,
 * FormToData and ComputeVisibility do nothing. The destructor detaches the manager's handlers
 * while the controls still exist.
 */
#include "pages/editors/output_channel_editor.h"

#include "pages/editors/output_channel_manager.h"

#include "ui/spin_edit.h"

#include "family/zr_out_channel.h"
#include "family/zr_panel.h"

#include "platform/program_error.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

namespace zrc {

namespace {

// Width of the loop and address spin edits and of their two column titles, so each title sits
// straight over its column.
constexpr int kSpinWidth = 90;

// Creates a group parented to the body and appends it to the column, so the groups appear top to
// bottom in the order they are made.
QGroupBox *NewGroup(QWidget *parent, QVBoxLayout *column)
{
    auto *group = new QGroupBox(parent);
    column->addWidget(group);
    return group;
}

} // namespace

TFrameCanaleUscita::TFrameCanaleUscita(QWidget *parent) : TFrameSelectedObject(parent)
{
    setObjectName(QStringLiteral("TFrameCanaleUscita"));
    // Every group goes into the body the base frame provides; the column layout set on it owns the
    // margins and spacing between groups.
    QWidget *body = pnlSelObjBody();
    auto *column = new QVBoxLayout(body);
    column->setContentsMargins(3, 3, 3, 3);
    column->setSpacing(3);

    // General: enabling and name.
    C.gbGeneral = NewGroup(body, column);
    C.gbGeneral->setObjectName(QStringLiteral("gbGeneral"));
    {
        auto *row = new QHBoxLayout(C.gbGeneral);
        C.chkEnabled = new QCheckBox(C.gbGeneral);
        C.chkEnabled->setObjectName(QStringLiteral("chkEnabled"));
        C.lblName = new QLabel(C.gbGeneral);
        C.eName = new QLineEdit(C.gbGeneral);
        C.eName->setObjectName(QStringLiteral("eName"));
        // The edit stops accepting characters beyond kNameMaxLength as the name is typed.
        C.eName->setMaxLength(kNameMaxLength);
        row->addWidget(C.chkEnabled);
        row->addSpacing(12);
        row->addWidget(C.lblName);
        row->addWidget(C.eName, 1);
    }

    // Zones: two by two.
    C.gbZones = NewGroup(body, column);
    C.gbZones->setObjectName(QStringLiteral("gbZones"));
    {
        auto *grid = new QGridLayout(C.gbZones);
        // Combo i goes to grid row i / 2 and column (i % 2) * 2 + 1, with its label one column to
        // the left: i = 2 lands at row 1 with label column 0 and combo column 1, i = 3 at row 1
        // with columns 2 and 3. The labels read 1: to 4:.
        for (int i = 0; i < kZoneCombos; ++i) {
            C.lblZone[i] = new QLabel(QString::number(i + 1) + QLatin1Char(':'), C.gbZones);
            C.cmbZone[i] = new QComboBox(C.gbZones);
            C.cmbZone[i]->setObjectName(QStringLiteral("cmbZone%1").arg(i + 1));
            C.cmbZone[i]->setMinimumContentsLength(16);
            C.cmbZone[i]->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
            grid->addWidget(C.lblZone[i], i / 2, (i % 2) * 2);
            grid->addWidget(C.cmbZone[i], i / 2, (i % 2) * 2 + 1);
        }
        // Only the combo columns 1 and 3 stretch, so the labels keep their natural width and the
        // combos share the spare room.
        grid->setColumnStretch(1, 1);
        grid->setColumnStretch(3, 1);
    }

    // Trigger points: a row of labels, then one row per point.
    C.gbTriggerPoints = NewGroup(body, column);
    C.gbTriggerPoints->setObjectName(QStringLiteral("gbTriggerPoints"));
    {
        auto *tpColumn = new QVBoxLayout(C.gbTriggerPoints);
        tpColumn->setSpacing(2);
        C.pnlTpLabels = new QWidget(C.gbTriggerPoints);
        auto *labels = new QHBoxLayout(C.pnlTpLabels);
        labels->setContentsMargins(0, 0, 0, 0);
        C.lblTpLoop = new QLabel(C.pnlTpLabels);
        C.lblTpAddress = new QLabel(C.pnlTpLabels);
        C.lblTpChannel = new QLabel(C.pnlTpLabels);
        C.lblTpDevice = new QLabel(C.pnlTpLabels);
        // The titles take the widths of the widgets beneath them, kSpinWidth for loop and address
        // and 110 for the channel combo; the spacings before and after the channel title stand
        // over each row's number label and picture box.
        C.lblTpLoop->setFixedWidth(kSpinWidth);
        C.lblTpAddress->setFixedWidth(kSpinWidth);
        C.lblTpChannel->setFixedWidth(110);
        labels->addSpacing(20);
        labels->addWidget(C.lblTpLoop);
        labels->addWidget(C.lblTpAddress);
        labels->addWidget(C.lblTpChannel);
        labels->addSpacing(24);
        labels->addWidget(C.lblTpDevice, 1);
        tpColumn->addWidget(C.pnlTpLabels);
        // One panel per trigger point, so the manager can hide a row a channel does not have by
        // hiding the whole panel.
        for (int i = 0; i < kTriggerPoints; ++i) {
            auto *panel = new QWidget(C.gbTriggerPoints);
            panel->setObjectName(QStringLiteral("pnlTriggerPoint%1").arg(i + 1));
            C.pnlTriggerPoint[i] = panel;
            auto *row = new QHBoxLayout(panel);
            row->setContentsMargins(0, 0, 0, 0);
            auto *number = new QLabel(QString::number(i + 1) + QLatin1Char(':'), panel);
            number->setFixedWidth(16);
            C.seTpPloop[i] = new THspinEdit(panel);
            C.seTpPloop[i]->setObjectName(QStringLiteral("seTpPloop%1").arg(i + 1));
            // The Tag property carries the point number counted from 1, the same number the row
            // label and the object name show.
            C.seTpPloop[i]->setProperty("Tag", i + 1);
            C.seTpPloop[i]->setFixedWidth(kSpinWidth);
            C.seTpAddr[i] = new THspinEdit(panel);
            C.seTpAddr[i]->setObjectName(QStringLiteral("seTpAddr%1").arg(i + 1));
            C.seTpAddr[i]->setProperty("Tag", i + 1);
            C.seTpAddr[i]->setFixedWidth(kSpinWidth);
            C.cmbTpChannel[i] = new QComboBox(panel);
            C.cmbTpChannel[i]->setObjectName(QStringLiteral("cmbTpChannel%1").arg(i + 1));
            C.cmbTpChannel[i]->setFixedWidth(110);
            // A fixed 20 by 20 label whose picture the manager sets to a warning mark or to the
            // image of the device found at the point.
            C.pbxTP[i] = new QLabel(panel);
            C.pbxTP[i]->setObjectName(QStringLiteral("pbxTP%1").arg(i + 1));
            C.pbxTP[i]->setFixedSize(20, 20);
            C.lblTpDeviceOf[i] = new QLabel(panel);
            C.lblTpDeviceOf[i]->setObjectName(QStringLiteral("lblTp%1Device").arg(i + 1));
            row->addWidget(number);
            row->addWidget(C.seTpPloop[i]);
            row->addWidget(C.seTpAddr[i]);
            row->addWidget(C.cmbTpChannel[i]);
            row->addWidget(C.pbxTP[i]);
            row->addWidget(C.lblTpDeviceOf[i], 1);
            tpColumn->addWidget(panel);
        }
    }

    // Options: the activation matrix, the flags, the linked delay and the pulse options.
    C.gbOptions = NewGroup(body, column);
    C.gbOptions->setObjectName(QStringLiteral("gbOptions"));
    {
        auto *optColumn = new QVBoxLayout(C.gbOptions);
        C.GridPanel1 = new QWidget(C.gbOptions);
        C.GridPanel1->setObjectName(QStringLiteral("GridPanel1"));
        auto *matrix = new QGridLayout(C.GridPanel1);
        matrix->setContentsMargins(0, 0, 0, 0);
        matrix->setHorizontalSpacing(4);
        // Names used only to build the object names of the matrix boxes; their order follows
        // EMatrixRow and EMatrixCol, so row Point and column Fault give chkActiveOnPointFault.
        static const char *const kRowNames[mrCount] = {"Zone", "Panel", "Point", "Network"};
        static const char *const kColNames[mcCount] = {"Alarm", "PreAlarm", "Warning", "Fault", "DblKnock", "Test"};
        // Column titles take grid row 0 and row titles grid column 0, so box [r][c] sits at grid
        // cell (r + 1, c + 1).
        for (int c = 0; c < mcCount; ++c) {
            C.lblMatrixCol[c] = new QLabel(C.GridPanel1);
            C.lblMatrixCol[c]->setAlignment(Qt::AlignCenter);
            C.lblMatrixCol[c]->setWordWrap(true);
            matrix->addWidget(C.lblMatrixCol[c], 0, c + 1);
        }
        for (int r = 0; r < mrCount; ++r) {
            C.lblMatrixRow[r] = new QLabel(C.GridPanel1);
            matrix->addWidget(C.lblMatrixRow[r], r + 1, 0);
            for (int c = 0; c < mcCount; ++c) {
                auto *box = new QCheckBox(C.GridPanel1);
                box->setObjectName(QStringLiteral("chkActiveOn") + QLatin1String(kRowNames[r]) +
                                   QLatin1String(kColNames[c]));
                C.chkActiveOn[r][c] = box;
                matrix->addWidget(box, r + 1, c + 1, Qt::AlignCenter);
            }
        }
        optColumn->addWidget(C.GridPanel1);

        C.GridPanel2 = new QWidget(C.gbOptions);
        C.GridPanel2->setObjectName(QStringLiteral("GridPanel2"));
        auto *flags = new QGridLayout(C.GridPanel2);
        flags->setContentsMargins(0, 6, 0, 0);
        // Makes a flag box at a starting cell of the two-column flag grid; the manager repacks the
        // visible flags when visibility is computed.
        auto newBox = [&](const char *name, int row, int col) {
            auto *box = new QCheckBox(C.GridPanel2);
            box->setObjectName(QLatin1String(name));
            flags->addWidget(box, row, col);
            return box;
        };
        C.chkSetAsNacFire = newBox("chkSetAsNacFire", 0, 0);
        C.chkActiveOnDisablement = newBox("chkActiveOnDisablement", 0, 1);
        C.chkSilenceable = newBox("chkSilenceable", 1, 0);
        C.chkBackupPstn = newBox("chkBackupPstn", 1, 1);
        C.chkMonostable = newBox("chkMonostable", 2, 0);
        C.chkClassChange = newBox("chkClassChange", 2, 1);
        C.chkUsePanelSettings = newBox("chkUsePanelSettings", 3, 0);
        optColumn->addWidget(C.GridPanel2);

        // The delay row has no parent widget of its own; addLayout hands it to the options column.
        auto *delayRow = new QHBoxLayout;
        C.lblLinkedDelay = new QLabel(C.gbOptions);
        C.cmbLinkedDelay = new QComboBox(C.gbOptions);
        C.cmbLinkedDelay->setObjectName(QStringLiteral("cmbLinkedDelay"));
        delayRow->addWidget(C.lblLinkedDelay);
        delayRow->addWidget(C.cmbLinkedDelay, 1);
        optColumn->addLayout(delayRow);

        // The pulse options form a group nested in the options group, so they can be hidden or
        // disabled as one.
        C.gbPulseOn = new QGroupBox(C.gbOptions);
        C.gbPulseOn->setObjectName(QStringLiteral("gbPulseOn"));
        auto *pulse = new QHBoxLayout(C.gbPulseOn);
        C.chkPulseDetectorsAlarms = new QCheckBox(C.gbPulseOn);
        C.chkPulseDetectorsAlarms->setObjectName(QStringLiteral("chkPulseDetectorsAlarms"));
        C.chkPulsePreAlarms = new QCheckBox(C.gbPulseOn);
        C.chkPulsePreAlarms->setObjectName(QStringLiteral("chkPulsePreAlarms"));
        C.chkPulseWarnings = new QCheckBox(C.gbPulseOn);
        C.chkPulseWarnings->setObjectName(QStringLiteral("chkPulseWarnings"));
        pulse->addWidget(C.chkPulseDetectorsAlarms);
        pulse->addWidget(C.chkPulsePreAlarms);
        pulse->addWidget(C.chkPulseWarnings);
        optColumn->addWidget(C.gbPulseOn);
    }

    C.gbNotes = NewGroup(body, column);
    C.gbNotes->setObjectName(QStringLiteral("gbNotes"));
    {
        auto *notes = new QVBoxLayout(C.gbNotes);
        C.lblNotes = new QLabel(C.gbNotes);
        C.lblNotes->setWordWrap(true);
        notes->addWidget(C.lblNotes);
    }
    // The trailing stretch keeps the groups packed at the top when the body is taller than they
    // need.
    column->addStretch(1);
}

// Disconnects the handlers before the members and child widgets are destroyed, so no handler runs
// on a control being torn down; the manager's own destructor repeats the call on an emptied list.
TFrameCanaleUscita::~TFrameCanaleUscita()
{
    if (FTheManager)
        FTheManager->DetachHandlers();
}

void TFrameCanaleUscita::LinkOutputChannel(TZROutChannel *channel)
{
    // LinkObject adds the channel first; a size of 1 afterwards marks the first link, the only one
    // that takes the panel, so channels linked later never change it. The panel stays null when
    // the channel's panel is not a TZRPanel.
    LinkObject(channel);
    if (linkedObjectsList().size() == 1)
        FThePanel = dynamic_cast<TZRPanel *>(channel->GetPanel());
    // The manager is made once, only when a panel exists and is one the manager serves, and its
    // handlers are attached right away.
    if (!FTheManager && FThePanel && TFrameCanaleUscitaManagerZR652::Serves(*FThePanel)) {
        FTheManager = std::make_unique<TFrameCanaleUscitaManagerZR652>(this);
        FTheManager->AttachHandlers();
    }
}

void TFrameCanaleUscita::DetachOutputChannel(TZROutChannel *channel)
{
    DetachObject(channel);
    // Visibility is rebuilt after the channel leaves, since parts hidden only because of that
    // channel can show again.
    ComputeVisibility();
}

int TFrameCanaleUscita::linkedOutChannelsCount() const
{
    return static_cast<int>(linkedObjectsList().size());
}

TZROutChannel *TFrameCanaleUscita::linkedOutChannel(int index) const
{
    // Any index outside 0 to count - 1 gives null instead of reading the list.
    if (index < 0 || index >= linkedOutChannelsCount())
        return nullptr;
    return static_cast<TZROutChannel *>(linkedObjectsList()[static_cast<size_t>(index)]);
}

void TFrameCanaleUscita::CaricaLingua()
{
    if (FTheManager)
        FTheManager->CaricaLingua();
}

void TFrameCanaleUscita::DataToForm()
{
    if (FTheManager)
        FTheManager->DataToForm();
}

void TFrameCanaleUscita::FormToData()
{
    if (FTheManager)
        FTheManager->FormToData();
}

void TFrameCanaleUscita::ComputeVisibility()
{
    if (FTheManager)
        FTheManager->ComputeVisibility();
}

int TFrameCanaleUscita::NeededHeight() const
{
    // The height the container asks for with its current contents; ComputeVisibility fixes the
    // container to it after hiding groups.
    return pnlContainer()->sizeHint().height();
}

} // namespace zrc
