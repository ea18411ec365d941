/*
 * Builds, clears and lays out the sounder default editors of the outputs tab. Each of two groups,
 * Cantara and AvBase, gets one row per event (alarm, prealarm, warning), and each row is a
 * TFrameSounderEvent bound to a TSoundEvent wrapping one of the panel options' TSound fields.
 * BuildSounderDefaults fills the settings and frame lists in step and hands each row to
 * WatchSounderEdits, which records user-edited rows in FSounderEdited. The first row of each group
 * is event-filtered, so its resizes, moves, shows and hides re-run PlaceSounderColumns, which
 * lines the group's three titles up over that row. ClearSounderDefaults tears down the frames
 * before the settings they point to.
 */
#include "pages/panel/general_options_page.h"

#include "ui/app_text.h"
#include "ui/app_icons.h"
#include "ui/exception_report.h"
#include "ui/gui_shared.h"
#include "ui/transfer_worker.h"
#include "ui/workspace_host.h"
#include "ui/installation_services.h"
#include "pages/editors/sounder_event_editor.h"
#include "pages/editors/tone_player.h"
#include "pages/page_factory.h"
#include "pages/panel/delays_thresholds_tab.h"
#include "pages/panel/users_tab.h"

#include "family/application_core.h"
#include "family/exchange/zr_message_manager.h"
#include "family/zr_communicator.h"
#include "family/zr_ip_communicator.h"
#include "family/zr_out_channel.h"
#include "family/zr_panel_parts.h"
#include "family/zr_power_supply.h"
#include "family/zr_pstn_communicator.h"

#include "platform/language_mngr.h"
#include "platform/link/communication_channel.h"
#include "platform/link/polling_thread.h"
#include "platform/model/alarm_delay.h"
#include "platform/model/logic_loop.h"
#include "platform/model/phisical_loop.h"
#include "platform/program_error.h"
#include "platform/user_prompt.h"
#include "platform/version_number.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QEvent>
#include <QLabel>
#include <QSlider>
#include <QToolButton>
#include <QVBoxLayout>

namespace zrc {

using namespace halvec;

void TFrameOpzioniGeneraliPage::BuildSounderDefaults(TZRPanel &panel)
{
    TZRPanelOptions *options = panel.Options();
    // With no options object there are no TSound fields to bind, so no rows are built and the
    // lists stay as they were.
    if (!options)
        return;
    // The tone player is made once and shared by every row, and later calls reuse it. Its folder
    // is the executable folder from the core's configuration, or the application folder when no
    // core instance exists.
    if (!FTonePlayer) {
        const QString folder = TZRCCore::Instance() ? TZRCCore::Instance()->AppData().config.exeFolderPath
                                                    : QCoreApplication::applicationDirPath();
        FTonePlayer = std::make_unique<TTonePlayer>(folder);
    }
    SDeviceTonesSet_Type wallTones;
    SDeviceTonesSet_Type baseTones;
    // Every tone value below kSize is a candidate. The wall set leaves out stNONE and
    // stAUSTRALIAN_SOUND, and the base set leaves out stNONE, stTEMPORAL_3 and stCONTINUOUS_850.
    for (size_t t = 0; t < SDeviceTonesSet_Type::kSize; ++t) {
        const auto tone = static_cast<ECantaraTone_Type>(t);
        if (tone != ECantaraTone_Type::stNONE && tone != ECantaraTone_Type::stAUSTRALIAN_SOUND)
            wallTones.Include(tone);
        if (tone != ECantaraTone_Type::stNONE && tone != ECantaraTone_Type::stTEMPORAL_3 &&
            tone != ECantaraTone_Type::stCONTINUOUS_850)
            baseTones.Include(tone);
    }
    // Volumes are bit positions in a byte set: the wall rows offer 90 and 100, the base rows 60,
    // 70, 80 and 90.
    SByteSet wallVolumes;
    for (size_t dB : {90, 100})
        wallVolumes.set(dB);
    SByteSet baseVolumes;
    for (size_t dB : {60, 70, 80, 90})
        baseVolumes.set(dB);
    // Firmware that knows the high beacon intensity; the earlier firmware that already has the
    // panel-wide defaults is given on and off only, so that it is never sent an intensity it
    // may not know.
    const int beaconLevels = NewZr652Firmware(panel, QStringLiteral("1.14.x")) ||
                                     NewZr674687Firmware(panel, QStringLiteral("1.0.x"))
                                 ? 2
                                 : 1;
    // The three arrays are read in parallel by index, so entry i of events, wall and base must
    // name the same event.
    const EGeneralEvent_Type events[3] = {EGeneralEvent_Type::etALARM, EGeneralEvent_Type::etPREALARM,
                                          EGeneralEvent_Type::etWARNING};
    TSound *wall[3] = {&options->CantaraSndAlarm, &options->CantaraSndPrealarm, &options->CantaraSndWarning};
    TSound *base[3] = {&options->AvBaseSndAlarm, &options->AvBaseSndPrealarm, &options->AvBaseSndWarning};
    auto addRow = [&](TSound *sound, EGeneralEvent_Type type, const SDeviceTonesSet_Type &tones,
                      const SByteSet &volumes, std::vector<std::unique_ptr<TSoundEvent>> &settings,
                      std::vector<std::unique_ptr<TFrameSounderEvent>> &frames, QWidget *rows) {
        // The setting is pushed first so the frame can be linked to settings.back(), and the
        // settings vector owns it while the frame uses it.
        settings.push_back(std::make_unique<TSoundEvent>(sound, type, beaconLevels, tones, volumes));
        auto frame = std::make_unique<TFrameSounderEvent>(rows, FTonePlayer.get());
        frame->setObjectName(QString());
        frame->LinkLangMngr(linkedLang());
        frame->LinkPanel(&panel);
        frame->linkSoundEvent(settings.back().get());
        // frame.get() feeds the layout and the edit watcher before the unique_ptr is moved into
        // the list; the pointer stays the same across the move.
        rows->layout()->addWidget(frame.get());
        WatchSounderEdits(frame.get());
        frames.push_back(std::move(frame));
    };
    // Rows are added alarm, prealarm, warning, so index 0 of each frame list is the alarm row, the
    // one whose controls get the title filter below.
    for (int i = 0; i < 3; ++i) {
        addRow(wall[i], events[i], wallTones, wallVolumes, FCantaraSoundersSettings, FCantaraSounderEventsFrames,
               FpnlLeft);
        addRow(base[i], events[i], baseTones, baseVolumes, FAvBaseSoundersSettings, FAvBaseSounderEventsFrames,
               FpnlLeftAvBase);
    }
    // The titles follow the controls of each group's first row.
    for (const auto *frames : {&FCantaraSounderEventsFrames, &FAvBaseSounderEventsFrames}) {
        // front() exists here because the loop above adds three rows to each list.
        const TFrameSounderEvent::SControls &c = frames->front()->Controls();
        for (QWidget *control : std::initializer_list<QWidget *>{c.cbbSounderTone, c.trckbrSounderVolume,
                                                                  c.pbxVolume, c.pnlBeacon})
            control->installEventFilter(this);
    }
}

void TFrameOpzioniGeneraliPage::ClearSounderDefaults()
{
    if (FTonePlayer)
        FTonePlayer->Stop();
    // Pending edit marks point at frames about to be destroyed, so they are dropped first.
    FSounderEdited.clear();
    // The lists are emptied before the editors go, so that nothing the editors' controls
    // report while they are destroyed finds a half-cleared list.
    std::vector<std::unique_ptr<TFrameSounderEvent>> frames;
    for (auto *list : {&FCantaraSounderEventsFrames, &FAvBaseSounderEventsFrames}) {
        for (auto &frame : *list)
            frames.push_back(std::move(frame));
        list->clear();
    }
    // Filters are removed from every child of each frame, not only from the four first-row
    // controls that got one; removing a filter that was never installed does nothing.
    for (const auto &frame : frames)
        for (QObject *control : frame->findChildren<QObject *>())
            control->removeEventFilter(this);
    frames.clear();
    // Settings go after the frames, because each frame holds a raw pointer to its TSoundEvent.
    FCantaraSoundersSettings.clear();
    FAvBaseSoundersSettings.clear();
}

// Returns non-owning pointers, the Cantara rows first and then the AvBase rows, each in alarm,
// prealarm, warning order; they dangle after ClearSounderDefaults.
std::vector<TFrameSounderEvent *> TFrameOpzioniGeneraliPage::SounderFrames() const
{
    std::vector<TFrameSounderEvent *> frames;
    for (const auto *list : {&FCantaraSounderEventsFrames, &FAvBaseSounderEventsFrames})
        for (const auto &frame : *list)
            frames.push_back(frame.get());
    return frames;
}

void TFrameOpzioniGeneraliPage::WatchSounderEdits(TFrameSounderEvent *frame)
{
    const TFrameSounderEvent::SControls &c = frame->Controls();
    // Marks a frame once, and never while FLoading is set, so filling the rows from the panel does
    // not count as an edit.
    auto edited = [this, frame]() {
        if (!FLoading && std::find(FSounderEdited.begin(), FSounderEdited.end(), frame) == FSounderEdited.end())
            FSounderEdited.push_back(frame);
    };
    // Only user-driven signals are used: activated, actionTriggered and sliderPressed are not sent
    // when code sets a value, unlike currentIndexChanged or valueChanged. The frame is the context
    // object, so these connections end when the frame is destroyed.
    for (QComboBox *combo : {c.cbbSounderTone, c.cbbBeaconIntensity, c.cbbBlinkMode})
        connect(combo, &QComboBox::activated, frame, edited);
    connect(c.trckbrSounderVolume, &QSlider::actionTriggered, frame, edited);
    connect(c.trckbrSounderVolume, &QSlider::sliderPressed, frame, edited);
}

bool TFrameOpzioniGeneraliPage::eventFilter(QObject *watched, QEvent *event)
{
    // Geometry and visibility changes of any watched object re-place the titles; the event is
    // never consumed and always goes on to the base filter.
    if (event->type() == QEvent::Resize || event->type() == QEvent::Move || event->type() == QEvent::Show ||
        event->type() == QEvent::Hide)
        PlaceSounderColumns();
    return TFramePageSimple::eventFilter(watched, event);
}

void TFrameOpzioniGeneraliPage::PlaceSounderColumns()
{
    const std::vector<std::unique_ptr<TFrameSounderEvent>> *lists[2] = {&FCantaraSounderEventsFrames,
                                                                       &FAvBaseSounderEventsFrames};
    for (size_t g = 0; g < 2; ++g) {
        QWidget *header = FSounderHeaders[g];
        // A group with no rows yet, or whose header was not built, is skipped.
        if (lists[g]->empty() || !header)
            continue;
        const TFrameSounderEvent::SControls &c = lists[g]->front()->Controls();
        QWidget *group = header->parentWidget();
        // Control and header positions are all mapped into the group, and subtracting origin turns
        // them into header coordinates, since the titles are children of the header.
        const int origin = header->mapTo(group, QPoint(0, 0)).x();
        // Each title spans its column: the tone with its play button, the volume with its
        // picture, the beacon's two lists.
        const std::pair<QWidget *, QWidget *> spans[3] = {
            {c.cbbSounderTone, c.btnPlayTone}, {c.trckbrSounderVolume, c.pbxVolume}, {c.pnlBeacon, c.pnlBeacon}};
        for (size_t t = 0; t < 3; ++t) {
            QLabel *title = FlblSounderColumns[g * 3 + t];
            const auto [first, last] = spans[t];
            // For example, with the header at x 10 in the group, the tone list starting at 40 and
            // the play button ending at 200, the tone title goes to x 30 with width 160, or wider
            // if its text needs more.
            const int left = first->mapTo(group, QPoint(0, 0)).x() - origin;
            const int right = last->mapTo(group, QPoint(last->width(), 0)).x() - origin;
            title->setGeometry(left, 0, std::max(right - left, title->sizeHint().width()), header->height());
            // A title shows only while the first control of its column is not hidden.
            title->setVisible(!first->isHidden());
        }
    }
}

} // namespace zrc
