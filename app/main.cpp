/*
 * Chooses the media backend before QApplication exists, names the application, and hands the
 * arguments after the program name to RunConsole with termination signals handled.
 */
#include "ui/media_backend.h"
#include "app/startup.h"

#include <QApplication>

int main(int argc, char *argv[])
{
    zrc::ChooseMediaBackend();
    QApplication application(argc, argv);
    QApplication::setApplicationName(QStringLiteral("zirvander-console"));
    QApplication::setApplicationDisplayName(QStringLiteral("Zirvander Console"));
    QApplication::setApplicationVersion(QStringLiteral(ZRC_VERSION));
    QApplication::setDesktopFileName(QStringLiteral("zirvander-console"));
    // Closing the last window does not end the event loop by itself.
    QApplication::setQuitOnLastWindowClosed(false);

    zrc::TStartupOptions options;
    options.HandleTerminationSignals = true;
    return zrc::RunConsole(QApplication::arguments().mid(1), options);
}
