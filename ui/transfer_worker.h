#pragma once

// Runs a page's exchange with the panel on a worker thread while the window keeps painting,
// moving its progress bar and answering the questions the exchange asks (the prompt carries
// them to the main thread). The user's input waits until the worker is done: the busy flag
// already refuses a second action, and the page's controls must not change under the model
// the worker fills.

#include "platform/byte_utils.h"

#include <QEventLoop>

#include <functional>

class QObject;

namespace zrc {

// Runs job on a worker and returns when it has ended; an exception the job throws is thrown
// again here, on the calling (main) thread. While it waits the window handles the events flags
// lets through (by default all but the user's input).
void RunTransferOnWorker(const std::function<void()> &job,
                         QEventLoop::ProcessEventsFlags flags = QEventLoop::ExcludeUserInputEvents);

// A progress callback the worker may call: every call is handed over to the main thread,
// in order, and forwarded to target there (nothing once context is gone).
halvec::TProgressEvent MainThreadProgress(QObject *context, halvec::TProgressEvent target);

} // namespace zrc
