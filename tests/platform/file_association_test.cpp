/*
 * Tests registering a file type under a temporary XDG data and config root. The checks cover the
 * desktop entry written under applications, the MIME package for a type of its own, and the
 * default in mimeapps.list. ParseExec reads an Exec value back in two passes, so each quoted
 * program path can be checked to return as one argument. KeyValue picks single keys out of the
 * written entry. The fixture points XDG_DATA_HOME and XDG_CONFIG_HOME into its directory before
 * each test and restores them afterwards.
 */
#include "platform/file_association.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace halvec;

namespace {

// Reads an Exec value back the way a desktop environment does: string escapes first, then
// the quoting rules, then "%%".
QStringList ParseExec(const QString &value)
{
    // The first pass undoes the string escapes \s, \n, \t and \r, and a backslash before any other
    // character keeps only that character.
    QString unescaped;
    for (qsizetype i = 0; i < value.size(); ++i) {
        if (value.at(i) == '\\' && i + 1 < value.size()) {
            const QChar next = value.at(++i);
            if (next == 's')
                unescaped += ' ';
            else if (next == 'n')
                unescaped += '\n';
            else if (next == 't')
                unescaped += '\t';
            else if (next == 'r')
                unescaped += '\r';
            else
                unescaped += next; // "\\"
        } else {
            unescaped += value.at(i);
        }
    }
    QStringList args;
    QString current;
    bool inArg = false;
    // The second pass splits arguments at blanks, and a double-quoted run belongs to the current
    // argument, with a backslash inside it keeping the next character.
    for (qsizetype i = 0; i < unescaped.size(); ++i) {
        const QChar c = unescaped.at(i);
        if (c == ' ') {
            if (inArg)
                args.append(current);
            current.clear();
            inArg = false;
        } else if (c == '"') {
            // Set before the quoted run, so an empty pair of quotes still yields an empty
            // argument.
            inArg = true;
            for (++i; i < unescaped.size() && unescaped.at(i) != '"'; ++i) {
                if (unescaped.at(i) == '\\' && i + 1 < unescaped.size())
                    ++i;
                current += unescaped.at(i);
            }
        } else {
            inArg = true;
            current += c;
        }
    }
    if (inArg)
        args.append(current);
    // "%%" stands for a literal percent, and the field code %f is left as it is for the caller to
    // compare.
    for (QString &arg : args) {
        if (arg != "%f")
            arg.replace("%%", "%");
    }
    return args;
}

QString ReadText(const QString &path)
{
    QFile f(path);
    // A missing or unreadable file reads as empty text.
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

QString KeyValue(const QString &desktopEntry, const QString &key)
{
    // Returns the value on the first line that starts with "key=", or empty text if there is none.
    for (const QString &line : desktopEntry.split('\n')) {
        if (line.startsWith(key + '='))
            return line.mid(key.size() + 1);
    }
    return QString();
}

class FileAssociation : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The temporary directory is removed along with the fixture, and the written files go with
        // it.
        ASSERT_TRUE(FDir.isValid());
        FSavedData = qgetenv("XDG_DATA_HOME");
        FSavedConfig = qgetenv("XDG_CONFIG_HOME");
        // Neither folder is created here, so registration must create what it needs and the
        // refusal test can see that nothing was written.
        qputenv("XDG_DATA_HOME", Path("data").toUtf8());
        qputenv("XDG_CONFIG_HOME", Path("config").toUtf8());
    }
    void TearDown() override
    {
        qputenv("XDG_DATA_HOME", FSavedData);
        qputenv("XDG_CONFIG_HOME", FSavedConfig);
    }
    QString Path(const QString &relative) const { return FDir.path() + '/' + relative; }

    QTemporaryDir FDir;
    QByteArray FSavedData;
    QByteArray FSavedConfig;
};

} // namespace

TEST(DesktopEntryQuoting, ArgumentsSurviveTheRoundTrip)
{
    // The cases are paths with blanks, quotes, backslashes, shell characters and percent signs,
    // plus line breaks and the empty string.
    const QStringList cases{
        "/opt/zrc/bin/console",
        "/home/ann/My Programs/console",
        "/tmp/it's \"quoted\"/console",
        "/tmp/back\\slash/$HOME/`cmd`/100%/console",
        "/tmp/semi;colon|pipe&amp<in>out~*?#()",
        "line\nbreak\ttab",
        "",
    };
    for (const QString &arg : cases) {
        const QString encoded = DesktopEntryExecArgument(arg);
        // A raw line break would end the Exec line, so it must be written as an escape.
        EXPECT_FALSE(encoded.contains('\n')) << arg.toStdString();
        // Appending more arguments checks that the encoded argument ends exactly where it should.
        EXPECT_EQ(ParseExec(encoded + " -usr %f"), QStringList({arg, "-usr", "%f"})) << encoded.toStdString();
    }
    // The desktop-entry format's own examples: a literal backslash takes four, a quote three.
    EXPECT_EQ(DesktopEntryExecArgument("a\\b"), QStringLiteral("\"a\\\\\\\\b\""));
    // Trace: the file holds "a\\\"b" in quotes, the escape pass leaves a\"b, and the quote pass
    // leaves a"b.
    EXPECT_EQ(DesktopEntryExecArgument("a\"b"), QStringLiteral("\"a\\\\\"b\""));
    // A plain word needs no quotes.
    EXPECT_EQ(DesktopEntryExecArgument("-usr"), QStringLiteral("-usr"));
}

TEST_F(FileAssociation, RegistersTypeEntryAndDefaultApplication)
{
    // Blanks and quotes in both the folder name and the file name exercise the quoting in Exec,
    // while Icon is expected to be written as it is.
    const QString program = Path("My \"Zirvander\" Tools/zirvander console");
    const QString icon = Path("My \"Zirvander\" Tools/resources/zri.png");
    ASSERT_TRUE(QDir().mkpath(Path("My \"Zirvander\" Tools/resources")));
    QFile iconFile(icon);
    ASSERT_TRUE(iconFile.open(QIODevice::WriteOnly));
    iconFile.close();

    // Other defaults already chosen by the user stay.
    ASSERT_TRUE(QDir().mkpath(Path("config")));
    QFile apps(Path("config/mimeapps.list"));
    ASSERT_TRUE(apps.open(QIODevice::WriteOnly));
    apps.write("[Added Associations]\ntext/plain=editor.desktop;\n\n[Default Applications]\n"
               "image/png=viewer.desktop;\napplication/x-zrifile=old.desktop;\n");
    apps.close();

    ASSERT_TRUE(RegisterFileAssociation("zri", "Open", program, "-usr", icon));

    // The entry's name comes from the extension and the verb in lower case: "zri" and "Open" give
    // zrifile-open.desktop.
    const QString entry = ReadText(Path("data/applications/zrifile-open.desktop"));
    ASSERT_FALSE(entry.isEmpty());
    EXPECT_TRUE(entry.startsWith("[Desktop Entry]\n"));
    EXPECT_EQ(KeyValue(entry, "Type"), QStringLiteral("Application"));
    EXPECT_EQ(ParseExec(KeyValue(entry, "Exec")), QStringList({program, "-usr", "%f"}));
    // For zri a type of its own, application/x-zrifile, is declared, with a glob for the
    // extension.
    EXPECT_EQ(KeyValue(entry, "MimeType"), QStringLiteral("application/x-zrifile;"));
    EXPECT_EQ(KeyValue(entry, "Icon"), icon);

    const QString mime = ReadText(Path("data/mime/packages/application-x-zrifile.xml"));
    EXPECT_TRUE(mime.contains("<mime-type type=\"application/x-zrifile\">")) << mime.toStdString();
    EXPECT_TRUE(mime.contains("<glob pattern=\"*.zri\"/>")) << mime.toStdString();

    const QString list = ReadText(Path("config/mimeapps.list"));
    EXPECT_TRUE(list.contains("text/plain=editor.desktop;\n"));
    EXPECT_TRUE(list.contains("image/png=viewer.desktop;\n"));
    EXPECT_TRUE(list.contains("application/x-zrifile=zrifile-open.desktop;\n")) << list.toStdString();
    // The earlier default for this type is replaced, while the entries for other types stay.
    EXPECT_FALSE(list.contains("old.desktop"));

    // Registering again changes nothing further.
    ASSERT_TRUE(RegisterFileAssociation("zri", "Open", program, "-usr", icon));
    // Running again must give the same mimeapps.list byte for byte, so no duplicate lines pile up.
    EXPECT_EQ(ReadText(Path("config/mimeapps.list")), list);
}

TEST_F(FileAssociation, AMissingIconIsLeftOutAndAKnownTypeIsKept)
{
    // The icon path does not exist, so no Icon key is written.
    ASSERT_TRUE(RegisterFileAssociation("png", "Open", "/usr/bin/console", "", Path("none.png")));
    const QString entry = ReadText(Path("data/applications/pngfile-open.desktop"));
    EXPECT_EQ(KeyValue(entry, "MimeType"), QStringLiteral("image/png;"));
    // An empty parameter adds nothing, and a path with no blanks or quotes is written bare.
    EXPECT_EQ(KeyValue(entry, "Exec"), QStringLiteral("/usr/bin/console %f"));
    EXPECT_FALSE(entry.contains("Icon="));
    // The system's type is used as it is: no type of our own is declared for it.
    EXPECT_FALSE(QDir(Path("data/mime/packages")).exists() &&
                 !QDir(Path("data/mime/packages")).entryList(QDir::Files).isEmpty());
    // With no mimeapps.list beforehand, the file is created with its own Default Applications
    // section.
    EXPECT_TRUE(ReadText(Path("config/mimeapps.list")).contains("[Default Applications]\nimage/png=pngfile-open.desktop;\n"));
}

TEST_F(FileAssociation, NamesThatAreNotPlainAreRefused)
{
    // Extensions with path separators, blanks or semicolons, or with nothing at all, are refused,
    // as are a verb containing a path and an empty program.
    for (const char *ext : {"../zri", "z ri", "", "zri/x", "zri;"})
        EXPECT_FALSE(RegisterFileAssociation(ext, "Open", "/usr/bin/console", "-usr", "")) << ext;
    EXPECT_FALSE(RegisterFileAssociation("zri", "../Open", "/usr/bin/console", "-usr", ""));
    EXPECT_FALSE(RegisterFileAssociation("zri", "Open", "", "-usr", ""));
    // Refusal happens before anything is written, so neither XDG folder appears.
    EXPECT_FALSE(QDir(Path("data")).exists());
    EXPECT_FALSE(QDir(Path("config")).exists());
}
