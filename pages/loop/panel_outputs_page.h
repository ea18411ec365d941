#pragma once

// The panel outputs page: the programmable outputs of the panel's own board, one row each,
// one or several of them edited at once in the output-channel editor, copy and paste of an
// output's settings (never the terminal it is), and the read and send of all or the selected
// outputs on a worker, with the installation's progress bar and the busy flag.

#include "ui/frame_page.h"
#include "pages/editors/output_channel_editor.h"

#include <QPointer>

#include <vector>

class QAction;
class QTreeWidget;
class QTreeWidgetItem;

namespace zrc {

class TWorkspaceHost;
class TZRPanel;
class TZRPanelOut;

class TFrameUscite : public TFramePage, public IOutputListHost
{
    Q_OBJECT

public:
    enum EColumn { colNumber, colType, colPin, colName, colEnabled, colCount };
    inline static const QString kClipboardTag = QStringLiteral("CpPanelOut");

    explicit TFrameUscite(TWorkspaceHost *frame, QWidget *parent = nullptr);
    ~TFrameUscite() override;

    void LinkPanel(TZRPanel *PnlTolink) override;
    void ComputeVisibility() override;
    void CaricaLingua() override;
    void DataToForm() override;
    void FormToData() override;

    void AggiornaLista() override;
    void AggiornaAbilitazioneInUsciteSelezionate(bool Enablevalue) override;
    void AggiornaNomeInUsciteSelezionate(const QString &name) override;

    // The handlers, as the user triggers them.
    void lvOutputsClick();
    void SelectAllClick();
    void InvertSelectionClick();
    void tbtn3CopyClick();
    void tbtn4PasteClick();
    // selection: "Read Selection"; otherwise every output.
    void ReadOutputs(bool selection);
    // all: "Send All"; otherwise the selected outputs.
    void SendOutputs(bool all);

    int SelCount() const { return FselCount; }
    const std::vector<bool> &IsSelected() const { return FIsSelected; }
    // The slots of the rows, in list order.
    std::vector<int> RowSlots() const;
    QTreeWidget *lvOutputs() const { return FlvOutputs; }
    TFrameCanaleUscita *OutputEditor() const { return FTheFrameUscita; }
    QAction *UploadAll() const { return FUploadAll2; }
    QAction *UploadSelection() const { return FUploadSelection1; }
    QAction *DownloadSelection() const { return FDownloadSelection1; }
    QAction *DownloadAll() const { return FDownloadAll1; }
    QAction *SelectAllAction() const { return FpumSel0All; }
    QAction *InvertSelectionAction() const { return FpumSel1Invert; }

private:
    bool PollerRunning() const;
    TZRPanelOut *OutputOfRow(const QTreeWidgetItem *item) const;
    void FillRow(QTreeWidgetItem *item, const TZRPanelOut &output, bool familyTypeTexts) const;
    void FillList();
    void UpdateSelectedOutputs();
    void UpdateToolbarButtons();
    void ShowOutputEditor();
    void FreeOutputEditor();
    void ClearOutputSelection();
    void SelectAllOutputs();
    std::vector<int> SelectedSlots() const;
    void SetRowsSelected(const std::vector<bool> &selected);

    TWorkspaceHost *FFrame;
    int FselCount = 0;
    std::vector<bool> FIsSelected;
    QPointer<TFrameCanaleUscita> FTheFrameUscita;
    bool FSelecting = false;

    QTreeWidget *FlvOutputs;
    QAction *FUploadAll2;
    QAction *FUploadSelection1;
    QAction *FDownloadSelection1;
    QAction *FDownloadAll1;
    QAction *FpumSel0All;
    QAction *FpumSel1Invert;
};

} // namespace zrc
