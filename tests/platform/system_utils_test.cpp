/*
 * Tests file listing, special-folder lookup and the connectivity check. ListFiles takes a path
 * ending in a wildcard mask, an optional QDir filter and a name-length limit. GetSpecialFolderPath
 * follows the XDG variables, which the test sets and then restores.
 */
#include "platform/system_utils.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>

using namespace halvec;

namespace {

// ListFiles gives no fixed order, so results are sorted before comparing, and QString ordering
// puts capitals first.
QStringList Sorted(QStringList list)
{
    std::sort(list.begin(), list.end());
    return list;
}

} // namespace

TEST(ListFiles, MasksIgnoreCaseAndLongNamesCanBeLeftOut)
{
    QTemporaryDir dir;
    for (const char *name : {"LOG1.BIN", "log2.bin", "averylongname.bin", "notes.txt", "README"}) {
        QFile f(dir.path() + '/' + name);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    // A folder matching the mask shows that the default filter lists directories too.
    ASSERT_TRUE(QDir(dir.path()).mkdir("SUB.BIN"));

    const QString binMask = dir.path() + "/*.bin";
    EXPECT_EQ(Sorted(ListFiles(binMask)), QStringList({"LOG1.BIN", "SUB.BIN", "averylongname.bin", "log2.bin"}));
    // A limit of 12 drops the 17-character name, 0 sets no limit, and QDir::Files leaves out
    // SUB.BIN.
    EXPECT_EQ(Sorted(ListFiles(binMask, QDir::AllEntries, 12)), QStringList({"LOG1.BIN", "SUB.BIN", "log2.bin"}));
    EXPECT_EQ(Sorted(ListFiles(binMask, QDir::Files, 0)), QStringList({"LOG1.BIN", "averylongname.bin", "log2.bin"}));
    // "*.*" takes names without an extension as well, and never "." or "..".
    EXPECT_EQ(ListFiles(dir.path() + "/*.*").size(), 6);
    EXPECT_TRUE(ListFiles(dir.path() + "/missing/*.*").isEmpty());
}

TEST(SpecialFolders, FollowTheXdgVariables)
{
    QTemporaryDir dir;
    const QByteArray savedData = qgetenv("XDG_DATA_HOME");
    const QByteArray savedConfig = qgetenv("XDG_CONFIG_HOME");
    qputenv("XDG_DATA_HOME", (dir.path() + "/data").toUtf8());
    qputenv("XDG_CONFIG_HOME", (dir.path() + "/config").toUtf8());
    EXPECT_EQ(GetSpecialFolderPath(TSpecialFolder::CommonAppData), dir.path() + "/data");
    EXPECT_EQ(GetSpecialFolderPath(TSpecialFolder::LocalAppData), dir.path() + "/config");
    EXPECT_FALSE(GetSpecialFolderPath(TSpecialFolder::Documents).isEmpty());
    // EXPECT failures do not end the test, so the variables are put back even when a check fails.
    qputenv("XDG_DATA_HOME", savedData);
    qputenv("XDG_CONFIG_HOME", savedConfig);
}

TEST(InternetState, WithoutAnApplicationObjectTheAnswerIsNo)
{
    EXPECT_FALSE(IsInternetConnected());
}
