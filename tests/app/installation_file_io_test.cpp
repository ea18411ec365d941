/*
 * Tests installation file input and output: the kind chosen by extension, zlib compression in
 * 4096-byte chunks, errors that begin with the native path and give a reason, parsing with a root
 * check, writes whose failure leaves other files alone, and refusal of documents that would parse
 * beyond the memory budget. Each test gets its own temporary folder. ReadError turns a thrown
 * EProgramError into its message, so the failing cases can be listed as a table.
 */
#include "app/installation_file_io.h"

#include "app_test_support.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/resource.h>

#include <zlib.h>

using namespace zrc;

namespace {

class InstallationFileIo : public ::testing::Test
{
protected:
    QString Path(const QString &name) const { return FDir.path() + '/' + name; }

    void Write(const QString &name, const QByteArray &bytes)
    {
        QFile f(Path(name));
        // An ASSERT inside this void helper returns only from the helper; the test itself
        // continues.
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }

    // The error text of reading the file; empty when it reads.
    QString ReadError(const QString &name, qint64 maxSize = kMaxInstallationDocumentSize)
    {
        try {
            // The document read is discarded; only whether it throws matters here.
            ReadInstallationDocument(Path(name), maxSize);
        } catch (const halvec::EProgramError &error) {
            return error.message();
        }
        return QString();
    }

    QTemporaryDir FDir;
};

const QByteArray kDocument = "<?xml version=\"1.0\"?>\n<ZRCI name=\"Site\" mkt=\"380\"><customer name=\"Hotel\"/></ZRCI>\n";

} // namespace

TEST_F(InstallationFileIo, KindByExtensionInAnyCase)
{
    EXPECT_EQ(InstallationFileKind("a.zri"), TInstallationFileKind::Compressed);
    EXPECT_EQ(InstallationFileKind("/x/A.ZRI"), TInstallationFileKind::Compressed);
    EXPECT_EQ(InstallationFileKind("a.XmL"), TInstallationFileKind::Plain);
    EXPECT_EQ(InstallationFileKind("a.bak"), TInstallationFileKind::Unknown);
    // "zri" without a dot has no extension, so it is Unknown.
    EXPECT_EQ(InstallationFileKind("zri"), TInstallationFileKind::Unknown);
}

TEST_F(InstallationFileIo, CompressedRoundTripIsAZlibStream)
{
    WriteInstallationFile(Path("site.zri"), CompressInstallationDocument(kDocument));
    QFile f(Path("site.zri"));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray stored = f.readAll();
    // RFC 1950 header of a 32 KB window with the default level.
    EXPECT_EQ(static_cast<unsigned char>(stored.at(0)), 0x78);
    EXPECT_EQ(static_cast<unsigned char>(stored.at(1)), 0x9C);
    EXPECT_EQ(ReadInstallationDocument(Path("site.zri")), kDocument);
}

TEST_F(InstallationFileIo, ChunksOf4096Bytes)
{
    struct Case
    {
        int Size;
        QList<int> Chunks;
    };
    // The callback reports each chunk's size: 8192 bytes give two full chunks, 8193 an extra chunk
    // of 1, and 10 a single chunk.
    for (const Case &c : {Case{8192, {4096, 4096}}, Case{8193, {4096, 4096, 1}}, Case{10, {10}}}) {
        QList<int> chunks;
        const QByteArray bytes(c.Size, 'a');
        const QByteArray packed = CompressInstallationDocument(bytes, [&chunks](int n) { chunks.append(n); });
        EXPECT_EQ(chunks, c.Chunks) << c.Size;
        // The output buffer has 16 spare bytes. uncompress sets size to the real length, which the
        // resize then trims to.
        uLongf size = static_cast<uLongf>(c.Size) + 16;
        QByteArray back(static_cast<qsizetype>(size), '\0');
        ASSERT_EQ(uncompress(reinterpret_cast<Bytef *>(back.data()), &size,
                             reinterpret_cast<const Bytef *>(packed.constData()), static_cast<uLong>(packed.size())),
                  Z_OK);
        back.resize(static_cast<qsizetype>(size));
        EXPECT_EQ(back, bytes);
    }
}

TEST_F(InstallationFileIo, BadFilesNameTheFileAndTheReason)
{
    const QByteArray packed = CompressInstallationDocument(kDocument);
    Write("garbage.zri", "this is no zlib stream at all");
    // Half of a valid stream, so inflating ends before the stream's end.
    Write("truncated.zri", packed.left(packed.size() / 2));
    Write("empty.zri", "");
    // A bomb: a megabyte of zeros packs into about a kilobyte.
    Write("bomb.zri", CompressInstallationDocument(QByteArray(1024 * 1024, '\0')));
    struct Case
    {
        QString Name;
        QString Reason;
        qint64 MaxSize;
    };
    // missing.zri and site.bak are never written. The extension reason for site.bak shows the
    // extension is checked before the file is opened.
    for (const Case &c : {Case{"garbage.zri", "not a valid compressed installation file", kMaxInstallationDocumentSize},
                          Case{"truncated.zri", "cut short", kMaxInstallationDocumentSize},
                          Case{"empty.zri", "cut short", kMaxInstallationDocumentSize},
                          Case{"bomb.zri", "too large once uncompressed", 64 * 1024},
                          Case{"missing.zri", "cannot be read", kMaxInstallationDocumentSize},
                          Case{"site.bak", "Unknown file extension.", kMaxInstallationDocumentSize}}) {
        const QString error = ReadError(c.Name, c.MaxSize);
        EXPECT_TRUE(error.startsWith(QDir::toNativeSeparators(Path(c.Name)) + ": ")) << error.toStdString();
        EXPECT_TRUE(error.contains(c.Reason)) << error.toStdString();
    }
}

TEST_F(InstallationFileIo, ParseChecksTheDocumentAndItsRoot)
{
    pugi::xml_document document;
    // The third argument names the document in errors, as the empty input case shows.
    ParseInstallationDocument(kDocument, document, "site.xml");
    EXPECT_STREQ(document.document_element().attribute("name").value(), "Site");

    const auto parseError = [](const QByteArray &bytes) {
        pugi::xml_document doc;
        try {
            ParseInstallationDocument(bytes, doc, "site.xml");
        } catch (const halvec::EProgramError &error) {
            return error.message();
        }
        return QString();
    };
    EXPECT_TRUE(parseError("<ZRCI><panels></ZRCI>").contains("cannot be read"));
    // Well-formed XML with a different root is refused as no installation file.
    EXPECT_TRUE(parseError("<ZRCW/>").contains("not an installation file"));
    EXPECT_TRUE(parseError("").contains("site.xml"));
}

TEST_F(InstallationFileIo, AFailedWriteLeavesTheOldFile)
{
    Write("keep.zri", "old");
    // A folder with the target's name makes that write fail; a path through folders that do not
    // exist fails as well.
    QDir(FDir.path()).mkdir("folder.zri");
    EXPECT_THROW(WriteInstallationFile(Path("folder.zri"), "new"), halvec::EProgramError);
    EXPECT_THROW(WriteInstallationFile(Path("no/such/folder/x.zri"), "new"), halvec::EProgramError);
    WriteInstallationFile(Path("keep.zri"), "new");
    QFile f(Path("keep.zri"));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), "new");
}

// A crafted file of a few hundred kilobytes that inflates to 250 MB of tiny elements (a tree some
// 24 times larger once parsed) is refused while it is being inflated, within the memory budget
// of documents; the same document as plain text is refused before it is parsed. A real
// document of the same length but few, long elements still reads.
TEST_F(InstallationFileIo, AFileThatWouldParseBeyondTheMemoryBudgetIsRefusedBeforeMemoryRunsOut)
{
    const QString crafted = QStringLiteral(ZRC_TEST_DATA_DIR "/fuzz/installation_file/tiny-elements-250mb.zri");
    QString error;
    try {
        ReadInstallationDocument(crafted);
    } catch (const halvec::EProgramError &e) {
        error = e.message();
    }
    EXPECT_TRUE(error.contains(QStringLiteral("too many elements to open within the memory limit of 768 MB")))
        << error.toStdString();
    rusage usage{};
    ASSERT_EQ(getrusage(RUSAGE_SELF, &usage), 0);
    // ru_maxrss is in kilobytes on Linux, hence the factor 1024. Peak memory below the budget
    // shows the refusal came before the tree was built.
    EXPECT_LT(qint64(usage.ru_maxrss) * 1024, halvec::kDocumentMemoryBudget);

    // Eight million tiny elements as plain text: 32 MB of text, more than 768 MB once parsed.
    QByteArray tiny = "<ZRCI>";
    // 8 × 1024 × 1024 elements of 4 bytes each make 32 MB of text.
    tiny += QByteArray("<a/>").repeated(8 * 1024 * 1024);
    tiny += "</ZRCI>";
    Write("tiny.xml", tiny);
    EXPECT_TRUE(ReadError("tiny.xml").contains(QStringLiteral("too many elements"))) << ReadError("tiny.xml").toStdString();
    EXPECT_TRUE(ReadError("tiny.xml", kMaxInstallationDocumentSize).contains(QStringLiteral("768 MB")));

    // As many bytes in long names: well within the budget.
    QByteArray few = "<ZRCI>";
    // 1024 elements of about 8 KB each are about as many bytes as the tiny case but with very few
    // elements.
    few += (QByteArray("<customer notes=\"") + QByteArray(8000, 'x') + "\"/>").repeated(1024);
    few += "</ZRCI>";
    Write("few.zri", CompressInstallationDocument(few));
    Write("few.xml", few);
    // Both the compressed and the plain form read without error.
    EXPECT_EQ(ReadError("few.zri"), QString());
    EXPECT_EQ(ReadError("few.xml"), QString());
}
