#pragma once

// Read all and send all: the whole programming of a panel moved between the panel model and
// the panel, item by item in a fixed order, through the panel's exchange engine. Usable by the
// installation window (which adds its questions and dialogs around them) and by tests.

#include "family/exchange/mm_error_code.h"

#include "platform/byte_utils.h"

#include <QString>

#include <functional>
#include <vector>

namespace zrc {

class TZRPanel;
class TZRMessageManager;

// Puts a part of the model back as it was when it was kept.
using TPutBack = std::function<void()>;

// One item of the sequence: its bold and normal progress texts (English; the window translates
// them), what it runs, and whether its failure ends the sequence.
struct SPanelTransferStep
{
    QString bold;
    QString normal;
    std::function<bool(EmmErrorCode &errorCode)> run;
    bool endsOnFailure = true;
    // A read, run again (confirmed) when a checkpoint after it shows that the answers it took
    // on trust may have been other requests'. Writes are settled by the engine itself.
    bool takeAgain = false;
    // For a read: keeps the part of the model the item reads, as it is before the read, and
    // gives what puts it back. An item read on trust whose pages are not shown to be the
    // panel's before the sequence stops on a failure is put back: its answers may have been
    // other requests', and the model then holds only what the panel holds there or what it
    // held before.
    std::function<TPutBack()> keep = {};
};

// How a whole transfer ended. A failure carries the code, the engine's detail and the item;
// failures of items that do not end the sequence are kept in tolerated, in order.
struct SPanelTransferOutcome
{
    struct SFailure
    {
        EmmErrorCode code = mmeNONE;
        QString detail;
        QString step;
    };
    bool ok = true;
    SFailure failure;
    std::vector<SFailure> tolerated;
    int stepsRun = 0;
};

struct SPanelTransferOptions
{
    // Called before each item: its 1-based number, the number of items, the bold and the
    // normal text.
    halvec::TProgressEvent progress;
    // The panel check (versions, installer code on the keypad, role, identity and language).
    // The window runs it itself when it wants to offer a firmware conversion or an identity
    // update, and then passes false.
    bool checkPanel = true;
    // Called at once when an item whose failure does not end the sequence fails (the language
    // names, a dirty level, the PSTN board's programming), so that it is told when it happens;
    // the failure is also kept in the outcome's tolerated list.
    std::function<void(const SPanelTransferOutcome::SFailure &failure)> tolerated;
};

// The communicators' part of the sequences (PSTN labels, the PSTN board's own programming, the
// event codes, targets and messages, the IP targets and the periodic tests), each given only
// for a communicator present and enabled. pstnInternalWritten tells send all whether the PSTN
// board's block went out, so that the panel is then told to program the board.
std::vector<SPanelTransferStep> CommunicatorReadSteps(TZRPanel &panel);
std::vector<SPanelTransferStep> CommunicatorWriteSteps(TZRPanel &panel, bool &pstnInternalWritten);

// The items of each sequence after the panel check, in their order; read all follows its own
// items with CommunicatorReadSteps, chosen once the options page told which communicators the
// panel has.
std::vector<SPanelTransferStep> ReadAllSteps(TZRPanel &panel);
std::vector<SPanelTransferStep> SendAllSteps(TZRPanel &panel, bool &pstnInternalWritten);

// A page's own read of several items (read runs them all, false with code set at the first
// failure), shown in step before it reports: when the checkpoint finds that answers taken on
// trust may have been other requests', or the line showed a fault meanwhile, the items are read
// once more, every answer then confirmed. The channel is left as read left it. When the items
// were read on trust and the read then fails, what keep kept of them is put back.
bool ReadShownInStep(TZRMessageManager &mm, EmmErrorCode &code, const std::function<bool(EmmErrorCode &)> &read,
                     const std::function<TPutBack()> &keep = {});

// What keeps, for their reads, parts of the model as it holds them: a zone's page, the device at
// an address of a logic loop (or its emptiness), a panel output's page (by slot), the general
// options with the DDM threshold sets and the language names; and all of several at once.
std::function<TPutBack()> KeepZone(TZRPanel &panel, int zone);
std::function<TPutBack()> KeepDevice(TZRPanel &panel, int loopIndex, int address);
std::function<TPutBack()> KeepOutput(TZRPanel &panel, int slot);
std::function<TPutBack()> KeepOptionsPages(TZRPanel &panel);
std::function<TPutBack()> KeepAll(std::vector<std::function<TPutBack()>> keeps);

// Runs items in order as read all and send all run theirs: the line is shown in step at the
// engine's checkpoints and once more before the sequence reports, and the reads taken on trust
// (items with takeAgain) are run again, confirmed, when a checkpoint within the lateness limit
// after them shows that they may have been other requests' answers. When the sequence stops
// on a failure, the items read on trust and not shown in step since are put back (see keep).
// The caller holds the transfer scope and the link.
SPanelTransferOutcome RunPanelTransferSteps(TZRMessageManager &mm, const std::vector<SPanelTransferStep> &steps,
                                            const SPanelTransferOptions &options = {});

// Reads the panel's whole programming into the model: options, DDM thresholds, language names,
// every address of every logic loop (with its dirty level), zones, outputs, clock,
// daylight-saving table and the communicators. Stops at the first failure of an item that
// ends it; what was read before and shown in step stays in the model, what was read on trust
// since the last checkpoint that passed (or within the lateness limit before it) is put back.
SPanelTransferOutcome ReadAllFromPanel(TZRPanel &panel, const SPanelTransferOptions &options = {});
// Sends the model's whole programming as one batch of block writes closed by one writing end,
// after adopting the panel's active language. Neither the language names nor the clock are
// sent. The channel is closed at the end, whatever happened. A failed panel check stops it
// before anything is written, a differing active language excepted: a panel whose identity
// differs from the model's (also one the model never set) ends it with mmeWRONG_PANEL_ID, the
// panel's identity in the detail ("Read Panel ID is " + identity) and the step "Verifying
// Connected Panel" (or "Reading Active Language" when the caller ran the check itself).
SPanelTransferOutcome SendAllToPanel(TZRPanel &panel, const SPanelTransferOptions &options = {});

} // namespace zrc
