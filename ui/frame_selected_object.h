#pragma once

// An editor frame over a multi-selection of model objects (the linked objects), with a title
// bar that may collapse its body. The editor only points at the objects; it never frees them.

#include "ui/halvec_frame.h"

#include <vector>

class QLabel;

namespace halvec {
class TNamed;
class TlanguageMngr;
} // namespace halvec

namespace zrc {

class TFrameSelectedObject : public THalvecFrame
{
    Q_OBJECT

public:
    static constexpr int kDesignWidth = 451;
    static constexpr int kDesignHeight = 551;
    static constexpr int kTitleHeight = 24;

    explicit TFrameSelectedObject(QWidget *parent = nullptr);

    virtual void CaricaLingua() = 0;
    virtual void DataToForm() = 0;
    virtual void FormToData() = 0;
    virtual void FrameShow() {}
    virtual void FrameHide() {}
    virtual void SetTitle(const QString &title);

    void LinkLangMngr(const halvec::TlanguageMngr *LangToLink) { FlinkedLang = LangToLink; }
    // Throws EProgramError when the object is already linked; the list is left as it was.
    void LinkObject(halvec::TNamed *obj);
    // Throws EProgramError when the object is not linked.
    void DetachObject(halvec::TNamed *ObjToDetach);
    void InitBehaviour(bool TitleVisible, int BodySize, bool BodyCanHide);

    // A click on the title bar: collapses an expanded body, restores a collapsed one, when
    // the body may hide.
    void TitleClick();

    const halvec::TlanguageMngr *linkedLang() const { return FlinkedLang; }
    const std::vector<halvec::TNamed *> &linkedObjectsList() const { return FlinkedObjectsList; }
    QWidget *pnlContainer() const { return FpnlContainer; }
    QLabel *pnlSelObjName() const { return FpnlSelObjName; }
    // Where the editor's controls go.
    QWidget *pnlSelObjBody() const { return FpnlSelObjBody; }
    bool BodyCanHide() const { return FBodyCanHide; }
    int initialBodySize() const { return FinitialBodySize; }
    // The container's height: the title bar alone when collapsed.
    int ContainerHeight() const { return FContainerHeight; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void SetContainerHeight(int height);

    QWidget *FpnlContainer;
    QLabel *FpnlSelObjName;
    QWidget *FpnlSelObjBody;
    int FinitialBodySize = kDesignHeight - kTitleHeight;
    int FContainerHeight = kDesignHeight;
    bool FBodyCanHide = false;
    const halvec::TlanguageMngr *FlinkedLang = nullptr;
    std::vector<halvec::TNamed *> FlinkedObjectsList;
};

} // namespace zrc
