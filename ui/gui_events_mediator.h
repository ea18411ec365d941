#pragma once

// Through this interface a form hands its user events to its presenter, which holds the
// logic; the form itself only shows controls.

class QObject;

namespace zrc {

// Event codes a form passes with HandleTheEvent.
enum TGuiEventCode {
    gecCOMBO_CHANGE = 0,
    gecBUTTON_CLICK = 1,
    gecPAINT = 10,
    gecFORM_SHOW = 13,
};

class IGuiEventsMediator
{
public:
    virtual ~IGuiEventsMediator() = default;
    // sender: the control or form that raised the event; value and ref are passed along for
    // events that carry more (forms pass -1 and null when they have nothing).
    virtual void HandleTheEvent(QObject *sender, int eventCode, int value, void *ref) = 0;
};

} // namespace zrc
