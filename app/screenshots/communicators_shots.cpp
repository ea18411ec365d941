// The communicator pages of a ZR687-H: the PSTN page's options, its address book with a
// number being edited and its voice messages with one selected; the IP page's three tabs over
// a serial link (the board's operations off, with their hints).

#include "app/installation_frame.h"
#include "app/main_window.h"
#include "app/screenshots/screenshot_registry.h"
#include "app/screenshots/shot_support.h"

#include "pages/panel/ip_page.h"
#include "pages/panel/pstn_page.h"

#include "family/application_core.h"
#include "family/files/voice_audio.h"
#include "family/zr_configuration.h"
#include "family/zr_installation.h"
#include "family/zr_ip_communicator.h"
#include "family/zr_panel.h"
#include "family/zr_pstn_communicator.h"

#include "platform/link/communication_channel.h"

#include <QTabWidget>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>

#include <cmath>
#include <numbers>

using namespace halvec;
using namespace zrc;

namespace {

// Walks every item in the tree, children included, and selects each item whose column-0 UserRole
// data is one of the given indexes; items with no such data are skipped. It only adds to the
// selection and never clears it, so a caller that wants a fresh selection clears it first.
void SelectRows(QTreeWidget *list, std::initializer_list<int> entries)
{
    for (QTreeWidgetItemIterator it(list); *it; ++it) {
        const QVariant idx = (*it)->data(0, Qt::UserRole);
        if (idx.isValid() && std::find(entries.begin(), entries.end(), idx.toInt()) != entries.end())
            (*it)->setSelected(true);
    }
}

} // namespace

ZRC_SCREENSHOTS(communicators)
{
    const TZRPanelConfigurationElement *zr687 = LastConfigurationRow(Epanel_Variant::pvZR687H);
    if (!zr687)
        return;
    TfrmMain window(*shots.core);
    window.resize(1280, 800);
    if (!window.NewInstallation(*zr687))
        return;
    TFrameInstallation *frame = window.Frame(0);
    TZRPanel *panel = frame->selPanel();
    // A missing panel yields null for both boards, so the check below covers it too.
    TZR640Pstn *pstn = panel ? panel->CommunicatorPSTN() : nullptr;
    TZR640IP *ip = panel ? panel->CommunicatorIP() : nullptr;
    // Both boards are needed for the shots; without either, the installation is closed unsaved and
    // nothing is saved.
    if (!pstn || !ip) {
        window.CloseInstallation(false);
        return;
    }
    pstn->Presence = Epresence_Type::prtPRESENT_AND_ENABLED;
    ip->Presence = Epresence_Type::prtPRESENT_AND_ENABLED;
    // Address-book content: slot index, name, number and behaviour. The slots 0, 1, 8 and 16 are
    // not contiguous, so the book shows filled entries spread over it.
    const struct
    {
        int idx;
        const char *name;
        const char *number;
        EAddBkEntryBehaviour_Type behaviour;
    } numbers[] = {
        {0, "ALARM RECEIVER", "0212345678", EAddBkEntryBehaviour_Type::pbTELEMONITORING},
        {1, "OWNER MOBILE", "3471234567", EAddBkEntryBehaviour_Type::pbVOICE_MESSAGE},
        {8, "MAINTENANCE", "0298765432", EAddBkEntryBehaviour_Type::pbVOICE_MESSAGE},
        {16, "CARETAKER", "0611,22334", EAddBkEntryBehaviour_Type::pbVOICE_MESSAGE},
    };
    for (const auto &n : numbers) {
        // Entry is used without a null check, so each index in the table must be one the PSTN
        // board has.
        TZR640PstnAddBkEntry *entry = pstn->Entry(n.idx);
        entry->setName(QString::fromLatin1(n.name));
        entry->number = QString::fromLatin1(n.number);
        entry->SetBehaviour(n.behaviour);
        // Only the telemonitoring entry also gets a protocol and a customer code; the
        // voice-message entries keep their defaults.
        if (n.behaviour == EAddBkEntryBehaviour_Type::pbTELEMONITORING) {
            entry->tmProtocol = E_TelemonitoringProtocol_Type::tmpCID;
            entry->customerCode = QStringLiteral("1234");
        }
    }
    // Slot 0 is limited to alarms and slot 8 to faults, so the two kinds of restriction both show
    // in the book.
    pstn->Entry(0)->alarmsOnly = true;
    pstn->Entry(8)->faultsOnly = true;
    // One message holds a short tone.
    SPcmSound tone{8000, 1, {}};
    // 8000 samples at 8000 Hz mono make one second of an 800 Hz sine at half amplitude; sample i
    // is 0.5·sin(2π·800·i/8000), which repeats every 10 samples.
    for (int i = 0; i < 8000; ++i)
        tone.samples.push_back(static_cast<float>(0.5 * std::sin(2 * std::numbers::pi * 800 * i / 8000.0)));
    // The tone is converted to the panel's voice format and stored as WAV data in message 1, the
    // message selected for the voice-messages shot.
    pstn->VoiceMessage(1)->wavData = PanelVoiceWav(ConvertToPanelVoice(tone, -1));
    window.show();

    // Each page's shots run only if its node opened and the shown frame casts to the expected page
    // type.
    if (OpenPageNode(*frame, EswPage_Type::ptPSTN)) {
        if (auto *page = qobject_cast<TFramePSTNPage *>(frame->frameShown())) {
            page->pcTabPages()->setCurrentIndex(TFramePSTNPage::tabOptions);
            shots.saveShown(window, QStringLiteral("pstn-page-options"));
            page->pcTabPages()->setCurrentIndex(TFramePSTNPage::tabAddressBook);
            SelectRows(page->lvAddressBook(), {0});
            shots.saveShown(window, QStringLiteral("pstn-page-address-book"));
            // SelectRows never clears, so entry 0's selection is removed first; otherwise the
            // two-numbers shot would show three rows selected.
            page->lvAddressBook()->clearSelection();
            SelectRows(page->lvAddressBook(), {1, 8});
            shots.saveShown(window, QStringLiteral("pstn-page-address-book-two-numbers"));
            page->pcTabPages()->setCurrentIndex(TFramePSTNPage::tabMessages);
            SelectRows(page->lvMessages(), {1});
            shots.saveShown(window, QStringLiteral("pstn-page-voice-messages"));
        }
    }
    if (OpenPageNode(*frame, EswPage_Type::ptIP)) {
        if (auto *page = qobject_cast<TFrameIpPage *>(frame->frameShown())) {
            page->pcTabPages()->setCurrentIndex(TFrameIpPage::tabOptions);
            shots.saveShown(window, QStringLiteral("ip-page-options"));
            page->pcTabPages()->setCurrentIndex(TFrameIpPage::tabAddressBook);
            shots.saveShown(window, QStringLiteral("ip-page-address-book"));
            page->pcTabPages()->setCurrentIndex(TFrameIpPage::tabAdvanced);
            shots.saveShown(window, QStringLiteral("ip-page-advanced"));
            // Over TCP, a new board port and code typed and not yet sent: the page says so.
            panel->ConsoleChannelInUse()->SetChannelType(cctTCP);
            ip->IpBoardPort = 3070;
            ip->IpBoardCode = 4321;
            // The port, code and channel type change after the page was filled, so DataToForm is
            // called before the options tab is shown again.
            page->DataToForm();
            page->pcTabPages()->setCurrentIndex(TFrameIpPage::tabOptions);
            shots.saveShown(window, QStringLiteral("ip-page-options-board-change-waiting"));
        }
    }
    // The window is hidden and the installation closed without saving, leaving the core with no
    // open installation.
    window.hide();
    window.CloseInstallation(false);
}
