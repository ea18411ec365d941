#pragma once

// The two shapes that keep a view apart from the logic that fills and reads it.
//
// TGuiManager<T>: the logic of an editor frame or utility page for one family of panels. The
// frame holds its manager (none when its panel is not served, and then shows and writes
// nothing) and forwards its life cycle to it; the manager reaches the controls through
// TheGui(). A frame creates its manager on the first link, calls AttachHandlers once, and
// frees it with itself.
//
// TGuiPresenter<T>: the presenter of a dialog form. The form hands every event to
// HandleTheEvent and the presenter decides by the sender what to do.

#include "ui/gui_events_mediator.h"

#include "platform/program_error.h"

#include <QPointer>
#include <QString>

namespace zrc {

namespace detail {

[[noreturn]] inline void ThrowNilGui(const char *className)
{
    throw halvec::EProgramError(QString::fromLatin1(className) +
                                QStringLiteral("Create: Error: AGuiToManage parameter is nil"));
}

} // namespace detail

template <typename T>
class TGuiManager
{
public:
    // className: the concrete manager's name, which starts the error text of a missing frame.
    explicit TGuiManager(T *AGuiToManage, const char *className = "TGuiManager") : FTheGui(AGuiToManage)
    {
        if (!AGuiToManage)
            detail::ThrowNilGui(className);
    }
    virtual ~TGuiManager() = default;
    TGuiManager(const TGuiManager &) = delete;
    TGuiManager &operator=(const TGuiManager &) = delete;

    virtual T *TheGui() const { return FTheGui; }
    // The manager's own handlers on the frame's controls; called once after creation.
    virtual void AttachHandlers() = 0;
    virtual void DetachHandlers() = 0;
    virtual void CaricaLingua() = 0;
    // Enables controls from their values and the panel's model and firmware.
    virtual void ComputeEnablings() = 0;
    virtual void ComputeVisibility() = 0;
    virtual void DataToForm() = 0;
    virtual void FormToData() = 0;

private:
    T *FTheGui;
};

template <typename T>
class TGuiPresenter : public IGuiEventsMediator
{
public:
    TGuiPresenter(T *AGui, bool AOwnsTheGui, const char *className = "TGuiPresenter")
        : FTheGui(AGui), FOwnsTheGui(AOwnsTheGui)
    {
        if (!AGui)
            detail::ThrowNilGui(className);
    }
    ~TGuiPresenter() override
    {
        if (FOwnsTheGui && FTheGui)
            delete FTheGui.data();
    }
    TGuiPresenter(const TGuiPresenter &) = delete;
    TGuiPresenter &operator=(const TGuiPresenter &) = delete;

    virtual T *TheGui() const { return FTheGui.data(); }
    virtual void CaricaLingua() = 0;

protected:
    // The form may be freed before the presenter; the pointer then reads null.
    QPointer<T> FTheGui;
    bool FOwnsTheGui;
};

} // namespace zrc
