/*
 * Checks the English language file in two ways: its own format, and that it holds every text the
 * sources look up. ScanSources walks the source folders with two regular expressions. The first
 * finds each lookup whose argument leads to a string literal, and the second requires that
 * argument to be exactly one literal. Unescape turns that literal into text, and each text is then
 * looked up through a TlanguageMngr built over the English file. A third test asks for a fixed
 * list of numeric codes and for two exact texts.
 */
#include "platform/language_mngr.h"

#include <QDirIterator>
#include <QFile>
#include <QRegularExpression>
#include <QSet>

#include <gtest/gtest.h>

using namespace halvec;

// The program's own English file: the language manager cannot start without it, and every
// English text the sources look up must be in it (scripts/update-language adds them).

namespace {

// ZRC_SOURCE_DIR must expand to a string literal naming the source root, and every path here is
// built from it.
const QString kSourceDir = QStringLiteral(ZRC_SOURCE_DIR);
const QString kLanguageDir = kSourceDir + QStringLiteral("/resources/language");
const QString kEnglishFile = kLanguageDir + QStringLiteral("/ENGLISH/ENGLISH.ln1");

// One looked-up text and where it was found, written as "path:line" for the failure message.
struct LookedUp
{
    QString Text;
    QString Where;
};

// The body of a C++ string literal as text: the escapes the sources may use.
QString Unescape(const QString &literal)
{
    QString out;
    for (qsizetype i = 0; i < literal.size(); ++i) {
        // A backslash that is the last character has nothing to escape, so it is kept as it is.
        if (literal.at(i) != QLatin1Char('\\') || i + 1 >= literal.size()) {
            out += literal.at(i);
            continue;
        }
        const QChar n = literal.at(++i);
        switch (n.unicode()) {
        case 'n': out += QLatin1Char('\n'); break;
        case 't': out += QLatin1Char('\t'); break;
        case 'r': out += QLatin1Char('\r'); break;
        // \x takes every hex digit that follows, as in C++, so "50\x25" gives "50%".
        case 'x': {
            qsizetype end = i + 1;
            while (end < literal.size() && QStringLiteral("0123456789abcdefABCDEF").contains(literal.at(end)))
                ++end;
            out += QChar(literal.mid(i + 1, end - i - 1).toUInt(nullptr, 16));
            // Leaves i on the last hex digit so that the loop's increment moves past it; with no
            // digits the escape gives code 0.
            i = end - 1;
            break;
        }
        default: out += n; // \\ \" \' \?
        }
    }
    return out;
}

// Every lookup by English text in the program's sources; a lookup whose text is not one
// plain literal is reported as a problem, since no script could collect it.
void ScanSources(QList<LookedUp> &found, QStringList &problems)
{
    // The lookahead accepts a call only when a quote follows names, digits, parentheses and
    // blanks. A call such as CaricaStringa(340) is therefore skipped, while one that wraps a
    // literal in another call is caught and reported.
    static const QRegularExpression start(
        QStringLiteral(R"re(\b(?:CaricaStringa|EnglishText)\s*\(\s*(?=[A-Za-z0-9_() \t]*"))re"));
    // The full pattern requires one literal, with escapes allowed and no raw line break, followed
    // directly by the closing parenthesis.
    static const QRegularExpression call(
        QStringLiteral(R"re(\b(?:CaricaStringa|EnglishText)\s*\(\s*"((?:[^"\\\n]|\\.)*)"\s*\))re"));
    for (const char *folder : {"platform", "family", "ui", "pages", "app"}) {
        // Only these five folders under the source root are scanned, with their subfolders, and a
        // file that cannot be opened is skipped.
        QDirIterator it(kSourceDir + QLatin1Char('/') + QLatin1String(folder), {"*.cpp", "*.h"}, QDir::Files,
                        QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString path = it.next();
            QFile file(path);
            if (!file.open(QIODevice::ReadOnly))
                continue;
            const QString source = QString::fromUtf8(file.readAll());
            auto starts = start.globalMatch(source);
            while (starts.hasNext()) {
                const auto s = starts.next();
                // The line number is the count of line breaks before the match, plus one.
                const QString where =
                    path.mid(kSourceDir.size() + 1) + QLatin1Char(':') +
                    QString::number(QStringView(source).left(s.capturedStart()).count(QLatin1Char('\n')) + 1);
                // The match is anchored at the start of the found call, so the literal must belong
                // to this call and not to a later one.
                const auto m = call.match(source, s.capturedStart(), QRegularExpression::NormalMatch,
                                          QRegularExpression::AnchorAtOffsetMatchOption);
                if (!m.hasMatch())
                    problems.append(where + QStringLiteral(": not one plain string literal"));
                else
                    found.append({Unescape(m.captured(1)), where});
            }
        }
    }
}

} // namespace

TEST(EnglishLanguageFile, IsWellFormedWithUniqueCodesAndTexts)
{
    QFile file(kEnglishFile);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << kEnglishFile.toStdString();
    const QByteArray bytes = file.readAll();
    // The file must begin with the UTF-8 byte order mark, which is dropped before the lines are
    // split.
    ASSERT_TRUE(bytes.startsWith("\xEF\xBB\xBF")) << "the file must carry its UTF-8 mark";

    QSet<int> codes;
    QSet<QString> texts;
    // Empty lines are skipped, and every other line must be "code=text" with a nonzero integer
    // code.
    const QStringList lines = QString::fromUtf8(bytes.mid(3)).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    for (const QString &line : lines) {
        const qsizetype eq = line.indexOf(QLatin1Char('='));
        bool ok = false;
        // eq > 0 refuses a line that starts with "=", and a code that does not parse leaves ok
        // false.
        const int code = eq > 0 ? line.left(eq).toInt(&ok) : 0;
        ASSERT_TRUE(ok && code != 0) << "not an entry: " << line.toStdString();
        EXPECT_FALSE(codes.contains(code)) << "code used twice: " << code;
        const QString text = line.mid(eq + 1);
        // Lines are split on "\n" alone, so CRLF line ends would leave a "\r" at the end of every
        // text.
        EXPECT_FALSE(text.contains(QLatin1Char('\r'))) << code;
        // Two codes with one English text would make its lookup ambiguous.
        EXPECT_FALSE(texts.contains(text)) << "text written twice: " << text.toStdString();
        codes.insert(code);
        texts.insert(text);
    }
}

TEST(EnglishLanguageFile, HoldsEveryTextTheSourcesLookUp)
{
    // Builds a manager over the English file only; the last argument is left empty.
    const TlanguageMngr lm(kLanguageDir, "ENGLISH", "ENGLISH", "ln1", "");
    QList<LookedUp> found;
    QStringList problems;
    ScanSources(found, problems);
    EXPECT_TRUE(problems.isEmpty()) << problems.join('\n').toStdString();
    // An empty scan would let the loop below pass without checking anything.
    ASSERT_FALSE(found.isEmpty()); // at least the message-box buttons
    for (const LookedUp &l : found) {
        EXPECT_FALSE(l.Text.contains(QLatin1Char('\n')) || l.Text.contains(QLatin1Char('\r')))
            << l.Where.toStdString() << ": a language file line cannot hold a line break";
        // A text that is in the file must come back from the lookup unchanged.
        EXPECT_EQ(lm.CaricaStringa(l.Text), l.Text)
            << l.Where.toStdString() << ": \"" << l.Text.toStdString()
            << "\" is missing from ENGLISH.ln1; run scripts/update-language";
    }
}

TEST(EnglishLanguageFile, HoldsTheTextsLookedUpByNumber)
{
    const TlanguageMngr lm(kLanguageDir, "ENGLISH", "ENGLISH", "ln1", "");
    QList<int> codes{3,    9,    29,   95,   96,   127,  129,  130,  131,  181,  317,  320,  339,  340,
                     341,  342,  343,  344,  345,  346,  347,  410,  413,  520,  536,  600,  679,  3029,
                     3174, 3175, 3176, 3177, 3178, 3179, 3180, 90062, 88228, 88229, 88231, 88232, 88234, 88235,
                     89001, 89002, 93507, 93508, 93509};
    for (int c = 90017; c <= 90024; ++c) // repeaters on the RS-485 network
        codes.append(c);
    for (int c = 90049; c <= 90055; ++c) // client panels
        codes.append(c);
    for (int c = 90097; c <= 90100; ++c) // MFI boards
        codes.append(c);
    // Heading and body of each loop-device description.
    for (int heading : {89004, 89007, 89010, 89013, 89016, 89019, 89022, 89025, 89028, 89031, 89034, 89037,
                        89040, 89043, 89046, 89049, 89052, 89055, 89058, 89061, 89064, 89067, 89070, 89073,
                        89076, 89079, 89082, 89085, 89088, 89094, 89097, 89100, 89103, 89106, 89109, 89112,
                        89115}) {
        // The body's code is the heading's code plus one.
        codes.append(heading);
        codes.append(heading + 1);
    }
    for (int code : codes)
        EXPECT_FALSE(lm.CaricaStringa(code).isEmpty()) << "no text for code " << code;
    // Two exact texts tie codes 340 and 339 to "Alarm" and "Restore".
    EXPECT_EQ(lm.CaricaStringa(340), QStringLiteral("Alarm"));
    EXPECT_EQ(lm.CaricaStringa(339), QStringLiteral("Restore"));
}
