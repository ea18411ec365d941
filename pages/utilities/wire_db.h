#pragma once

// The "Wires DB" tab of the utilities page: the program's list of cable types (description,
// resistance per kilometre, cross-section) that the loop-loading calculation chooses from.
// Every change applies to the core's list at once; the list reaches the disk when the program
// ends.

#include "ui/frame_page.h"
#include "ui/gui_manager.h"

#include <QDialog>
#include <QList>
#include <QMetaObject>

#include <memory>

class QGroupBox;
class QLineEdit;
class QTableWidget;
class QToolBar;
class QToolButton;

namespace halvec {
class TWire;
}

namespace zrc {

class THspinEdit;
class TFrameWireDb;

// Edits a copy of one wire; OK copies the description and the two values back.
class TfrmWireEditor : public QDialog
{
    Q_OBJECT

public:
    TfrmWireEditor(QWidget *owner, const halvec::TWire &wire);
    ~TfrmWireEditor() override;

    void CaricaLingua();
    void DataToForm();
    void FormToData();
    const halvec::TWire &localWire() const { return *FlocalWire; }

    QLineEdit *eWireDescription() const { return FeWireDescription; }
    THspinEdit *hseWireResistance() const { return FhseWireResistance; }
    THspinEdit *hseWireSection() const { return FhseWireSection; }
    QToolButton *tbtnOk() const { return FtbtnOk; }
    QToolButton *tbtnCancel() const { return FtbtnCancel; }

private:
    void tbtnOkClick();

    std::unique_ptr<halvec::TWire> FlocalWire;
    QLineEdit *FeWireDescription;
    THspinEdit *FhseWireResistance;
    THspinEdit *FhseWireSection;
    class QLabel *FlblWireDescription;
    class QLabel *FlblWireResistance;
    class QLabel *FlblWireSection;
    QToolBar *FtbSubmit;
    QToolButton *FtbtnOk;
    QToolButton *FtbtnCancel;
};

class TFrameWireDbManager : public TGuiManager<TFrameWireDb>
{
public:
    explicit TFrameWireDbManager(TFrameWireDb *frame);
    ~TFrameWireDbManager() override;

    void AttachHandlers() override;
    void DetachHandlers() override;
    void CaricaLingua() override;
    void ComputeEnablings() override;
    void ComputeVisibility() override;
    void DataToForm() override;
    void FormToData() override {}

    void ImportLegacy();
    void AddWire();
    // row: the wire's number (1 for the first).
    void EditWire(int row);
    void DeleteWire(int row);
    void SaveAsCsv();
    // The rows the grid shows and the CSV holds: the header, then one row per wire.
    QList<QStringList> GridRows() const;

private:
    bool EditOneWire(halvec::TWire &wire, const QString &caption);
    int CurrentWireNumber() const;

    QList<QMetaObject::Connection> FConnections;
};

class TFrameWireDb : public TFramePageSimple
{
    Q_OBJECT

public:
    explicit TFrameWireDb(QWidget *parent = nullptr);
    ~TFrameWireDb() override;

    void LinkInstallation(halvec::TInstallation *InstTolink) override;
    void CaricaLingua() override;
    void DataToForm() override;
    void FormToData() override;
    void ComputeVisibility() override;

    TFrameWireDbManager *TheManager() const { return FTheManager.get(); }
    QToolBar *tbWireDbActions() const { return FtbWireDbActions; }
    QToolButton *tbtnLoadWireDb() const { return FtbtnLoadWireDb; }
    QToolButton *tbtnAddWireToDb() const { return FtbtnAddWireToDb; }
    QToolButton *tbtnEdit() const { return FtbtnEdit; }
    QToolButton *tbtnRemoveWireFromDb() const { return FtbtnRemoveWireFromDb; }
    QToolButton *tbtnPrintWireDb() const { return FtbtnPrintWireDb; }
    QGroupBox *gbWireDatabase() const { return FgbWireDatabase; }
    QTableWidget *sgWireDb() const { return FsgWireDb; }

private:
    std::unique_ptr<TFrameWireDbManager> FTheManager;
    QToolBar *FtbWireDbActions;
    QToolButton *FtbtnLoadWireDb;
    QToolButton *FtbtnAddWireToDb;
    QToolButton *FtbtnEdit;
    QToolButton *FtbtnRemoveWireFromDb;
    QToolButton *FtbtnPrintWireDb;
    QGroupBox *FgbWireDatabase;
    QTableWidget *FsgWireDb;
};

} // namespace zrc
