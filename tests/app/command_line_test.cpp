#include "app/command_line.h"

#include <gtest/gtest.h>

using namespace zrc;

namespace {

struct Case
{
    QStringList Parameters;
    bool HasUsr;
    QString UsrFile;
    bool HasPnl;
    int Panel;
    QStringList Files;
};

} // namespace

TEST(CommandLine, SwitchesValuesAndFiles)
{
    const Case cases[] = {
        {{}, false, "", false, 1, {}},
        {{"/USR", "site.zri"}, true, "site.zri", false, 1, {}},
        {{"-Usr", "site.zri", "-PNL", "3"}, true, "site.zri", true, 3, {}},
        // A value that begins with a minus sign is no value.
        {{"-usr", "-site.zri"}, true, "", false, 1, {}},
        {{"-usr"}, true, "", false, 1, {}},
        // Absolute paths begin with "/": they are values, not switches.
        {{"-usr", "/home/me/site.zri", "/pnl", "2"}, true, "/home/me/site.zri", true, 2, {}},
        {{"-usr", "/pnl", "2"}, true, "", true, 2, {}},
        // pnl with a value that is no number selects the master panel.
        {{"-usr", "a.zri", "-pnl", "x"}, true, "a.zri", true, 1, {}},
        {{"-usr", "a.zri", "-pnl"}, true, "a.zri", true, 1, {}},
        // A parameter holding more than the switch name does not match.
        {{"-usrx", "a.zri"}, false, "", false, 1, {"a.zri"}},
        {{"one.zri", "-usr", "two.zri", "/tmp/three.xml"}, true, "two.zri", false, 1, {"one.zri", "/tmp/three.xml"}},
        {{"-pnl", "2"}, false, "", true, 2, {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.Parameters.join(' ').toStdString());
        const TCommandLine line = ParseCommandLineParameters(c.Parameters);
        EXPECT_EQ(line.HasUsr, c.HasUsr);
        EXPECT_EQ(line.UsrFile, c.UsrFile);
        EXPECT_EQ(line.HasPnl, c.HasPnl);
        EXPECT_EQ(line.PanelNumber(), c.Panel);
        EXPECT_EQ(line.Files, c.Files);
    }
}
