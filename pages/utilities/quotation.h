#pragma once

// The "Quotation" tab of the utilities page: a request for quotation made from the
// installation. Its header texts travel with the installation file; its lines are the bill of
// materials of the installation's panels, mapped to the products of the price list, with
// extra products picked by hand. The form is previewed and saved as PDF or CSV.

#include "ui/frame_page.h"
#include "ui/gui_manager.h"
#include "pages/utilities/report.h"

#include <QList>
#include <QMetaObject>
#include <QStringList>

#include <memory>

class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QSplitter;
class QTabWidget;
class QToolBar;
class QToolButton;
class QTreeWidget;
class QTreeWidgetItem;

namespace zrc {

class TFrameQuotation;
class TZRQuotationFormData;

class TFrameQuotationManagerZR652 : public TGuiManager<TFrameQuotation>
{
public:
    // The content list keeps each row's line index here, and the product's index in column 4.
    static constexpr int kLineRole = Qt::UserRole + 1;
    static inline const QString kQuotationPage = QStringLiteral("ZR652_Quotation");
    static inline const QString kDataSetName = QStringLiteral("frxUserDataSet1");

    explicit TFrameQuotationManagerZR652(TFrameQuotation *frame);
    ~TFrameQuotationManagerZR652() override;

    void AttachHandlers() override;
    void DetachHandlers() override;
    void CaricaLingua() override;
    void ComputeEnablings() override;
    void ComputeVisibility() override;
    void DataToForm() override;
    void FormToData() override;

    void Generate();
    void ClearContent();
    void AddExtraToggled();
    void AddToQuotation();
    void Apply();
    void RemoveSelected();
    void BuildQuotationItems();
    void FillPriceList();
    void ContentSelected();
    void PriceListSelected();
    void TabChanged(int index);
    // Lays the form out anew and shows it; false when the template cannot be read.
    bool ShowQuotationReport();
    void SaveQuotationForm();
    // Saves the prepared form: PDF or, by the file's extension, CSV.
    bool SaveTo(const QString &fileName, QString *error);

    // The report's values and its data set.
    QString ReportVariable(const QString &name) const;
    int RecordCount() const;
    QString RecordField(int record, const QString &field) const;
    const TPreparedReport *PreparedReport() const { return FPrepared.get(); }
    bool MultipleMappingPresent() const;

private:
    TZRQuotationFormData *Data() const;

    bool Fmultiple = false;
    bool FnotExistingInProductList = false;
    TReportTemplate FTemplate;
    std::unique_ptr<TPreparedReport> FPrepared;
    QList<QMetaObject::Connection> FConnections;
};

class TFrameQuotation : public TFramePageSimple
{
    Q_OBJECT

public:
    explicit TFrameQuotation(QWidget *parent = nullptr);
    ~TFrameQuotation() override;

    void LinkInstallation(halvec::TInstallation *InstTolink) override;
    void CaricaLingua() override;
    void DataToForm() override;
    void FormToData() override;
    void ComputeVisibility() override;

    TFrameQuotationManagerZR652 *TheManager() const { return FTheManager.get(); }
    QTabWidget *pcQuotation() const { return FpcQuotation; }
    QPlainTextEdit *mmoFrom() const { return FmmoFrom; }
    QPlainTextEdit *mmoTo() const { return FmmoTo; }
    QLineEdit *eToAttnOf() const { return FeToAttnOf; }
    QLineEdit *eDateNeeded() const { return FeDateNeeded; }
    QPlainTextEdit *mmoNotes() const { return FmmoNotes; }
    QLabel *lblFrom() const { return FlblFrom; }
    QLabel *lblTo() const { return FlblTo; }
    QLabel *lblToAttnOf() const { return FlblToAttnOf; }
    QLabel *lblDateNeeded() const { return FlblDateNeeded; }
    QLabel *lblNotes() const { return FlblNotes; }
    QToolBar *tbQuotationContent() const { return FtbQuotationContent; }
    QToolButton *tbtnGenerate() const { return FtbtnGenerate; }
    QToolButton *tbtnClearContent() const { return FtbtnClearContent; }
    QToolButton *tbtnAddExtra() const { return FtbtnAddExtra; }
    QWidget *pnlQuotWarnings() const { return FpnlQuotWarnings; }
    QLabel *pbxMultipleWrn() const { return FpbxMultipleWrn; }
    QLabel *lblTitle() const { return FlblTitle; }
    QSplitter *spl1() const { return Fspl1; }
    QTreeWidget *lvQuotationContent() const { return FlvQuotationContent; }
    QTreeWidget *lvListino() const { return FlvListino; }
    QWidget *pnlQuotEntryEditor() const { return FpnlQuotEntryEditor; }
    QLabel *lblEntryCodeLabel() const { return FlblEntryCodeLabel; }
    QLabel *lblEntryCode() const { return FlblEntryCode; }
    QLabel *lblEntryDescription() const { return FlblEntryDescription; }
    QPlainTextEdit *mmoDescription() const { return FmmoDescription; }
    QLabel *lblEntryQuantity() const { return FlblEntryQuantity; }
    QLineEdit *eEntryQuantity() const { return FeEntryQuantity; }
    QLabel *lblEntryNotes() const { return FlblEntryNotes; }
    QPlainTextEdit *mmoEntryNotes() const { return FmmoEntryNotes; }
    QPushButton *btnApply() const { return FbtnApply; }
    QPushButton *btnDelSelected() const { return FbtnDelSelected; }
    QPushButton *btnAddToQuotation() const { return FbtnAddToQuotation; }
    QToolButton *tbtnPrintQuotation() const { return FtbtnPrintQuotation; }
    TReportPreview *previewQuotationForm() const { return FpreviewQuotationForm; }

private:
    std::unique_ptr<TFrameQuotationManagerZR652> FTheManager;
    QTabWidget *FpcQuotation;
    QPlainTextEdit *FmmoFrom;
    QPlainTextEdit *FmmoTo;
    QLineEdit *FeToAttnOf;
    QLineEdit *FeDateNeeded;
    QPlainTextEdit *FmmoNotes;
    QLabel *FlblFrom;
    QLabel *FlblTo;
    QLabel *FlblToAttnOf;
    QLabel *FlblDateNeeded;
    QLabel *FlblNotes;
    QToolBar *FtbQuotationContent;
    QToolButton *FtbtnGenerate;
    QToolButton *FtbtnClearContent;
    QToolButton *FtbtnAddExtra;
    QWidget *FpnlQuotWarnings;
    QLabel *FpbxMultipleWrn;
    QLabel *FlblTitle;
    QSplitter *Fspl1;
    QTreeWidget *FlvQuotationContent;
    QTreeWidget *FlvListino;
    QWidget *FpnlQuotEntryEditor;
    QLabel *FlblEntryCodeLabel;
    QLabel *FlblEntryCode;
    QLabel *FlblEntryDescription;
    QPlainTextEdit *FmmoDescription;
    QLabel *FlblEntryQuantity;
    QLineEdit *FeEntryQuantity;
    QLabel *FlblEntryNotes;
    QPlainTextEdit *FmmoEntryNotes;
    QPushButton *FbtnApply;
    QPushButton *FbtnDelSelected;
    QPushButton *FbtnAddToQuotation;
    QToolButton *FtbtnPrintQuotation;
    TReportPreview *FpreviewQuotationForm;
};

// Limits a memo to maxLength characters as it is typed.
void LimitPlainTextLength(QPlainTextEdit *memo, int maxLength);

} // namespace zrc
