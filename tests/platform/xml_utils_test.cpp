/*
 * Tests the pugixml attribute readers and writers, the per-thread list of refused-value notes, the
 * date-time and base64 helpers, the tag-checked XML clipboard and the observer subject. When the
 * attribute or the element is absent, a reader leaves its target untouched and returns false. When
 * the attribute is present, the reader converts it and returns true. When the text cannot be
 * converted, it throws EXmlConversionError naming the attribute and the element, and the target is
 * kept. Writers replace an existing attribute in place, and the clipboard holds one copied node
 * whose tag decides where it may be pasted.
 */
#include "platform/xml_clipboard.h"
#include "platform/xml_utils.h"

#include <gtest/gtest.h>

#include <limits>
#include <thread>

using namespace halvec;

namespace {

// Parses text into doc and returns its first child for the caller to read.
pugi::xml_node parse(pugi::xml_document &doc, const char *text)
{
    QString error;
    // EXPECT rather than ASSERT, because gtest's ASSERT macros can only be used in functions
    // returning void.
    EXPECT_TRUE(XmlParse(doc, QByteArray(text), error)) << error.toStdString();
    return doc.first_child();
}

} // namespace

TEST(XmlReaders, AbsentAttributeKeepsValue)
{
    pugi::xml_document doc;
    const auto e = parse(doc, "<x/>");
    uint8_t b = 7;
    int32_t i = -3;
    bool f = true;
    double d = 1.5;
    QString s = "keep";
    EXPECT_FALSE(XmlReadByteAttr(e, "b", b));
    EXPECT_FALSE(XmlReadIntAttr(e, "i", i));
    EXPECT_FALSE(XmlReadBoolAttr(e, "f", f));
    EXPECT_FALSE(XmlReadDoubleAttr(e, "d", d));
    EXPECT_FALSE(XmlReadStringAttr(e, "s", s));
    // A null pugi::xml_node stands for a missing element; the reader returns false without
    // throwing.
    EXPECT_FALSE(XmlReadIntAttr(pugi::xml_node(), "i", i)); // no element: nothing happens
    EXPECT_EQ(b, 7);
    EXPECT_EQ(i, -3);
    EXPECT_TRUE(f);
    EXPECT_EQ(d, 1.5);
    EXPECT_EQ(s, "keep");
}

TEST(XmlReaders, ConvertsPresentAttributes)
{
    pugi::xml_document doc;
    // The values test conversions: b and w overflow their widths, l needs 64 bits, comma uses a
    // decimal comma, s holds an entity, and a holds a UTF-8 encoded non-ASCII letter.
    const auto e = parse(doc, "<x b='300' w='70000' i='-12' l='5000000000' t='True' f='false' n='0' "
                              "dot='2.5' comma='2,5' s='Zona &amp; 1' a='caf\xC3\xA9'/>");
    uint8_t b = 0;
    uint16_t w = 0;
    int32_t i = 0;
    int64_t l = 0;
    bool t = false, f = true, n = true;
    double dot = 0, comma = 0;
    QString s;
    QByteArray a;
    EXPECT_TRUE(XmlReadByteAttr(e, "b", b));
    EXPECT_EQ(b, 44); // the low 8 bits of 300
    EXPECT_TRUE(XmlReadWordAttr(e, "w", w));
    // Word reads likewise keep the low 16 bits: 70000 - 65536 = 4464.
    EXPECT_EQ(w, 70000 & 0xFFFF);
    EXPECT_TRUE(XmlReadIntAttr(e, "i", i));
    EXPECT_EQ(i, -12);
    EXPECT_TRUE(XmlReadInt64Attr(e, "l", l));
    EXPECT_EQ(l, 5000000000LL);
    EXPECT_TRUE(XmlReadBoolAttr(e, "t", t));
    EXPECT_TRUE(XmlReadBoolAttr(e, "f", f));
    // Bool parsing accepts a capitalised "True" and takes "0" as false.
    EXPECT_TRUE(XmlReadBoolAttr(e, "n", n));
    EXPECT_TRUE(t);
    EXPECT_FALSE(f);
    EXPECT_FALSE(n);
    EXPECT_TRUE(XmlReadDoubleAttr(e, "dot", dot));
    EXPECT_TRUE(XmlReadDoubleAttr(e, "comma", comma));
    EXPECT_EQ(dot, 2.5);
    // Both '.' and ',' are accepted as the decimal separator.
    EXPECT_EQ(comma, 2.5);
    EXPECT_TRUE(XmlReadStringAttr(e, "s", s));
    EXPECT_EQ(s, "Zona & 1");
    EXPECT_TRUE(XmlReadAnsiStringAttr(e, "a", a));
    // The ANSI reader turns the text into one byte per character, so the two-byte UTF-8 letter
    // becomes the single byte 0xE9.
    EXPECT_EQ(a, QByteArray("caf\xE9"));
}

TEST(XmlReaders, UnconvertibleAttributeNamesItself)
{
    struct Case { const char *xml; const char *attr; };
    // Each case holds text its reader cannot convert: trailing letters, values outside the int32
    // range of -2147483648 to 2147483647, an unknown bool word, a malformed double and an empty
    // byte.
    const Case cases[] = {
        {"<dev i='12a'/>", "i"},
        {"<dev i='9999999999'/>", "i"},
        {"<dev i='2147483648'/>", "i"}, // would wrap to the most negative value
        {"<dev i='4294967295'/>", "i"}, // would wrap to -1
        {"<dev i='-2147483649'/>", "i"},
        {"<dev f='maybe'/>", "f"},
        {"<dev d='1.2.3'/>", "d"},
        {"<dev b=''/>", "b"},
    };
    for (const auto &c : cases) {
        pugi::xml_document doc;
        const auto e = parse(doc, c.xml);
        int32_t i = 1;
        bool f = true;
        double d = 1;
        uint8_t b = 1;
        try {
            // Only the reader matching the case's attribute has an attribute to read; the other
            // readers find theirs absent and return false.
            if (QByteArray(c.attr) == "i") XmlReadIntAttr(e, "i", i);
            if (QByteArray(c.attr) == "f") XmlReadBoolAttr(e, "f", f);
            if (QByteArray(c.attr) == "d") XmlReadDoubleAttr(e, "d", d);
            if (QByteArray(c.attr) == "b") XmlReadByteAttr(e, "b", b);
            // Reached only if the reader returned instead of throwing.
            ADD_FAILURE() << c.xml << " was accepted";
        } catch (const EXmlConversionError &err) {
            EXPECT_TRUE(err.message().contains(QStringLiteral("\"%1\"").arg(c.attr))) << err.message().toStdString();
            EXPECT_TRUE(err.message().contains("<dev>")) << err.message().toStdString();
        }
        // A throwing reader must not have changed its target.
        EXPECT_EQ(i, 1);
        EXPECT_TRUE(f);
        EXPECT_EQ(d, 1);
        EXPECT_EQ(b, 1);
    }
}

// The range limits themselves are accepted; one past either limit throws, as the cases above show.
TEST(XmlReaders, TheWholeSigned32BitRangeIsRead)
{
    pugi::xml_document doc;
    const auto e = parse(doc, "<dev hi='2147483647' lo='-2147483648'/>");
    int32_t hi = 0, lo = 0;
    EXPECT_TRUE(XmlReadIntAttr(e, "hi", hi));
    EXPECT_TRUE(XmlReadIntAttr(e, "lo", lo));
    EXPECT_EQ(hi, std::numeric_limits<int32_t>::max());
    EXPECT_EQ(lo, std::numeric_limits<int32_t>::min());
}

TEST(XmlReaders, RefusedValuesAreNotedPerThreadAndTakenOnce)
{
    // Taking the notes first empties whatever earlier tests left on this thread.
    XmlTakeRefusedAttrNotes();
    pugi::xml_document doc;
    const auto e = parse(doc, "<mm/>");
    XmlNoteRefusedAttr(e, "nAttempts", QStringLiteral("out of range"));
    // A note made on another thread goes to that thread's list, so it is absent from this thread's
    // result.
    std::thread([&] { XmlNoteRefusedAttr(e, "other", QStringLiteral("x")); }).join();
    EXPECT_EQ(XmlTakeRefusedAttrNotes(), QStringList{"Attribute \"nAttempts\" of element <mm>: out of range"});
    EXPECT_TRUE(XmlTakeRefusedAttrNotes().isEmpty());
}

TEST(XmlWriters, ValueFormsRoundTrip)
{
    pugi::xml_document doc;
    auto e = doc.append_child("x");
    XmlWriteBoolAttr(e, "on", true);
    XmlWriteDoubleAttr(e, "r", 0.75);
    // The current writer stores an integer count of microamperes: 1.2345 is written as 1235 and
    // reads back as 1.235.
    XmlWriteCurrentAttr(e, "i", 1.2345);
    XmlWriteAttr(e, "n", int32_t(-5));
    XmlWriteAttr(e, "n", int32_t(6)); // writing again replaces, never duplicates
    // A non-ASCII byte must survive the ANSI write and read unchanged.
    XmlWriteAnsiStringAttr(e, "a", QByteArray("\xB0" "C"));
    EXPECT_STREQ(e.attribute("on").value(), "true");
    EXPECT_STREQ(e.attribute("r").value(), "0.75");
    EXPECT_STREQ(e.attribute("i").value(), "1235"); // microamperes, rounded
    EXPECT_STREQ(e.attribute("n").value(), "6");
    // Replacing keeps n in its first position, so a, written after it, still follows it.
    EXPECT_EQ(e.attribute("n").next_attribute().name(), std::string("a"));
    double ma = 0;
    EXPECT_TRUE(XmlReadCurrentAttr(e, "i", ma));
    EXPECT_DOUBLE_EQ(ma, 1.235);
    QByteArray a;
    XmlReadAnsiStringAttr(e, "a", a);
    EXPECT_EQ(a, QByteArray("\xB0" "C"));
}

TEST(XmlWriters, Base64InCData)
{
    pugi::xml_document doc;
    auto e = doc.append_child("rec");
    // The raw bytes include a zero, a high byte and the sequence ]]> that would end a CDATA
    // section; base64 keeps all of them out of the text.
    const QByteArray raw = QByteArray::fromHex("00FF10203040") + QByteArray("]]>");
    XmlWriteBase64CData(e, raw);
    EXPECT_EQ(e.first_child().type(), pugi::node_cdata);
    pugi::xml_document again;
    QString error;
    // The document is printed and parsed again, so the round trip goes through real XML text.
    ASSERT_TRUE(XmlParse(again, XmlToText(doc), error));
    EXPECT_EQ(XmlReadBase64CData(again.child("rec")), raw);
}

TEST(XmlDateTime, RoundTripToTheMillisecond)
{
    pugi::xml_document doc;
    auto root = doc.append_child("root");
    const QDateTime when(QDate(2024, 2, 29), QTime(23, 59, 58, 987));
    // XmlWriteDateTime appends a child with the given name under root and returns it; the
    // milliseconds go into their own ms attribute.
    const auto e = XmlWriteDateTime("stamp", root, when);
    EXPECT_STREQ(e.name(), "stamp");
    EXPECT_STREQ(e.attribute("ms").value(), "987");
    EXPECT_EQ(XmlReadDateTime(e), when);
}

TEST(XmlDateTime, ImpossibleDateIsRefused)
{
    pugi::xml_document doc;
    // A missing day and month is an error, not a default.
    const auto e = parse(doc, "<stamp y='2023' hh='1'/>"); // no day, no month
    EXPECT_THROW(XmlReadDateTime(e), EXmlConversionError);
    pugi::xml_document doc2;
    // Day 30 of month 2 does not exist, so reading throws.
    EXPECT_THROW(XmlReadDateTime(parse(doc2, "<stamp d='30' m='2' y='2023'/>")), EXmlConversionError);
}

TEST(XmlDocument, ParseErrorIsReported)
{
    pugi::xml_document doc;
    QString error;
    // <b> is never closed before </a>, so parsing fails and fills error.
    EXPECT_FALSE(XmlParse(doc, "<a><b></a>", error));
    EXPECT_FALSE(error.isEmpty());
}

namespace {

// A minimal IXmlTaggable that reads and writes its two fields as attributes of the node it is
// given, which is what the clipboard copies and pastes.
struct Thing : IXmlTaggable
{
    Thing() = default;
    Thing(QString n, int32_t v) : name(std::move(n)), value(v) {}
    QString name;
    int32_t value = 0;
    void FromXmlNode(pugi::xml_node n) override
    {
        XmlReadStringAttr(n, "name", name);
        XmlReadIntAttr(n, "value", value);
    }
    void ToXmlNode(pugi::xml_node n) const override
    {
        XmlWriteAttr(n, "name", name);
        XmlWriteAttr(n, "value", value);
    }
};

} // namespace

TEST(XmlClipboard, TagsDecideWhatPastes)
{
    TXmlClipboard clip;
    Thing zone{"Zone 1", 4};
    Thing target{"untouched", 0};
    // Before any copy nothing is pastable, and a paste leaves the target alone.
    EXPECT_FALSE(clip.ClipboardPastable("CpZone"));
    EXPECT_FALSE(clip.PasteFromClipboard(target, "CpZone"));

    // The copy is stored under the tag CpZone, and only a request naming that tag can paste it.
    ASSERT_TRUE(clip.CopyToClipboard(zone, "CpZone"));
    EXPECT_TRUE(clip.ClipboardPastable("CpZone"));
    EXPECT_FALSE(clip.ClipboardPastable("CpLoopDevice"));
    EXPECT_FALSE(clip.PasteFromClipboard(target, "CpLoopDevice"));
    EXPECT_EQ(target.name, "untouched");

    EXPECT_TRUE(clip.PasteFromClipboard(target, "CpZone"));
    EXPECT_EQ(target.name, "Zone 1");
    EXPECT_EQ(target.value, 4);
    Thing second;
    EXPECT_TRUE(clip.PasteFromClipboard(second, "CpZone")); // pasting keeps the store
    EXPECT_EQ(second.value, 4);
}

TEST(XmlClipboard, UnnamedCopyPastesAnywhereAndSecondCopyReplaces)
{
    TXmlClipboard clip;
    Thing a{"A", 1};
    // With an empty tag, ClipboardPastable answers only to ClippedObj, yet PasteFromClipboard
    // accepts the copy under any tag.
    clip.CopyToClipboard(a, "");
    EXPECT_FALSE(clip.ClipboardPastable("CpZone"));
    EXPECT_TRUE(clip.ClipboardPastable("ClippedObj"));
    Thing t;
    EXPECT_TRUE(clip.PasteFromClipboard(t, "CpPanelOut"));
    EXPECT_EQ(t.name, "A");

    Thing b{"B", 2};
    clip.CopyToClipboard(b, "CpPanelOut");
    // A second copy replaces the first: ClippedObj is no longer pastable, and the stored node's
    // first child is named by the new tag.
    EXPECT_FALSE(clip.ClipboardPastable("ClippedObj"));
    EXPECT_STREQ(clip.GetClipboardAsXmlNode()->first_child().name(), "CpPanelOut");
    // Clear drops the stored node, after which the node accessor returns nullptr.
    clip.Clear();
    EXPECT_EQ(clip.GetClipboardAsXmlNode(), nullptr);
}

TEST(DataSubject, NotifiesAttachedObservers)
{
    struct Obs : IDataObserver {
        int calls = 0;
        void Update(IDataSubject *) override { ++calls; }
    } o1, o2;
    // o1 is attached twice but counts 2 after two notifications, so a duplicate Attach adds no
    // second call; o2, detached after the first Notify, counts 1.
    IDataSubject s;
    s.Attach(&o1);
    s.Attach(&o1);
    s.Attach(&o2);
    s.Notify();
    s.Detach(&o2);
    s.Notify();
    EXPECT_EQ(o1.calls, 2);
    EXPECT_EQ(o2.calls, 1);
}
