#pragma once

// The page of the tree node "Utilities": a tab per utility of the selected panel's model
// (battery calculation, quotation, thumb drive, front sheet, wire database). The page makes
// the utility frames once, links them and passes its life cycle on to them.

#include "ui/frame_page.h"

#include <array>

class QTabWidget;

namespace zrc {

class TFrameBatteryCalculation;
class TFrameQuotation;
class TFrameThumbDrive;
class TFrameFrontLeaflet;
class TFrameWireDb;

class TFrameUtilsPage : public TFramePageSimple
{
    Q_OBJECT

public:
    enum TTab { tabBattery, tabQuotation, tabThumbDrive, tabFrontSheet, tabWireDb, tabAudio, tabCount };

    explicit TFrameUtilsPage(QWidget *parent = nullptr);

    void CaricaLingua() override;
    void DataToForm() override;
    void FormToData() override;
    void ComputeVisibility() override;

    QTabWidget *pcTabPages() const { return FpcTabPages; }
    QWidget *TabSheet(TTab tab) const { return FSheets[tab]; }

    TFrameBatteryCalculation *BatteryFrame() const { return FBatteryFrame; }
    TFrameQuotation *QuotationFrame() const { return FQuotationFrame; }
    TFrameThumbDrive *ThumbDriveFrame() const { return FThumbDriveFrame; }
    TFrameFrontLeaflet *FrontLeafletFrame() const { return FFrontLeafletFrame; }
    TFrameWireDb *WireDbFrame() const { return FWireDbFrame; }

private:
    void pcTabPagesChange(int index);
    void Place(TFramePageSimple *frame, TTab tab, bool byInstallation);

    QTabWidget *FpcTabPages;
    std::array<QWidget *, tabCount> FSheets{};
    TFrameBatteryCalculation *FBatteryFrame = nullptr;
    TFrameQuotation *FQuotationFrame = nullptr;
    TFrameThumbDrive *FThumbDriveFrame = nullptr;
    TFrameFrontLeaflet *FFrontLeafletFrame = nullptr;
    TFrameWireDb *FWireDbFrame = nullptr;
};

} // namespace zrc
