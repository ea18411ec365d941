/*
 * Builds the frames for pages. TFramePageSimple stacks a fixed title bar over a body and forwards
 * the frame's show and hide signals to the virtual FrameShow and FrameHide. TFramePage fills that
 * body with a left column (main client area, bottom strip, bottom panel) and, to its right, a
 * strip and a right panel holding the action tool bar above a scroll area. Each side panel's size
 * is kept in a field where 0 means collapsed; clicking a strip toggles between 0 and the panel's
 * restore size and redraws the strip's arrow.
 */
#include "ui/frame_page.h"

#include "ui/app_text.h"
#include "ui/gui_shared.h"

#include "family/zr_panel.h"

#include "platform/model/installation.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollArea>
#include <QScrollBar>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace zrc {

// The connections use lambdas that call virtual members. Signals fire only after construction, so
// each page's own FrameShow and FrameHide run.
TFramePageSimple::TFramePageSimple(QWidget *parent) : THalvecFrame(parent)
{
    FpnlTop = new QFrame(this);
    FpnlTop->setObjectName(QStringLiteral("pnlTop"));
    FpnlTop->setFixedHeight(kTitleHeight);
    FpbxPageKind = new QLabel(FpnlTop);
    FpbxPageKind->setObjectName(QStringLiteral("pbxPageKind"));
    FpbxPageKind->setFixedSize(20, 20);
    FTitle = new QLabel(QStringLiteral("Page Title"), FpnlTop);
    FTitle->setObjectName(QStringLiteral("lblPageTitle"));
    QFont bold = FTitle->font();
    bold.setBold(true);
    FTitle->setFont(bold);
    auto *titleRow = new QHBoxLayout(FpnlTop);
    titleRow->setContentsMargins(1, 1, 1, 1);
    titleRow->setSpacing(4);
    titleRow->addWidget(FpbxPageKind);
    // Stretch 1 gives the title all the row's width left over after the 20-pixel icon.
    titleRow->addWidget(FTitle, 1);

    FBody = new QWidget(this);
    FBody->setObjectName(QStringLiteral("pnlBody"));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(FpnlTop);
    // The body takes all the height below the 22-pixel title bar.
    column->addWidget(FBody, 1);

    connect(this, &THalvecFrame::OnShow, this, [this]() { FrameShow(); });
    connect(this, &THalvecFrame::OnHide, this, [this]() { FrameHide(); });
}

void TFramePageSimple::LinkLangMngr(const halvec::TlanguageMngr *LangToLink)
{
    FlinkedLang = LangToLink;
}

void TFramePageSimple::LinkPanel(TZRPanel *PnlTolink)
{
    FlinkedPanel = PnlTolink;
    // The installation is the panel's parent only when that parent is a TInstallation. A null
    // panel, or any other owner, links no installation.
    LinkInstallation(PnlTolink ? dynamic_cast<halvec::TInstallation *>(PnlTolink->Parent()) : nullptr);
}

void TFramePageSimple::LinkInstallation(halvec::TInstallation *InstTolink)
{
    FlinkedInstallation = InstTolink;
}

void TFramePageSimple::SetTitle(const QString &title)
{
    FTitle->setText(title);
}

QString TFramePageSimple::Title() const
{
    return FTitle->text();
}

THiderStrip::THiderStrip(Qt::Orientation orientation, QWidget *parent) : QWidget(parent), FOrientation(orientation)
{
    setCursor(Qt::PointingHandCursor);
    // Only the narrow side is fixed at 13 pixels; the layout sets the strip's length.
    if (orientation == Qt::Vertical)
        setFixedWidth(kThickness);
    else
        setFixedHeight(kThickness);
}

void THiderStrip::SetImage(int idx11)
{
    FImage = idx11;
    // Redraws the strip so the new arrow shows.
    update();
}

void THiderStrip::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    // The right strip's arrow sits at its left edge, vertically centred; the bottom strip's
    // at its top, horizontally centred.
    if (FOrientation == Qt::Vertical)
        TguiShared::Instance().img11x11.Draw(painter, 0, height() / 2 - 5, FImage);
    else
        TguiShared::Instance().img11x11.Draw(painter, width() / 2 - 5, 0, FImage);
}

void THiderStrip::mouseReleaseEvent(QMouseEvent *event)
{
    // A click counts only when the button is released inside the strip, so pressing and then
    // dragging off does nothing.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        emit clicked();
}

namespace {

// One tool-bar button. The name becomes its object name, image is its index in the 32 x 32 image
// list, and dropDown gives it a menu.
struct SActionDesign
{
    const char *name;
    int image;
    bool dropDown;
};

// The entries are indexed by TAction, so their order must follow the enum.
constexpr SActionDesign kActions[TFramePage::kActionCount] = {
    {"tbtn1Add", 12, false},      {"tbtn2Remove", 13, false},   {"tbtn3Copy", 14, false},
    {"tbtn4Paste", 15, false},    {"tbtn5Upload", 11, true},    {"tbtn6Download", 10, true},
    {"tbtn7Selection", 16, true}, {"tbtn8Details", 17, false},  {"tbtn9Print", 18, false},
};

} // namespace

// Lays out the body. The left panel stretches, while the right panel and both strips keep fixed
// sizes.
TFramePage::TFramePage(QWidget *parent) : TFramePageSimple(parent)
{
    FpnlLeft = new QWidget(Body());
    FpnlLeft->setObjectName(QStringLiteral("pnlLeft"));
    FLeftClient = new QWidget(FpnlLeft);
    FLeftClient->setObjectName(QStringLiteral("pnlLeftClient"));
    FPnlBottomHider = new THiderStrip(Qt::Horizontal, FpnlLeft);
    FPnlBottomHider->setObjectName(QStringLiteral("PnlBottomHider"));
    FpnlBottom = new QWidget(FpnlLeft);
    FpnlBottom->setObjectName(QStringLiteral("pnlBottom"));
    auto *leftColumn = new QVBoxLayout(FpnlLeft);
    leftColumn->setContentsMargins(0, 0, 0, 0);
    leftColumn->setSpacing(0);
    leftColumn->addWidget(FLeftClient, 1);
    leftColumn->addWidget(FPnlBottomHider);
    leftColumn->addWidget(FpnlBottom);

    FpnlRightHider = new THiderStrip(Qt::Vertical, Body());
    FpnlRightHider->setObjectName(QStringLiteral("pnlRightHider"));
    FpnlRight = new QWidget(Body());
    FpnlRight->setObjectName(QStringLiteral("pnlRight"));
    FtbActions = new QToolBar(FpnlRight);
    FtbActions->setObjectName(QStringLiteral("tbActions"));
    FtbActions->setIconSize(QSize(32, 32));
    for (int i = 0; i < kActionCount; ++i) {
        auto *button = new QToolButton(FtbActions);
        button->setObjectName(QString::fromLatin1(kActions[i].name));
        button->setFixedSize(39, 38);
        button->setIconSize(QSize(32, 32));
        button->setIcon(TguiShared::Instance().img32x32.Icon(kActions[i].image));
        if (kActions[i].dropDown) {
            // In MenuButtonPopup mode the button's main part acts on a click and its arrow part
            // opens the menu. The 13 extra pixels make room for that arrow.
            button->setMenu(new QMenu(button));
            button->setPopupMode(QToolButton::MenuButtonPopup);
            button->setFixedSize(39 + 13, 38);
        }
        // Inside a QToolBar a widget is shown and hidden through the QAction that addWidget
        // returns, so that action is kept for each button.
        FButtonActions[static_cast<size_t>(i)] = FtbActions->addWidget(button);
        FButtons[static_cast<size_t>(i)] = button;
    }
    FsbRightScrollArea = new QScrollArea(FpnlRight);
    FsbRightScrollArea->setObjectName(QStringLiteral("sbRightScrollArea"));
    FsbRightScrollArea->setWidgetResizable(true);
    FsbRightScrollArea->setFrameShape(QFrame::NoFrame);
    auto *rightColumn = new QVBoxLayout(FpnlRight);
    rightColumn->setContentsMargins(0, 0, 0, 0);
    rightColumn->setSpacing(0);
    rightColumn->addWidget(FtbActions);
    rightColumn->addWidget(FsbRightScrollArea, 1);

    auto *row = new QHBoxLayout(Body());
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    row->addWidget(FpnlLeft, 1);
    row->addWidget(FpnlRightHider);
    row->addWidget(FpnlRight);

    // Applies the design sizes and sets each strip's first arrow.
    SetRightWidth(kDesignRightWidth);
    SetBottomHeight(kDesignBottomHeight);
    connect(FpnlRightHider, &THiderStrip::clicked, this, &TFramePage::ToggleRightPanel);
    connect(FPnlBottomHider, &THiderStrip::clicked, this, &TFramePage::ToggleBottomPanel);
}

QMenu *TFramePage::ActionMenu(TAction action) const
{
    // Buttons built without a drop-down have no menu, so for them this yields null.
    return FButtons[action]->menu();
}

void TFramePage::CaricaLingua()
{
    // Without a language manager no strings can be loaded, so the hints are left untouched.
    if (!linkedLang())
        return;
    // The hints follow the panels' current state: a width or height above 0 means open.
    UpdateRightHint(FRightWidth > 0);
    UpdateBottomHint(FBottomHeight > 0);
}

void TFramePage::UpdateRightHint(bool open)
{
    FpnlRightHider->setToolTip(BalloonHintText(CaricaStringa("Right Panel"),
                                               open ? CaricaStringa("Click to Hide") : CaricaStringa("Click to Show")));
}

void TFramePage::UpdateBottomHint(bool open)
{
    FPnlBottomHider->setToolTip(BalloonHintText(
        CaricaStringa("Bottom Panel"), open ? CaricaStringa("Click to Hide") : CaricaStringa("Click to Show")));
}

void TFramePage::InitActionToolbar(bool addVisible, bool removeVisible, bool copyVisible, bool pasteVisible,
                                   bool uploadVisible, bool downloadVisible, bool selectVisible, bool detailsVisible,
                                   bool printVisible)
{
    // The flags are listed in TAction order, matching FButtonActions.
    const bool visible[kActionCount] = {addVisible,      removeVisible, copyVisible,    pasteVisible, uploadVisible,
                                        downloadVisible, selectVisible, detailsVisible, printVisible};
    // A button inside a tool bar shows and hides through its action.
    for (int i = 0; i < kActionCount; ++i)
        FButtonActions[static_cast<size_t>(i)]->setVisible(visible[i]);
}

bool TFramePage::ActionVisible(TAction action) const
{
    // Reads the action's flag, the one InitActionToolbar set, not the button's own visibility.
    return FButtonActions[action]->isVisible();
}

void TFramePage::InitSidePanels(bool RightVisible, int RightSize, bool RightCanHide, bool BottomVisible,
                                int BottomSize, bool BottomCanHide)
{
    // A panel that is not visible takes its strip with it. The strip also stays hidden when the
    // panel may not collapse.
    FpnlRight->setVisible(RightVisible);
    FpnlRightHider->setVisible(RightVisible && RightCanHide);
    // A size of 0 or less keeps both the current width and the restore size.
    if (RightVisible && RightSize > 0) {
        FinitialPnlRightSize = RightSize;
        SetRightWidth(RightSize);
    }
    FpnlBottom->setVisible(BottomVisible);
    FPnlBottomHider->setVisible(BottomVisible && BottomCanHide);
    if (BottomVisible && BottomSize > 0) {
        FinitialPnlBottomSize = BottomSize;
        SetBottomHeight(BottomSize);
    }
}

void TFramePage::SetRightWidth(int width)
{
    // Negative widths clamp to 0, which is the collapsed state that ToggleRightPanel and
    // FitRightPanel test for.
    FRightWidth = qMax(0, width);
    FpnlRight->setFixedWidth(FRightWidth);
    FpnlRightHider->SetImage(FRightWidth > 0 ? img11::kRightOpen : img11::kRightClosed);
}

void TFramePage::FitRightPanel()
{
    // The connection is made on the first call only; the flag keeps later calls from adding a
    // second one.
    if (!FFitsRightPanel) {
        // From now on an editor that grows wider than the panel (a channel's tab filled once
        // chosen) widens it too, instead of scrolling sideways.
        FFitsRightPanel = true;
        connect(FsbRightScrollArea->horizontalScrollBar(), &QScrollBar::rangeChanged, this, [this](int, int maximum) {
            // A horizontal range above 0 means the content overflows sideways, so the panel is
            // refitted.
            if (maximum > 0)
                FitRightPanel();
        });
    }
    // A collapsed panel is left collapsed.
    if (FRightWidth <= 0)
        return;
    // The current width plus the horizontal overflow is what the content needs. Example: width 399
    // with a scroll-bar maximum of 60 gives 459, unless the tool bar's hint is wider.
    int needed = qMax(FtbActions->sizeHint().width(), FRightWidth + FsbRightScrollArea->horizontalScrollBar()->maximum());
    if (const QWidget *content = FsbRightScrollArea->widget())
        needed = qMax(needed, qMax(content->minimumSizeHint().width(), content->minimumWidth()) +
                                  FsbRightScrollArea->verticalScrollBar()->sizeHint().width() +
                                  2 * FsbRightScrollArea->frameWidth());
    if (needed > FRightWidth) {
        // The restore size is raised as well, so a collapse and reopen comes back at the fitted
        // width.
        FinitialPnlRightSize = qMax(FinitialPnlRightSize, needed);
        SetRightWidth(needed);
    }
}

void TFramePage::SetBottomHeight(int height)
{
    FBottomHeight = qMax(0, height);
    FpnlBottom->setFixedHeight(FBottomHeight);
    FPnlBottomHider->SetImage(FBottomHeight > 0 ? img11::kBottomOpen : img11::kBottomClosed);
}

void TFramePage::ToggleRightPanel()
{
    // A collapsed panel (width 0) opens to its restore size; an open one collapses to 0.
    const bool open = FRightWidth <= 0;
    SetRightWidth(open ? FinitialPnlRightSize : 0);
    // With no language manager the hint is not refreshed here.
    if (linkedLang())
        UpdateRightHint(open);
}

void TFramePage::ToggleBottomPanel()
{
    const bool open = FBottomHeight <= 0;
    SetBottomHeight(open ? FinitialPnlBottomSize : 0);
    if (linkedLang())
        UpdateBottomHint(open);
}

} // namespace zrc
