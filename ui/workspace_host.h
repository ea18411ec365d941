#pragma once

// What a page may ask of the installation workspace that hosts it: the installation and how it
// is worked on, the workspace's tree, buttons and texts, the progress bar, the link worker, the
// real-time services (devices switched on and off, graph windows, the user-mode sound player).
// The installation frame implements it; a page sees only this, never the frame itself.

#include "ui/halvec_frame.h"

#include "platform/byte_utils.h"
#include "platform/model/model_types.h"
#include "platform/panel_enums.h"

#include <QString>

#include <cstdint>
#include <functional>

class QLabel;

namespace halvec {
class TInstallation;
} // namespace halvec

namespace zrc {

class TGraphWindowRegistry;
class TSoundPlayer;

// The page kinds of the tree, in this order.
enum class EswPage_Type : uint8_t {
    ptNONE,
    ptLOGO,
    ptLOOP,
    ptZONE,
    ptOUTPUTS,
    ptOPTIONS,
    ptCOMMUNICATORS,
    ptPSTN,
    ptIP,
    ptEVENTS,
    ptCLOCK,
    ptLOG,
    ptUTILS,
    ptACCOUNT,
    ptPANEL_DETAILS,
    ptUSER_MODE,
    ptGRAPHIC_MAPS,
    ptDISABLE,
};

class TWorkspaceHost : public THalvecFrame
{
    Q_OBJECT

public:
    using THalvecFrame::THalvecFrame;

    virtual halvec::TInstallation *linkedInstallation() const = 0;
    virtual void SetWorkingMode(halvec::EWorkingMode mode) = 0;
    virtual halvec::EWorkingMode WorkingMode() const = 0;
    // The file the installation was read from (empty: never saved).
    virtual const QString &FileName() const = 0;
    virtual QLabel *pnlInstallationName() const = 0;

    virtual void CaricaLingua() = 0;
    virtual void ComputeVisibility() = 0;
    virtual void AggiornaPulsanti() = 0;
    // Writes the hosted page's controls into the model.
    virtual void FormToData() = 0;
    virtual void AggiornaTestoLoopSuAlbero() = 0;
    virtual void AggiornaTestoNomePannello() = 0;

    // Progress bar of the installation's transfers.
    virtual void ResetPb(int max) = 0;
    // Non-empty texts replace their lines; val > 0 steps the bar.
    virtual void IncrementPb(int val, const QString &BoldInfo = QString(), const QString &NormalInfo = QString()) = 0;
    virtual void ShowPb() = 0;
    virtual void HidePb() = 0;
    // The bar as a long engine operation reports its progress.
    virtual halvec::TProgressEvent ProgressEvent() = 0;

    // Runs job on a worker thread while the window goes on working, and returns once it has
    // ended; an exception of the job is thrown again here. The caller holds the busy flag.
    virtual void RunOnLinkWorker(const std::function<void()> &job) = 0;
    // From the worker: call runs on the main thread, which the worker waits for.
    virtual void RunOnMainThread(const std::function<void()> &call) = 0;
    // The progress bar from either thread.
    virtual void PostResetPb(int max) = 0;
    virtual void PostIncrementPb(int val, const QString &BoldInfo = QString(),
                                 const QString &NormalInfo = QString()) = 0;

    // Real time: a loop device (channel 255) or one of its channels enabled or disabled on the
    // panel; loopIdx is the logic loop's index.
    virtual void EnableDisableLoopElement(bool Enable, uint8_t loopIdx, uint8_t Address, uint8_t channel) = 0;
    // The graph windows of this workspace; the window calls CloseRtGraph as it closes.
    virtual TGraphWindowRegistry &RealTimeGraphs() const = 0;
    virtual void CloseRtGraph(QWidget *window) = 0;
    // Whether one more graph (graphWindow) or details window may open; when not, the user is told.
    virtual bool CheckRtWindowLimit(bool graphWindow) = 0;
    // The player of the user-mode sounds, and a failure of it shown as a notice.
    virtual TSoundPlayer *SoundPlayer() = 0;
    virtual void ShowSoundError(const QString &boldText) = 0;
};

} // namespace zrc
