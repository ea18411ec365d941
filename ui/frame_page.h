#pragma once

// The pages shown in the body of the installation frame. A page links to the panel it shows
// (and through it to the installation) and to the language manager, and runs a fixed life
// cycle the host drives: link, ComputeVisibility, CaricaLingua, DataToForm; FormToData
// before it is freed. Pages only point at model objects and never free them.
//
// TFramePage adds the list-page layout: a right side panel (a tool bar of nine actions over
// a scroll area for the editor of the selected items) and a bottom side panel, each with a
// thin strip that collapses and restores it.

#include "ui/halvec_frame.h"

#include <QPointer>

#include <array>

class QAction;
class QLabel;
class QMenu;
class QScrollArea;
class QToolBar;
class QToolButton;
class QVBoxLayout;

namespace halvec {
class TInstallation;
class TlanguageMngr;
} // namespace halvec

namespace zrc {

class TZRPanel;

class TFramePageSimple : public THalvecFrame
{
    Q_OBJECT

public:
    static constexpr int kTitleHeight = 22;

    explicit TFramePageSimple(QWidget *parent = nullptr);

    virtual void LinkLangMngr(const halvec::TlanguageMngr *LangToLink);
    // Links the panel, then the installation that owns it (none when its owner is not one).
    virtual void LinkPanel(TZRPanel *PnlTolink);
    virtual void LinkInstallation(halvec::TInstallation *InstTolink);
    virtual void CaricaLingua() = 0;
    virtual void DataToForm() = 0;
    virtual void FormToData() = 0;
    virtual void FrameShow() {}
    virtual void FrameHide() {}
    virtual void ComputeVisibility() = 0;

    void SetTitle(const QString &title);
    QString Title() const;

    const halvec::TlanguageMngr *linkedLang() const { return FlinkedLang; }
    TZRPanel *linkedPanel() const { return FlinkedPanel; }
    halvec::TInstallation *linkedInstallation() const { return FlinkedInstallation; }

    QWidget *pnlTop() const { return FpnlTop; }
    // The 20 x 20 place for the page-kind icon; pages give it their picture.
    QLabel *pbxPageKind() const { return FpbxPageKind; }
    // Where the page's own controls go (below the title bar).
    QWidget *Body() const { return FBody; }

private:
    QWidget *FpnlTop;
    QLabel *FpbxPageKind;
    QLabel *FTitle;
    QWidget *FBody;
    const halvec::TlanguageMngr *FlinkedLang = nullptr;
    TZRPanel *FlinkedPanel = nullptr;
    halvec::TInstallation *FlinkedInstallation = nullptr;
};

// A strip beside a side panel that collapses and restores it when clicked; it draws the
// arrow of its state.
class THiderStrip : public QWidget
{
    Q_OBJECT

public:
    static constexpr int kThickness = 13;

    THiderStrip(Qt::Orientation orientation, QWidget *parent);
    // The arrow drawn: image of the 11 x 11 list.
    void SetImage(int idx11);
    int Image() const { return FImage; }

signals:
    void clicked();

protected:
    void paintEvent(QPaintEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    Qt::Orientation FOrientation;
    int FImage = 0;
};

class TFramePage : public TFramePageSimple
{
    Q_OBJECT

public:
    static constexpr int kDesignRightWidth = 399;
    static constexpr int kDesignBottomHeight = 157;
    static constexpr int kActionCount = 9;

    enum TAction { tbtn1Add, tbtn2Remove, tbtn3Copy, tbtn4Paste, tbtn5Upload, tbtn6Download, tbtn7Selection,
                   tbtn8Details, tbtn9Print };

    explicit TFramePage(QWidget *parent = nullptr);

    // Gives the strips their hints; a page that overrides it calls it too.
    void CaricaLingua() override;

    void InitActionToolbar(bool addVisible, bool removeVisible, bool copyVisible, bool pasteVisible,
                           bool uploadVisible, bool downloadVisible, bool selectVisible, bool detailsVisible,
                           bool printVisible);
    void InitSidePanels(bool RightVisible, int RightSize, bool RightCanHide, bool BottomVisible, int BottomSize,
                        bool BottomCanHide);

    // The strips' clicks.
    void ToggleRightPanel();
    void ToggleBottomPanel();

    QWidget *pnlRight() const { return FpnlRight; }
    QWidget *pnlLeft() const { return FpnlLeft; }
    // The page's main area inside pnlLeft, above the bottom panel.
    QWidget *LeftClient() const { return FLeftClient; }
    QWidget *pnlBottom() const { return FpnlBottom; }
    THiderStrip *pnlRightHider() const { return FpnlRightHider; }
    THiderStrip *PnlBottomHider() const { return FPnlBottomHider; }
    QToolBar *tbActions() const { return FtbActions; }
    QToolButton *ActionButton(TAction action) const { return FButtons[action]; }
    bool ActionVisible(TAction action) const;
    // The drop-down menus of upload, download and selection.
    QMenu *ActionMenu(TAction action) const;
    QScrollArea *sbRightScrollArea() const { return FsbRightScrollArea; }

    // Widens an open right panel to what its tool bar and the editor it holds need at least, so
    // that no button goes into the tool bar's overflow and the editor never scrolls sideways;
    // never narrows it.
    void FitRightPanel();

    int RightPanelWidth() const { return FRightWidth; }
    int BottomPanelHeight() const { return FBottomHeight; }
    int initialPnlRightSize() const { return FinitialPnlRightSize; }
    int initialPnlBottomSize() const { return FinitialPnlBottomSize; }

private:
    void SetRightWidth(int width);
    void SetBottomHeight(int height);
    void UpdateRightHint(bool open);
    void UpdateBottomHint(bool open);

    QWidget *FpnlLeft;
    QWidget *FLeftClient;
    QWidget *FpnlBottom;
    THiderStrip *FPnlBottomHider;
    QWidget *FpnlRight;
    THiderStrip *FpnlRightHider;
    QToolBar *FtbActions;
    std::array<QToolButton *, kActionCount> FButtons{};
    std::array<QAction *, kActionCount> FButtonActions{};
    QScrollArea *FsbRightScrollArea;
    int FRightWidth = kDesignRightWidth;
    int FBottomHeight = kDesignBottomHeight;
    int FinitialPnlRightSize = kDesignRightWidth;
    int FinitialPnlBottomSize = kDesignBottomHeight;
    bool FFitsRightPanel = false;
};

} // namespace zrc
