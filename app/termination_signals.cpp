/*
 * Carries SIGTERM, SIGINT and SIGHUP into the Qt event loop through a Unix socket pair. The
 * handler writes one byte to one end, and a QSocketNotifier on the other end wakes the main
 * thread, which reads the byte and emits TerminationRequested. The descriptors sit in a file-level
 * array so the handler can reach them without an object.
 */
#include "app/termination_signals.h"

#include <QSocketNotifier>

#include <csignal>
#include <sys/socket.h>
#include <unistd.h>

namespace zrc {

namespace {

int gSignalFds[2] = {-1, -1};

void OnSignal(int)
{
    const char byte = 1;
    // Only an async-signal-safe call here; the main thread does the rest.
    [[maybe_unused]] const ssize_t written = ::write(gSignalFds[0], &byte, 1);
}

} // namespace

TTerminationSignals::TTerminationSignals(QObject *parent) : QObject(parent)
{
    // If the pair cannot be made, no notifier or handler is installed, and the signals keep their
    // default action.
    if (::socketpair(AF_UNIX, SOCK_STREAM, 0, gSignalFds) != 0)
        return;
    FNotifier = new QSocketNotifier(gSignalFds[1], QSocketNotifier::Read, this);
    connect(FNotifier, &QSocketNotifier::activated, this, [this]() {
        char byte = 0;
        [[maybe_unused]] const ssize_t got = ::read(gSignalFds[1], &byte, 1);
        emit TerminationRequested();
    });
    struct sigaction action = {};
    action.sa_handler = OnSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (int sig : {SIGTERM, SIGINT, SIGHUP})
        ::sigaction(sig, &action, nullptr);
}

TTerminationSignals::~TTerminationSignals()
{
    // The handlers go back to the default before the sockets close, so a late signal cannot write
    // to a closed descriptor.
    struct sigaction action = {};
    action.sa_handler = SIG_DFL;
    sigemptyset(&action.sa_mask);
    for (int sig : {SIGTERM, SIGINT, SIGHUP})
        ::sigaction(sig, &action, nullptr);
    delete FNotifier;
    for (int &fd : gSignalFds) {
        if (fd >= 0)
            ::close(fd);
        fd = -1;
    }
}

} // namespace zrc
