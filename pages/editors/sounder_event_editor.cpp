/*
 * Builds the single-row sounder-event frame and links the TSoundEvent objects it edits. The frame
 * owns its widgets and, from the first linked event on, a TFrameSounderEventManagerZR652 that
 * fills, enables and writes back the controls. CaricaLingua, DataToForm, FormToData and
 * ComputeVisibility only forward to that manager, so they do nothing until an event is linked.
 * Events are linked before DataToForm is called, and a new event must match the type the linked
 * ones share.
 */
#include "pages/editors/sounder_event_editor.h"

#include "pages/editors/sounder_event_manager.h"
#include "pages/editors/tone_player.h"

#include "platform/program_error.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QSlider>
#include <QToolButton>

namespace zrc {

using halvec::EGeneralEvent_Type;

// Only the sound is set: the type stays etNONE, BeaconLevels stays 0 (no beacon) and both option
// sets keep their default contents.
TSoundEvent::TSoundEvent(TSound *aSound) : TheSound(aSound) {}

TSoundEvent::TSoundEvent(TSound *aSound, EGeneralEvent_Type aEventType, int aBeaconLevels,
                         const halvec::SDeviceTonesSet_Type &aAvailableTones,
                         const halvec::SByteSet &aAvailableVolumes_dBs)
    : TheSound(aSound), EventType(aEventType), BeaconLevels(aBeaconLevels), AvailableTones(aAvailableTones),
      AvailableVolume_dBs(aAvailableVolumes_dBs)
{
}

// The player is kept but not owned; while it is null the manager's play button does nothing.
TFrameSounderEvent::TFrameSounderEvent(QWidget *parent, TTonePlayer *player)
    : TFrameSelectedObject(parent), FAudioPlayer(player)
{
    setObjectName(QStringLiteral("TFrameSounderEvent"));
    InitBehaviour(false, kRowHeight, false);
    setMinimumWidth(kMinWidth);
    setFixedHeight(kRowHeight);
    pnlContainer()->setFixedHeight(kRowHeight);
    // Hiding the name panel leaves the row without a title bar, and the fixed heights keep every
    // row exactly kRowHeight tall.
    pnlSelObjName()->hide();

    QWidget *body = pnlSelObjBody();
    auto *row = new QHBoxLayout(body);
    row->setContentsMargins(2, 1, 2, 1);
    row->setSpacing(4);
    C.lblSounderEvent = new QLabel(body);
    C.lblSounderEvent->setObjectName(QStringLiteral("lblSounderEvent"));
    C.lblSounderEvent->setMinimumWidth(90);
    C.cbbSounderTone = new QComboBox(body);
    C.cbbSounderTone->setObjectName(QStringLiteral("cbbSounderTone"));
    // The tone combo is sized to 18 characters, not to its longest item, so its width does not
    // change with the tones it lists.
    C.cbbSounderTone->setMinimumContentsLength(18);
    C.cbbSounderTone->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    C.btnPlayTone = new QToolButton(body);
    C.btnPlayTone->setObjectName(QStringLiteral("btnPlayTone"));
    C.btnPlayTone->setAutoRaise(true);
    C.trckbrSounderVolume = new QSlider(Qt::Horizontal, body);
    C.trckbrSounderVolume->setObjectName(QStringLiteral("trckbrSounderVolume"));
    C.trckbrSounderVolume->setMinimumWidth(80);
    // A page step of 1 makes each page key move by one volume step, since each slider position is
    // one of the shared steps.
    C.trckbrSounderVolume->setPageStep(1);
    C.pbxVolume = new QLabel(body);
    C.pbxVolume->setObjectName(QStringLiteral("pbxVolume"));
    C.pbxVolume->setFixedSize(25, 25);
    // The beacon combos sit in their own panel so that both can be shown or hidden together.
    C.pnlBeacon = new QWidget(body);
    C.pnlBeacon->setObjectName(QStringLiteral("pnlBeacon"));
    auto *beacon = new QHBoxLayout(C.pnlBeacon);
    beacon->setContentsMargins(0, 0, 0, 0);
    C.cbbBeaconIntensity = new QComboBox(C.pnlBeacon);
    C.cbbBeaconIntensity->setObjectName(QStringLiteral("cbbBeaconIntensity"));
    C.cbbBlinkMode = new QComboBox(C.pnlBeacon);
    C.cbbBlinkMode->setObjectName(QStringLiteral("cbbBlinkMode"));
    beacon->addWidget(C.cbbBeaconIntensity);
    beacon->addWidget(C.cbbBlinkMode);
    row->addWidget(C.lblSounderEvent);
    // A stretch of 1 gives the tone combo and the volume slider the spare width; the other
    // controls keep their size hints.
    row->addWidget(C.cbbSounderTone, 1);
    row->addWidget(C.btnPlayTone);
    row->addWidget(C.trckbrSounderVolume, 1);
    row->addWidget(C.pbxVolume);
    row->addWidget(C.pnlBeacon);
}

TFrameSounderEvent::~TFrameSounderEvent()
{
    // The manager goes first. Its destructor disconnects its handlers and deletes the event filter
    // it put on the volume slider, and this must happen while the slider still exists, before the
    // QWidget base destroys the child widgets.
    FTheManager.reset();
    FLinkedPanel = nullptr;
}

halvec::EGeneralEvent_Type TFrameSounderEvent::CommonEventType() const
{
    const auto &objects = linkedObjectsList();
    if (objects.empty())
        return EGeneralEvent_Type::etNONE;
    // Each linked object is cast to TSoundEvent, as linkSoundEvent links them. One differing event
    // makes the result etNONE: for example, ALARM, ALARM and WARNING give etNONE.
    const EGeneralEvent_Type first = static_cast<TSoundEvent *>(objects.front())->EventType;
    for (halvec::TNamed *object : objects)
        if (static_cast<TSoundEvent *>(object)->EventType != first)
            return EGeneralEvent_Type::etNONE;
    return first;
}

void TFrameSounderEvent::linkSoundEvent(TSoundEvent *event)
{
    const EGeneralEvent_Type common = CommonEventType();
    // The check runs before LinkObject, so a refused event leaves the list unchanged. With ALARM
    // and ALARM linked, a WARNING is refused; once the linked types already differ (common
    // etNONE), any type is accepted.
    if (!linkedObjectsList().empty() && common != EGeneralEvent_Type::etNONE && event->EventType != common)
        throw halvec::EProgramError(QStringLiteral("Wrong Event Type for sounder/beacon"));
    LinkObject(event);
    // The manager is created on the first link only, and its handlers are attached that once;
    // later links reuse it.
    if (!FTheManager) {
        FTheManager = std::make_unique<TFrameSounderEventManagerZR652>(this);
        FTheManager->AttachHandlers();
    }
    // Visibility is recomputed on every link, because the beacon panel shows only while every
    // linked event has beacon levels.
    ComputeVisibility();
}

int TFrameSounderEvent::linkedSoundEventsCount() const
{
    return static_cast<int>(linkedObjectsList().size());
}

TSoundEvent *TFrameSounderEvent::linkedSoundEvent(int index) const
{
    if (index < 0 || index >= linkedSoundEventsCount())
        throw halvec::EProgramError(QStringLiteral("Index out of range"));
    return static_cast<TSoundEvent *>(linkedObjectsList()[static_cast<size_t>(index)]);
}

void TFrameSounderEvent::CaricaLingua()
{
    if (FTheManager)
        FTheManager->CaricaLingua();
}

void TFrameSounderEvent::DataToForm()
{
    if (FTheManager)
        FTheManager->DataToForm();
}

void TFrameSounderEvent::FormToData()
{
    if (FTheManager)
        FTheManager->FormToData();
}

void TFrameSounderEvent::ComputeVisibility()
{
    if (FTheManager)
        FTheManager->ComputeVisibility();
}

} // namespace zrc
