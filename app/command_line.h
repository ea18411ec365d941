#pragma once

// The program's command line: "-usr <file>" opens an installation file, "-pnl <n>" then
// selects panel n of it (1 the master, 2 to 8 the clients 1 to 7); further file names are
// opened one after the other. A switch begins with "-" or "/" and is matched in any case.

#include <QString>
#include <QStringList>

namespace zrc {

struct TCommandLine
{
    bool HasUsr = false;
    QString UsrFile;
    bool HasPnl = false;
    QString PnlValue;
    // Other file names, in the order given.
    QStringList Files;

    // The panel number of "-pnl": the value as an integer, 1 when it is not one.
    int PanelNumber() const;
};

// parameters: the arguments after the program's name.
TCommandLine ParseCommandLineParameters(const QStringList &parameters);

// True when the parameter is the switch: "-" or "/" followed by exactly the name, any case.
bool IsSwitch(const QString &parameter, const QString &name);

} // namespace zrc
