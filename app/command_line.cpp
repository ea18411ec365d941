#include "app/command_line.h"

namespace zrc {

namespace {

const QStringList kSwitches{QStringLiteral("usr"), QStringLiteral("pnl")};

bool IsAnySwitch(const QString &parameter)
{
    for (const QString &name : kSwitches) {
        if (IsSwitch(parameter, name))
            return true;
    }
    return false;
}

// A value is the next parameter unless that one is a switch itself. Only "-" marks any
// parameter as a switch: "/" starts every absolute path here, so a parameter beginning with
// "/" counts as a switch only when it is one of the program's switch names.
bool CanBeValue(const QString &parameter)
{
    return !parameter.startsWith(QLatin1Char('-')) && !IsAnySwitch(parameter);
}

} // namespace

bool IsSwitch(const QString &parameter, const QString &name)
{
    if (parameter.size() != name.size() + 1)
        return false;
    const QChar lead = parameter.at(0);
    if (lead != QLatin1Char('-') && lead != QLatin1Char('/'))
        return false;
    return parameter.mid(1).compare(name, Qt::CaseInsensitive) == 0;
}

int TCommandLine::PanelNumber() const
{
    bool ok = false;
    const int n = PnlValue.trimmed().toInt(&ok);
    return ok ? n : 1;
}

TCommandLine ParseCommandLineParameters(const QStringList &parameters)
{
    TCommandLine result;
    for (qsizetype i = 0; i < parameters.size(); ++i) {
        const QString &parameter = parameters.at(i);
        const bool usr = IsSwitch(parameter, QStringLiteral("usr"));
        const bool pnl = IsSwitch(parameter, QStringLiteral("pnl"));
        if (usr || pnl) {
            QString value;
            if (i + 1 < parameters.size() && CanBeValue(parameters.at(i + 1)))
                value = parameters.at(++i);
            if (usr && !result.HasUsr) {
                result.HasUsr = true;
                result.UsrFile = value;
            } else if (pnl && !result.HasPnl) {
                result.HasPnl = true;
                result.PnlValue = value;
            }
            continue;
        }
        if (parameter.startsWith(QLatin1Char('-')) || parameter.isEmpty())
            continue;
        result.Files.append(parameter);
    }
    return result;
}

} // namespace zrc
