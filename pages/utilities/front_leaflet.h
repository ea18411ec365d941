#pragma once

// The "Front Sheet" tab of the utilities page: the sheet behind the panel's front that carries
// the names of its first eight zones, previewed and saved as PDF from the report template.

#include "ui/frame_page.h"
#include "ui/gui_manager.h"
#include "pages/utilities/report.h"

#include <QList>
#include <QMetaObject>

#include <memory>

class QGroupBox;
class QToolBar;
class QToolButton;

namespace zrc {

class TFrameFrontLeaflet;

class TFrameFrontLeafletManager : public TGuiManager<TFrameFrontLeaflet>
{
public:
    static inline const QString kPreviewPage = QStringLiteral("ZR652_Leaflet_Preview");
    static inline const QString kSheetPage = QStringLiteral("ZR652_Leaflet");

    explicit TFrameFrontLeafletManager(TFrameFrontLeaflet *frame);
    ~TFrameFrontLeafletManager() override;

    void AttachHandlers() override;
    void DetachHandlers() override;
    void CaricaLingua() override;
    void ComputeEnablings() override {}
    void ComputeVisibility() override;
    // Produces the preview the first time only.
    void DataToForm() override;
    void FormToData() override {}

    // "Zone1" .. "Zone8": the names of the panel's zones 1 to 8.
    QString ZoneName(const QString &variable) const;
    void ProducePreview();
    void SaveSheet();
    // The sheet with the zone names of now, as PDF.
    bool SaveTo(const QString &fileName, QString *error);
    bool LeafletPreviewGenerated() const { return FLeafletPreviewGenerated; }

private:
    bool FLeafletPreviewGenerated = false;
    TReportTemplate FTemplate;
    std::unique_ptr<TPreparedReport> FPreview;
    QList<QMetaObject::Connection> FConnections;
};

class TFrameFrontLeaflet : public TFramePageSimple
{
    Q_OBJECT

public:
    explicit TFrameFrontLeaflet(QWidget *parent = nullptr);
    ~TFrameFrontLeaflet() override;

    void LinkPanel(TZRPanel *PnlTolink) override;
    void CaricaLingua() override;
    void DataToForm() override;
    void FormToData() override;
    void ComputeVisibility() override;

    TFrameFrontLeafletManager *TheManager() const { return FTheManager.get(); }
    QGroupBox *gbLeafletPreview() const { return FgbLeafletPreview; }
    TReportPreview *frxprvwLeaflet() const { return FfrxprvwLeaflet; }
    QToolBar *tbFrontLeafletActions() const { return FtbFrontLeafletActions; }
    QToolButton *TbtnExportLeaflet() const { return FTbtnExportLeaflet; }

private:
    std::unique_ptr<TFrameFrontLeafletManager> FTheManager;
    QGroupBox *FgbLeafletPreview;
    TReportPreview *FfrxprvwLeaflet;
    QToolBar *FtbFrontLeafletActions;
    QToolButton *FTbtnExportLeaflet;
};

} // namespace zrc
