/*
 * Fills, shows and writes back the controls of a sounder-event row for the events linked to its
 * frame. DataToForm first rebuilds the choices from what every event offers (FillChoices), then
 * shows the shared tone, volume and beacon values; when the events disagree on the volume, the
 * volume shows no value. FormToData writes back only values the controls show. The volume slider
 * works in positions: each position is an index into the frame's FVolumeSteps, and the model's
 * Volume field stores that index, not decibels. AttachHandlers must run before the picture, the
 * blink-rate enabling, the play button and the volume entry respond.
 */
#include "pages/editors/sounder_event_manager.h"

#include "ui/app_text.h"
#include "ui/gui_shared.h"
#include "ui/multi_selection.h"
#include "pages/editors/editor_form.h"
#include "pages/editors/tone_player.h"

#include "platform/language_mngr.h"
#include "platform/user_prompt.h"
#include "platform/program_error.h"

#include <QComboBox>
#include <QEvent>
#include <QLabel>
#include <QPainter>
#include <QPixmap>
#include <QSignalBlocker>
#include <QSlider>
#include <QToolButton>

#include <algorithm>
#include <functional>

namespace zrc {

using halvec::ECantaraTone_Type;
using halvec::EGeneralEvent_Type;

namespace {

constexpr int kImg20PlayTone = 46;

// This style sheet makes the slider handle invisible; it is used while the volume shows no value.
const char *const kHiddenHandle = "QSlider::handle:horizontal { background: transparent; border: none; }";

// Entering the volume while it shows no value gives it the smallest step.
class TVolumeEnterFilter : public QObject
{
public:
    TVolumeEnterFilter(QObject *parent, std::function<void()> onEnter) : QObject(parent), FOnEnter(std::move(onEnter))
    {
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // Both focus and a mouse press count as entering. The event is still passed on, so a click
        // also moves the slider away from the position it was just reset to.
        if (event->type() == QEvent::FocusIn || event->type() == QEvent::MouseButtonPress)
            FOnEnter();
        return QObject::eventFilter(watched, event);
    }

private:
    std::function<void()> FOnEnter;
};

// A speaker with one bar per 10 dB above 50 dB, up to five.
QPixmap VolumePicture(int dB)
{
    QPixmap picture(25, 25);
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(0x40, 0x40, 0x40));
    const QPointF speaker[] = {{1, 9}, {5, 9}, {10, 4}, {10, 21}, {5, 16}, {1, 16}};
    painter.drawPolygon(speaker, 6);
    // The number of lit bars is (dB - 50) / 10 with integer division, kept between 1 and 5. For
    // example, 75 dB gives 2, 55 dB gives 0 and so 1, 40 dB gives 1, and 120 dB gives 5.
    const int level = std::clamp((dB - 50) / 10, 1, 5);
    for (int bar = 0; bar < 5; ++bar) {
        // Bar heights grow 4, 8, 12, 16 and 20 pixels, all standing on y = 23; lit bars are green
        // and the rest grey.
        const int height = 4 + bar * 4;
        painter.setBrush(bar < level ? QColor(0x2e, 0x7d, 0x32) : QColor(0xc8, 0xc8, 0xc8));
        painter.drawRect(QRectF(12 + bar * 2.6, 23 - height, 2, height));
    }
    return picture;
}

} // namespace

TFrameSounderEventManagerZR652::TFrameSounderEventManagerZR652(TFrameSounderEvent *frame)
    : TGuiManager<TFrameSounderEvent>(frame, "TFrameSounderEventManagerZR652")
{
}

TFrameSounderEventManagerZR652::~TFrameSounderEventManagerZR652()
{
    DetachHandlers();
}

std::vector<TSoundEvent *> TFrameSounderEventManagerZR652::Events() const
{
    std::vector<TSoundEvent *> events;
    for (int i = 0; i < TheGui()->linkedSoundEventsCount(); ++i)
        events.push_back(TheGui()->linkedSoundEvent(i));
    return events;
}

void TFrameSounderEventManagerZR652::AttachHandlers()
{
    // Detaching first keeps a repeated call from connecting each handler twice.
    DetachHandlers();
    TFrameSounderEvent *gui = TheGui();
    const auto &c = gui->Controls();
    // Slider changes repaint the volume picture. The label is the context object, so the
    // connection also ends if the label is destroyed.
    FConnections.push_back(QObject::connect(c.trckbrSounderVolume, &QSlider::valueChanged, c.pbxVolume,
                                            [this]() { PaintVolume(); }));
    // A changed beacon intensity enables or disables the blink rate again.
    FConnections.push_back(QObject::connect(c.cbbBeaconIntensity, &QComboBox::currentIndexChanged,
                                            c.cbbBeaconIntensity, [this]() { ComputeEnablings(); }));
    FConnections.push_back(
        QObject::connect(c.btnPlayTone, &QToolButton::clicked, c.btnPlayTone, [this]() { PlayClicked(); }));
    // The filter is parented to the slider and created only when none exists. DetachHandlers
    // deletes it, so the next AttachHandlers creates a new one.
    if (!FEnterFilter) {
        FEnterFilter = new TVolumeEnterFilter(c.trckbrSounderVolume, [this]() { VolumeEntered(); });
        c.trckbrSounderVolume->installEventFilter(FEnterFilter);
    }
}

void TFrameSounderEventManagerZR652::DetachHandlers()
{
    // Only the connections AttachHandlers stored are cut; any other connections to the same
    // widgets stay.
    for (const QMetaObject::Connection &connection : FConnections)
        QObject::disconnect(connection);
    FConnections.clear();
    // The filter calls back into this manager: it goes with the handlers.
    delete FEnterFilter;
    FEnterFilter = nullptr;
}

void TFrameSounderEventManagerZR652::CaricaLingua()
{
    const auto &c = TheGui()->Controls();
    // The label names the type all events share. etNONE, meaning no events or mixed types, shows
    // an untranslated "Error"; a type without its own text shows "Error (n)" with the type's
    // number.
    const EGeneralEvent_Type type = TheGui()->CommonEventType();
    QString text;
    switch (type) {
    case EGeneralEvent_Type::etNONE: text = QStringLiteral("Error"); break;
    case EGeneralEvent_Type::etALARM: text = CaricaStringa("Alarm"); break;
    case EGeneralEvent_Type::etPREALARM: text = CaricaStringa("Delay to Alarm"); break;
    case EGeneralEvent_Type::etWARNING: text = CaricaStringa("Warning"); break;
    case EGeneralEvent_Type::etFAULT: text = CaricaStringa("Fault"); break;
    case EGeneralEvent_Type::etTEST: text = CaricaStringa("Test"); break;
    default: text = QStringLiteral("Error (") + QString::number(static_cast<int>(type)) + QLatin1Char(')'); break;
    }
    c.lblSounderEvent->setText(text);
    c.btnPlayTone->setIcon(TguiShared::Instance().img20x20.Icon(kImg20PlayTone));
    c.btnPlayTone->setToolTip(BalloonHintText(CaricaStringa("Play"), CaricaStringa("Play the selected tone"),
                                              img16::kHintInfo));
}

void TFrameSounderEventManagerZR652::ComputeVisibility()
{
    const auto &c = TheGui()->Controls();
    // The beacon panel shows only when there is at least one event and every event has beacon
    // levels; a single event without a beacon hides it for all.
    bool beacon = TheGui()->linkedSoundEventsCount() > 0;
    for (TSoundEvent *event : Events())
        beacon = beacon && event->BeaconLevels != 0;
    c.pnlBeacon->setVisible(beacon);
}

void TFrameSounderEventManagerZR652::FillChoices()
{
    TFrameSounderEvent *gui = TheGui();
    const auto &c = gui->Controls();
    const std::vector<TSoundEvent *> events = Events();

    c.cbbSounderTone->clear();
    // CommonOptions combines the events' tone sets. The combo lists the resulting tones in enum
    // order, each with its enum value as item data, and selects the first one when there is any.
    const halvec::SDeviceTonesSet_Type tones = CommonOptions<ECantaraTone_Type, halvec::SDeviceTonesSet_Type::kSize>(
        events, [](const TSoundEvent &e) { return e.AvailableTones; });
    for (size_t t = 0; t < halvec::SDeviceTonesSet_Type::kSize; ++t) {
        const auto tone = static_cast<ECantaraTone_Type>(t);
        if (tones.Contains(tone))
            c.cbbSounderTone->addItem(halvec::CantaraToneToText(tone), static_cast<int>(t));
    }
    c.cbbSounderTone->setCurrentIndex(c.cbbSounderTone->count() > 0 ? 0 : -1);

    // The volumes start as a full set and are intersected with each event's set. With no events
    // the set is emptied, since the full set would offer every value.
    halvec::SByteSet volumes;
    volumes.set();
    for (TSoundEvent *event : events)
        volumes &= event->AvailableVolume_dBs;
    if (events.empty())
        volumes.reset();
    gui->FVolumeSteps.clear();
    // Bit v of the set stands for v dB, so the steps come out smallest first. For example, the
    // sets {70, 80, 90} and {80, 90, 100} give the steps [80, 90] and a slider range of 0 to 1.
    for (size_t v = 0; v < volumes.size(); ++v)
        if (volumes.test(v))
            gui->FVolumeSteps.push_back(static_cast<int>(v));
    {
        // Signals are blocked so that the range and value changes do not repaint the picture
        // before DataToForm decides whether the volume is definite. With no steps the range is 0
        // to 0.
        const QSignalBlocker block(c.trckbrSounderVolume);
        c.trckbrSounderVolume->setRange(0, std::max(0, static_cast<int>(gui->FVolumeSteps.size()) - 1));
        c.trckbrSounderVolume->setValue(0);
    }

    // The beacon levels offered are the least among the events, starting from the first; if the
    // first event has 0, the result stays 0 without looking further. For example, levels 2 and 1
    // give 1, so OFF and ON are offered but not HI.
    int levels = events.empty() ? 0 : events.front()->BeaconLevels;
    if (levels > 0)
        for (TSoundEvent *event : events)
            levels = std::min(levels, event->BeaconLevels);
    c.cbbBeaconIntensity->clear();
    c.cbbBeaconIntensity->addItem(CaricaStringa("OFF"), 0);
    if (levels > 0)
        c.cbbBeaconIntensity->addItem(CaricaStringa("ON"), 1);
    if (levels > 1)
        c.cbbBeaconIntensity->addItem(CaricaStringa("HI"), 2);
    // The default intensity is ON when it is offered, otherwise OFF.
    c.cbbBeaconIntensity->setCurrentIndex(c.cbbBeaconIntensity->count() > 1 ? 1 : 0);
    c.cbbBlinkMode->clear();
    // Blink-mode item data 0 and 1 stand for BlinkAtHighFreq false and true, as DataToForm and
    // FormToData map them.
    c.cbbBlinkMode->addItem(QStringLiteral("0.5 Hz"), 0);
    c.cbbBlinkMode->addItem(QStringLiteral("1.0 Hz"), 1);
    c.cbbBlinkMode->setCurrentIndex(0);
}

void TFrameSounderEventManagerZR652::SetVolumeDefinite(bool definite)
{
    TFrameSounderEvent *gui = TheGui();
    gui->FVolumeDefinite = definite;
    // An empty style sheet restores the normal handle. FVolumeDefinite is the flag PaintVolume,
    // ComputeEnablings and FormToData read.
    gui->Controls().trckbrSounderVolume->setStyleSheet(definite ? QString() : QString::fromLatin1(kHiddenHandle));
}

void TFrameSounderEventManagerZR652::DataToForm()
{
    TFrameSounderEvent *gui = TheGui();
    const auto &c = gui->Controls();
    const std::vector<TSoundEvent *> events = Events();
    // FillChoices first resets every control to its defaults, and the volume is made definite
    // again so that an earlier mixed state does not carry over.
    FillChoices();
    SetVolumeDefinite(true);
    if (!events.empty()) {
        // Each combo is given one value per event, in the same form as the item data FillChoices
        // set.
        editor_form::ShowCombo(gui, c.cbbSounderTone, CollectValues(events, [](const TSoundEvent &e) {
                                   return QVariant(static_cast<int>(e.TheSound->Tone));
                               }));
        const std::vector<int> volumes = CollectValues(events, [](const TSoundEvent &e) { return int(e.TheSound->Volume); });
        // A stored step the shared steps do not offer is not shown as another one: the volume
        // then shows no value and is left as it is unless the user sets it.
        const int steps = static_cast<int>(gui->FVolumeSteps.size());
        // events is not empty here, so front() exists. With two shared steps, for example, a
        // stored 1 on every event shows position 1, while a stored 3, or events storing 0 and 1,
        // leave the volume without a value.
        if (AllEqual(volumes) && volumes.front() < steps) {
            const QSignalBlocker block(c.trckbrSounderVolume);
            c.trckbrSounderVolume->setValue(volumes.front());
        } else {
            SetVolumeDefinite(false);
        }
        // The beacon values are shown only while the beacon panel is shown, that is, when every
        // event has a beacon.
        if (editor_form::Shown(c.pnlBeacon, gui)) {
            editor_form::ShowCombo(gui, c.cbbBeaconIntensity, CollectValues(events, [](const TSoundEvent &e) {
                                       return QVariant(static_cast<int>(e.TheSound->BlinkIntensity));
                                   }));
            editor_form::ShowCombo(gui, c.cbbBlinkMode, CollectValues(events, [](const TSoundEvent &e) {
                                       return QVariant(e.TheSound->BlinkAtHighFreq ? 1 : 0);
                                   }));
        }
    }
    // The picture and the enablings are updated here because the slider's signals were blocked
    // while its value was set.
    PaintVolume();
    ComputeEnablings();
}

void TFrameSounderEventManagerZR652::ComputeEnablings()
{
    TFrameSounderEvent *gui = TheGui();
    const auto &c = gui->Controls();
    // isHidden checks the control's own hidden flag, so this also works while the row is not yet
    // on screen. The picture shows only for a definite value with at least one step.
    c.pbxVolume->setVisible(!c.trckbrSounderVolume->isHidden() && gui->FVolumeDefinite &&
                            !gui->FVolumeSteps.empty());
    // The blink rate is enabled only for an intensity other than the first item, OFF.
    if (!c.cbbBlinkMode->isHidden())
        c.cbbBlinkMode->setEnabled(c.cbbBeaconIntensity->currentIndex() > 0);
}

void TFrameSounderEventManagerZR652::FormToData()
{
    TFrameSounderEvent *gui = TheGui();
    const auto &c = gui->Controls();
    const std::vector<TSoundEvent *> events = Events();
    // Each value is written only when editor_form::Combo yields one; otherwise every event keeps
    // its own value.
    if (const std::optional<QVariant> tone = editor_form::Combo(gui, c.cbbSounderTone))
        for (TSoundEvent *e : events)
            e->TheSound->Tone = static_cast<ECantaraTone_Type>(tone->toInt());
    // A volume without a value, or with no steps, is not written, so each event keeps its own
    // stored position.
    if (editor_form::Shown(c.trckbrSounderVolume, gui) && gui->FVolumeDefinite && !gui->FVolumeSteps.empty())
        for (TSoundEvent *e : events)
            e->TheSound->Volume = static_cast<uint8_t>(c.trckbrSounderVolume->value());
    if (const std::optional<QVariant> blink = editor_form::Combo(gui, c.cbbBlinkMode))
        for (TSoundEvent *e : events)
            e->TheSound->BlinkAtHighFreq = blink->toInt() == 1;
    // The intensity also sets Blink: any intensity other than 0 turns blinking on.
    if (const std::optional<QVariant> intensity = editor_form::Combo(gui, c.cbbBeaconIntensity))
        for (TSoundEvent *e : events) {
            e->TheSound->BlinkIntensity = static_cast<uint8_t>(intensity->toInt());
            e->TheSound->Blink = e->TheSound->BlinkIntensity != 0;
        }
}

int TFrameSounderEventManagerZR652::VolumeDb(int position) const
{
    const std::vector<int> &steps = TheGui()->FVolumeSteps;
    if (position < 0 || position >= static_cast<int>(steps.size()))
        throw halvec::EProgramError(QStringLiteral("Volume_dBValue: Wrong Index"));
    return steps[static_cast<size_t>(position)];
}

void TFrameSounderEventManagerZR652::PaintVolume()
{
    TFrameSounderEvent *gui = TheGui();
    const auto &c = gui->Controls();
    // While the volume has no value or there are no steps, the picture and hint are cleared; this
    // also keeps VolumeDb from being asked for a position it would reject.
    if (!gui->FVolumeDefinite || gui->FVolumeSteps.empty()) {
        c.pbxVolume->clear();
        c.pbxVolume->setToolTip(QString());
        return;
    }
    // For example, steps [80, 90] at position 1 give 90 dB, four lit bars and the hint "90 dB".
    const int dB = VolumeDb(c.trckbrSounderVolume->value());
    c.pbxVolume->setPixmap(VolumePicture(dB));
    c.pbxVolume->setToolTip(QString::number(dB) + QStringLiteral(" dB"));
}

void TFrameSounderEventManagerZR652::VolumeEntered()
{
    TFrameSounderEvent *gui = TheGui();
    // Only a volume without a value reacts; entering a definite volume changes nothing.
    if (gui->FVolumeDefinite)
        return;
    SetVolumeDefinite(true);
    {
        const QSignalBlocker block(gui->Controls().trckbrSounderVolume);
        // The slider is moved to its minimum, the smallest shared step, with signals blocked, so
        // the picture and the enablings are updated by hand afterwards.
        gui->Controls().trckbrSounderVolume->setValue(gui->Controls().trckbrSounderVolume->minimum());
    }
    PaintVolume();
    ComputeEnablings();
}

void TFrameSounderEventManagerZR652::PlayClicked()
{
    TFrameSounderEvent *gui = TheGui();
    TTonePlayer *player = gui->AudioPlayer();
    // Without a player the button does nothing. A press while a tone plays stops it instead of
    // restarting it.
    if (!player)
        return;
    if (player->IsPlaying()) {
        player->Stop();
        return;
    }
    const auto &c = gui->Controls();
    // With no tone selected there is nothing to play; otherwise the item data is the tone's enum
    // value.
    if (c.cbbSounderTone->currentIndex() < 0)
        return;
    const auto tone = static_cast<ECantaraTone_Type>(c.cbbSounderTone->currentData().toInt());
    // When the tone cannot start, a warning shows the reason the player gives, such as a missing
    // file.
    if (!player->Play(tone))
        halvec::TranslatedMessageDlg(halvec::mtWarning, CaricaStringa("Warning"),
                                     CaricaStringa("The tone cannot be played") + QStringLiteral(": ") +
                                         player->LastError(),
                                     halvec::mbOK, halvec::mbOK, AppLanguage());
}

} // namespace zrc
