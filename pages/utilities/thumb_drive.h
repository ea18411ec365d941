/*
 * Pairs a page frame with a manager that drives it. TFrameThumbDrive builds the widgets, owns the
 * TFrameThumbDriveManagerZR652 and exposes each widget through a getter so code outside the frame
 * can read and set it. The frame's language, data and visibility overrides sit beside the
 * manager's overrides of the same names from TGuiManager. The manager's public handlers cover
 * choosing a drive, scanning it, and exporting or importing, while its private steps each take a
 * drive root. The roots of the chosen save and load drives are kept as state between choosing a
 * drive and acting on it.
 */
#pragma once

// The "USB I/O" tab of the utilities page: writes the panel's programming package, a firmware
// package and the voice messages to a USB thumb drive for the panel's own loader, and reads a
// programming package, voice messages and a log the panel wrote back into the panel's model.
// It talks to no panel.

#include "ui/frame_page.h"
#include "ui/gui_manager.h"

#include <QList>
#include <QMetaObject>

#include <memory>

class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QToolBar;
class QToolButton;

namespace zrc {

// Declared ahead because the manager below names the frame as its TGuiManager argument and takes
// it in its constructor before the frame's class is defined.
class TFrameThumbDrive;

// Receives its frame as a raw pointer at construction, and the frame in turn owns the manager
// through FTheManager.
class TFrameThumbDriveManagerZR652 : public TGuiManager<TFrameThumbDrive>
{
public:
    explicit TFrameThumbDriveManagerZR652(TFrameThumbDrive *frame);
    ~TFrameThumbDriveManagerZR652() override;

    void AttachHandlers() override;
    void DetachHandlers() override;
    void CaricaLingua() override;
    void ComputeEnablings() override;
    void ComputeVisibility() override;
    void DataToForm() override;
    // Empty, so a FormToData call on the manager changes nothing in the model.
    void FormToData() override {}

    // The id files are written for, and looked for.
    QString ExportId() const;
    QString ImportId() const;

    void SaveModeClick();
    void LoadModeClick();
    // The check box that changed is passed in, so one method can serve more than one box.
    void ExportChoiceChanged(QCheckBox *sender);
    void SelectSaveDrive();
    void ScanThumbDrive();
    void ResetImportSelection();
    void ExportToThumbDrive();
    void ImportFromThumbDrive();

    // Returned by reference, so a caller's reference is valid only while the manager exists and
    // reflects later changes to the string.
    const QString &noneString() const { return FnoneString; }
    const QString &notPresentString() const { return FnotPresentString; }
    const QString &SelectedFirmwareFullPath() const { return FSelectedFirmwareFullPath; }

private:
    // The chosen drive's root; empty on Cancel or when there is no drive (then, when
    // keepOnEmpty, nothing is reported as a choice).
    bool ChooseDrive(QString &root);
    void ExportProgramming(const QString &root, const QString &id, const QString &letter);
    void ExportFirmware(const QString &root);
    void ExportAudio(const QString &root, const QString &id, const QString &letter);
    void ImportProgramming(const QString &root);
    void ImportAudio(const QString &root);
    void ImportLog(const QString &root, bool programmingToo);

    QString FnotPresentString;
    QString FnoneString;
    QString FSelectedFirmwareFullPath;
    // Where the selection was found: the drive's root, kept beside the label that shows it.
    QString FSaveDriveRoot;
    QString FLoadDriveRoot;
    // Handles of signal connections. A QMetaObject::Connection is what QObject::disconnect needs
    // to undo one connection, so keeping them lets the handlers be removed as a group.
    QList<QMetaObject::Connection> FConnections;
};

// The Qt page that holds the tab's widgets; Q_OBJECT gives it Qt's meta-object support for signals
// and slots.
class TFrameThumbDrive : public TFramePageSimple
{
    Q_OBJECT

public:
    // parent defaults to null, which leaves the frame without a Qt parent until one is set.
    explicit TFrameThumbDrive(QWidget *parent = nullptr);
    ~TFrameThumbDrive() override;

    void LinkPanel(TZRPanel *PnlTolink) override;
    void CaricaLingua() override;
    void DataToForm() override;
    void FormToData() override;
    void ComputeVisibility() override;

    // A non-owning pointer into FTheManager. It is null while no manager is held and dangles once
    // the frame is destroyed.
    TFrameThumbDriveManagerZR652 *TheManager() const { return FTheManager.get(); }

    // These getters hand out the frame's widget pointers without passing ownership, so code
    // outside the frame, such as the manager, can reach the widgets.
    QToolBar *tbUsbKeyActions() const { return FtbUsbKeyActions; }
    QToolButton *tbtnSaveToThumbDrive() const { return FtbtnSaveToThumbDrive; }
    QToolButton *tbtnLoadFromThumbDrive() const { return FtbtnLoadFromThumbDrive; }
    QGroupBox *gbExportToThumbDrive() const { return FgbExportToThumbDrive; }
    QGroupBox *gbOverridePanelIdExport() const { return FgbOverridePanelIdExport; }
    QCheckBox *chkOvrdPanelIdExport() const { return FchkOvrdPanelIdExport; }
    QRadioButton *rdbExpJollyPanelID() const { return FrdbExpJollyPanelID; }
    QRadioButton *rdbExpCustomPanelID() const { return FrdbExpCustomPanelID; }
    QLineEdit *ePanelIdForExport() const { return FePanelIdForExport; }
    QGroupBox *gbSelectStuffToExport() const { return FgbSelectStuffToExport; }
    QCheckBox *chkIncludeFirmware() const { return FchkIncludeFirmware; }
    QLabel *lblFirmwareFile() const { return FlblFirmwareFile; }
    QCheckBox *chkIncludeAudio() const { return FchkIncludeAudio; }
    QCheckBox *chkIncludePanelProgramming() const { return FchkIncludePanelProgramming; }
    QGroupBox *gbSelectTargetDrive() const { return FgbSelectTargetDrive; }
    QPushButton *btnSelectThumbDriveSave() const { return FbtnSelectThumbDriveSave; }
    QLabel *lblSelectedSaveDrive() const { return FlblSelectedSaveDrive; }
    QPushButton *btnDoThumbDriveExport() const { return FbtnDoThumbDriveExport; }
    QGroupBox *gbImportFromThumbDrive() const { return FgbImportFromThumbDrive; }
    QGroupBox *gbOverridePanelIdImport() const { return FgbOverridePanelIdImport; }
    QCheckBox *chkOvrdPanelIdImport() const { return FchkOvrdPanelIdImport; }
    QRadioButton *rdbImpJollyPanelID() const { return FrdbImpJollyPanelID; }
    QRadioButton *rdbImpCustomPanelID() const { return FrdbImpCustomPanelID; }
    QLineEdit *ePanelIdForImport() const { return FePanelIdForImport; }
    QGroupBox *gbSelectSourceDrive() const { return FgbSelectSourceDrive; }
    QPushButton *btnSelectThumbDriveLoad() const { return FbtnSelectThumbDriveLoad; }
    QLabel *lblSelectedLoadDrive() const { return FlblSelectedLoadDrive; }
    QGroupBox *gbSelectFilesToImport() const { return FgbSelectFilesToImport; }
    QLabel *lblFoundProgrammingFile() const { return FlblFoundProgrammingFile; }
    QLabel *lblFoundAudioFile() const { return FlblFoundAudioFile; }
    QLabel *lblFoundLogFile() const { return FlblFoundLogFile; }
    QCheckBox *chkImportProgramming() const { return FchkImportProgramming; }
    QCheckBox *chkImportAudio() const { return FchkImportAudio; }
    QCheckBox *chkImportLog() const { return FchkImportLog; }
    QPushButton *btnDoThumbDriveImport() const { return FbtnDoThumbDriveImport; }

private:
    // Declared first, so it is destroyed last among the members. Members are still destroyed
    // before the TFramePageSimple base, so the manager is gone before the base class destructor
    // runs.
    std::unique_ptr<TFrameThumbDriveManagerZR652> FTheManager;
    QToolBar *FtbUsbKeyActions;
    QToolButton *FtbtnSaveToThumbDrive;
    QToolButton *FtbtnLoadFromThumbDrive;
    QGroupBox *FgbExportToThumbDrive;
    QGroupBox *FgbOverridePanelIdExport;
    QCheckBox *FchkOvrdPanelIdExport;
    QRadioButton *FrdbExpJollyPanelID;
    QRadioButton *FrdbExpCustomPanelID;
    QLineEdit *FePanelIdForExport;
    QGroupBox *FgbSelectStuffToExport;
    QCheckBox *FchkIncludeFirmware;
    QLabel *FlblFirmwareFile;
    QCheckBox *FchkIncludeAudio;
    QCheckBox *FchkIncludePanelProgramming;
    QGroupBox *FgbSelectTargetDrive;
    QPushButton *FbtnSelectThumbDriveSave;
    QLabel *FlblSelectedSaveDrive;
    QPushButton *FbtnDoThumbDriveExport;
    QGroupBox *FgbImportFromThumbDrive;
    QGroupBox *FgbOverridePanelIdImport;
    QCheckBox *FchkOvrdPanelIdImport;
    QRadioButton *FrdbImpJollyPanelID;
    QRadioButton *FrdbImpCustomPanelID;
    QLineEdit *FePanelIdForImport;
    QGroupBox *FgbSelectSourceDrive;
    QPushButton *FbtnSelectThumbDriveLoad;
    QLabel *FlblSelectedLoadDrive;
    QGroupBox *FgbSelectFilesToImport;
    QLabel *FlblFoundProgrammingFile;
    QLabel *FlblFoundAudioFile;
    QLabel *FlblFoundLogFile;
    QCheckBox *FchkImportProgramming;
    QCheckBox *FchkImportAudio;
    QCheckBox *FchkImportLog;
    QPushButton *FbtnDoThumbDriveImport;
};

} // namespace zrc
