/*
 * Builds the editor frame for the selected model objects. A container holds a clickable title
 * label over the body. Below it a stretch keeps the container at its fixed height at the top of
 * the frame. The event filter turns left-button releases on the title into TitleClick, which
 * switches the container between the title's height alone and the title plus the body's restore
 * size. The linked objects are kept in order in a vector, and each pointer may appear only once.
 */
#include "ui/frame_selected_object.h"

#include "platform/model/named.h"
#include "platform/program_error.h"

#include <QEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QVBoxLayout>

#include <algorithm>

namespace zrc {

TFrameSelectedObject::TFrameSelectedObject(QWidget *parent) : THalvecFrame(parent)
{
    // Starts at the 451 x 551 design size.
    resize(kDesignWidth, kDesignHeight);
    FpnlContainer = new QWidget(this);
    FpnlContainer->setObjectName(QStringLiteral("pnlContainer"));
    FpnlSelObjName = new QLabel(QStringLiteral("_SelectedObjectTitle"), FpnlContainer);
    FpnlSelObjName->setObjectName(QStringLiteral("pnlSelObjName"));
    FpnlSelObjName->setFixedHeight(kTitleHeight);
    FpnlSelObjName->setAlignment(Qt::AlignCenter);
    FpnlSelObjName->setFrameShape(QFrame::StyledPanel);
    QFont bold = FpnlSelObjName->font();
    bold.setBold(true);
    FpnlSelObjName->setFont(bold);
    FpnlSelObjName->installEventFilter(this);
    FpnlSelObjBody = new QWidget(FpnlContainer);
    FpnlSelObjBody->setObjectName(QStringLiteral("pnlSelObjBody"));
    auto *containerColumn = new QVBoxLayout(FpnlContainer);
    containerColumn->setContentsMargins(0, 0, 0, 0);
    containerColumn->setSpacing(0);
    containerColumn->addWidget(FpnlSelObjName);
    containerColumn->addWidget(FpnlSelObjBody, 1);

    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(FpnlContainer);
    // The stretch takes the height the container does not use, so a collapsed container stays at
    // the top.
    column->addStretch(1);
    SetContainerHeight(kDesignHeight);

    connect(this, &THalvecFrame::OnShow, this, [this]() { FrameShow(); });
    connect(this, &THalvecFrame::OnHide, this, [this]() { FrameHide(); });
}

void TFrameSelectedObject::SetTitle(const QString &title)
{
    FpnlSelObjName->setText(title);
}

void TFrameSelectedObject::LinkObject(halvec::TNamed *obj)
{
    // Duplicates are found by pointer, so a null pointer can also be linked only once.
    if (std::find(FlinkedObjectsList.begin(), FlinkedObjectsList.end(), obj) != FlinkedObjectsList.end())
        throw halvec::EProgramError(QStringLiteral("Exception!! [TFrameSelectedObject.LinkObject] Object") +
                                    (obj ? obj->name() : QString()) + QStringLiteral(" Already contained!!"));
    FlinkedObjectsList.push_back(obj);
}

void TFrameSelectedObject::DetachObject(halvec::TNamed *ObjToDetach)
{
    const auto it = std::find(FlinkedObjectsList.begin(), FlinkedObjectsList.end(), ObjToDetach);
    if (it == FlinkedObjectsList.end())
        throw halvec::EProgramError(QStringLiteral("Exception!! TFrameSelectedObject.DetachObject] Object ") +
                                    (ObjToDetach ? ObjToDetach->name() : QString()) +
                                    QStringLiteral(" Not contained!!"));
    // Removes only the first match; LinkObject keeps the list free of duplicates.
    FlinkedObjectsList.erase(it);
}

void TFrameSelectedObject::InitBehaviour(bool TitleVisible, int BodySize, bool BodyCanHide)
{
    FpnlSelObjName->setVisible(TitleVisible);
    FBodyCanHide = BodyCanHide;
    // The restore size changes only when the title is visible and the size is above 0. The current
    // height is left as it is.
    if (TitleVisible && BodySize > 0)
        FinitialBodySize = BodySize;
}

void TFrameSelectedObject::TitleClick()
{
    if (!FBodyCanHide)
        return;
    // Example: with the default restore size of 551 - 24 = 527, an expanded 551-pixel container
    // collapses to 24, and a later click restores 24 + 527 = 551.
    if (FContainerHeight > kTitleHeight)
        SetContainerHeight(kTitleHeight);
    else
        SetContainerHeight(kTitleHeight + FinitialBodySize);
}

void TFrameSelectedObject::SetContainerHeight(int height)
{
    FContainerHeight = height;
    FpnlContainer->setFixedHeight(height);
    // At the title's height or less the body is hidden, so the container shows the title bar
    // alone.
    FpnlSelObjBody->setVisible(height > kTitleHeight);
}

bool TFrameSelectedObject::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == FpnlSelObjName && event->type() == QEvent::MouseButtonRelease &&
        static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton)
        TitleClick();
    // The event is always passed on, so the label still handles the click itself.
    return THalvecFrame::eventFilter(watched, event);
}

} // namespace zrc
