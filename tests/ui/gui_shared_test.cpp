/*
 * Tests TguiShared's picture library and related helpers. A library folder holds a content.xml
 * index of Picture entries and one PNG per resource id. Each entry has a size and a MappedTo
 * element with objtype, bracketed types and optional subtypes. LoadPicturesLibrary reads every
 * entry into PicturesList and loads the images into the 250x250, 48x48 and 170x90 lists. Lookups
 * return a position in those lists, with 0 when nothing matches. Load problems go to the user
 * prompt, which the fixture replaces with a scripted one that records dialogs.
 * TguiShared::Instance is shared by all tests, so each test loads its own library first.
 */
#include "ui/gui_shared.h"
#include "ui/image_mapper.h"

#include "tests/app/app_test_support.h"

#include "family/devices/zr_loop_device_types.h"

#include "platform/code_page.h"
#include "platform/scripted_user_prompt.h"
#include "platform/user_prompt.h"

#include <QDir>
#include <QFile>
#include <QApplication>
#include <QImage>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <pugixml.hpp>

using namespace halvec;
using namespace zrc;
using namespace zrc::test;

namespace {

// Builds an SIndexSet with the given members set.
SIndexSet Set(std::initializer_list<int> members)
{
    SIndexSet set;
    for (int m : members)
        set.set(static_cast<size_t>(m));
    return set;
}

// A library folder with the given index and a plain PNG for every id in pictures.
class TLibraryFolder
{
public:
    // Writes the index unchanged and saves each picture as a solid red PNG of the given size. The
    // QTemporaryDir removes the folder when the object is destroyed.
    TLibraryFolder(const QByteArray &index, const QList<std::pair<QString, QSize>> &pictures)
    {
        QFile file(FDir.filePath("content.xml"));
        file.open(QIODevice::WriteOnly);
        file.write(index);
        for (const auto &[id, size] : pictures) {
            QImage image(size, QImage::Format_ARGB32);
            image.fill(Qt::red);
            image.save(FDir.filePath(id + ".png"));
        }
    }
    QString Path() const { return FDir.path(); }

private:
    QTemporaryDir FDir;
};

// Builds one Picture element. Picture("DEV_A", 48, 48, "loopDevice", "[9]") yields <Picture
// resourceId="DEV_A"><Properties width="48" height="48"/><MappedTo objtype="loopDevice"
// types="[9]"/></Picture>. The subtypes attribute is written only when subtypes is not null.
QByteArray Picture(const char *id, int w, int h, const char *objtype, const char *types, const char *subtypes = nullptr)
{
    QByteArray xml = QByteArray("<Picture resourceId=\"") + id + "\"><Properties width=\"" + QByteArray::number(w) +
                     "\" height=\"" + QByteArray::number(h) + "\"/><MappedTo objtype=\"" + objtype + "\" types=\"" +
                     types + "\"";
    if (subtypes)
        xml += QByteArray(" subtypes=\"") + subtypes + "\"";
    return xml + "/></Picture>";
}

class GuiSharedTest : public ::testing::Test
{
protected:
    // FPrompt is declared before FGuard, so it is built first and destroyed last. The tests read
    // the load's messages back from FPrompt.Dialogs().
    TScriptedUserPrompt FPrompt;
    TUserPromptGuard FGuard{&FPrompt};
};

} // namespace

TEST(ParseIndexSetTest, Cases)
{
    struct SCase
    {
        const char *text;
        SIndexSet expected;
    };
    // The cases show a list needs both brackets and may hold spaces. Non-numbers and empty items
    // are skipped. 256, 257 and -1 wrap into a byte as 0, 1 and 255.
    const SCase cases[] = {
        {"[3,4,5]", Set({3, 4, 5})},
        {"[3, 4 ,5]", Set({3, 4, 5})},
        {"3,4,5", Set({})},
        {"[3,4,5", Set({})},
        {"[]", Set({})},
        {"[7]", Set({7})},
        {"[1,x,2,,]", Set({1, 2})},
        {"[256,257,-1]", Set({0, 1, 255})},
        {"", Set({})},
    };
    for (const SCase &c : cases)
        EXPECT_EQ(ParseIndexSet(c.text), c.expected) << c.text;
}

TEST_F(GuiSharedTest, LookupsFollowTheIndex)
{
    // Eight entries: four 250x250 panels, BIG at 64 x 64 (which matches no list), two 48x48
    // devices and one 170x90 base. Within img250x250, FALLBACK sits at 0, ALL_674_687 at 1 and
    // ZR652_UL at 2.
    const QByteArray index = "<?xml version=\"1.0\"?><Library><Comment/>" +
                             Picture("FALLBACK", 250, 250, "panel", "[]") +
                             Picture("ALL_674_687", 250, 250, "panel", "[3,4,5]") +
                             Picture("ZR652_UL", 250, 250, "panel", "[3]", "[3]") +
                             Picture("NO_BRACKETS", 250, 250, "panel", "2") +
                             Picture("BIG", 64, 64, "panel", "[2]") +
                             Picture("DEV_A", 48, 48, "loopDevice", "[9]") +
                             Picture("DEV_B", 48, 48, "loopDevice", "[9]") +
                             Picture("BASE_ISO", 170, 90, "loopDeviceBase", "[2]") + "</Library>";
    TLibraryFolder folder(index, {{"FALLBACK", {250, 250}},
                                  {"ALL_674_687", {250, 250}},
                                  {"ZR652_UL", {250, 250}},
                                  {"NO_BRACKETS", {250, 250}},
                                  {"BIG", {64, 64}},
                                  {"DEV_A", {48, 48}},
                                  {"DEV_B", {48, 48}},
                                  {"BASE_ISO", {170, 90}}});
    TguiShared &shared = TguiShared::Instance();
    ASSERT_TRUE(shared.LoadPicturesLibrary(folder.Path()));
    EXPECT_TRUE(FPrompt.Dialogs().empty());
    EXPECT_EQ(shared.PicturesList().size(), 8u) << "a 64 x 64 picture is read into the index";
    EXPECT_EQ(shared.img250x250.Count(), 4) << "but loaded into no list";
    EXPECT_EQ(shared.imgDev48x48.Count(), 2);
    EXPECT_EQ(shared.img170x90.Count(), 1);

    // Types 3, 4 and 5 without subtypes match every variant; the first match wins.
    EXPECT_EQ(shared.Get250x250PanelImageIdx(Epanel_Type::ptZR652, Epanel_Variant::pvZR652UL), 1);
    EXPECT_EQ(shared.Get250x250PanelImageIdx(Epanel_Type::ptZR687, Epanel_Variant::pvZR687H), 1);
    EXPECT_EQ(shared.Get250x250PanelImageIdx(Epanel_Type::ptZR640, Epanel_Variant::pvZR643), 0)
        << "types without brackets never match";
    EXPECT_EQ(shared.Get48x48DeviceImageIdx(ELoopDevice_Type::dtNUK520, ELoopDeviceSub_Type::dstNONE), 0)
        << "DEV_A is listed first";
    // A lookup of a device type gives 0, whether through a match or because nothing matched.
    EXPECT_EQ(shared.Get48x48DeviceImageIdx(ELoopDevice_Type::dt533PH, ELoopDeviceSub_Type::dstNONE), 0);
    EXPECT_EQ(shared.Get170x90BaseImageIdx(ELoopDeviceBase_Type::btISOLATOR), 0);
    // No loopDevice picture of 250x250 is listed, so the answer is 0.
    EXPECT_EQ(shared.Get250x250DeviceImageIdx(ELoopDevice_Type::dtNUK520, ELoopDeviceSub_Type::dstNONE), 0);
    // FindImageMapper gives the place in the 48x48 list of the first mapper for type 9, which is
    // DEV_A at 0.
    EXPECT_EQ(shared.FindImageMapper("loopDevice", "48x48", 9, 0), 0);
    // PicturesList()[6] is DEV_B, the second picture loaded into the 48x48 list, so its ImageIdx
    // is 1.
    EXPECT_EQ(shared.PicturesList()[6]->ImageIdx, 1);
}

TEST_F(GuiSharedTest, SubtypesNarrowTheMatch)
{
    // The root element is named Pictures here and Library above, and both indexes load.
    const QByteArray index = "<Pictures>" + Picture("ZERO", 250, 250, "panel", "[]") +
                             Picture("UL", 250, 250, "panel", "[3]", "[3]") +
                             Picture("LH", 250, 250, "panel", "[3]", "[1,2]") + "</Pictures>";
    TLibraryFolder folder(index, {{"ZERO", {250, 250}}, {"UL", {250, 250}}, {"LH", {250, 250}}});
    TguiShared &shared = TguiShared::Instance();
    ASSERT_TRUE(shared.LoadPicturesLibrary(folder.Path()));
    // Subtypes "[3]" and "[1,2]" split type 3 between UL at 1 and LH at 2. A variant that neither
    // list holds falls to 0.
    EXPECT_EQ(shared.Get250x250PanelImageIdx(Epanel_Type::ptZR652, Epanel_Variant::pvZR652UL), 1);
    EXPECT_EQ(shared.Get250x250PanelImageIdx(Epanel_Type::ptZR652, Epanel_Variant::pvZR652H), 2);
    EXPECT_EQ(shared.Get250x250PanelImageIdx(Epanel_Type::ptZR652, Epanel_Variant::pvZR674H), 0);
}

TEST_F(GuiSharedTest, MissingPicturesAreNamedAndKeepTheFallback)
{
    const QByteArray index = "<Pictures>" + Picture("ZERO", 250, 250, "panel", "[]") +
                             Picture("GONE", 250, 250, "panel", "[4]") + "</Pictures>";
    // GONE is in the index but has no PNG. One dialog names it, and only ZERO reaches the list, so
    // a type 4 panel gets 0.
    TLibraryFolder folder(index, {{"ZERO", {250, 250}}});
    TguiShared &shared = TguiShared::Instance();
    ASSERT_TRUE(shared.LoadPicturesLibrary(folder.Path()));
    ASSERT_EQ(FPrompt.Dialogs().size(), 1u);
    EXPECT_EQ(FPrompt.Dialogs().front().Text, "Picture Not Found: GONE");
    EXPECT_EQ(shared.Get250x250PanelImageIdx(Epanel_Type::ptZR674, Epanel_Variant::pvZR674H), 0);
    EXPECT_EQ(shared.img250x250.Count(), 1);
}

TEST_F(GuiSharedTest, MissingLibraryIsReportedAndChangesNothing)
{
    TguiShared &shared = TguiShared::Instance();
    const int before = shared.img250x250.Count();
    QTemporaryDir empty;
    // A missing folder makes the load return false with one dialog. The list keeps whatever count
    // the shared instance already had.
    EXPECT_FALSE(shared.LoadPicturesLibrary(empty.path() + "/nowhere"));
    ASSERT_EQ(FPrompt.Dialogs().size(), 1u);
    EXPECT_TRUE(FPrompt.Dialogs().front().Text.startsWith("Library Not Found: "));
    EXPECT_EQ(shared.img250x250.Count(), before);
}

TEST_F(GuiSharedTest, ShippedLibraryHasAPictureForEveryPanelVariantAndDevice)
{
    TguiShared &shared = TguiShared::Instance();
    // Loads the library shipped in the source tree. Panel variants 1 to 11, every device type
    // below dtUNKNOWN and bases 1 to 5 must each find a picture other than the one at 0. The 48x48
    // device lookup passes subtype dstVOTA520R, so each type must still find its picture with that
    // subtype.
    ASSERT_TRUE(shared.LoadPicturesLibrary(TguiShared::DefaultPicturesFolder(ZRC_SOURCE_DIR)));
    EXPECT_TRUE(FPrompt.Dialogs().empty());
    for (int v = 1; v <= 11; ++v) {
        const auto variant = static_cast<Epanel_Variant>(v);
        EXPECT_GT(shared.Get250x250PanelImageIdx(TypeToValueMapB(variant), variant), 0) << v;
    }
    for (int t = 1; t < static_cast<int>(ELoopDevice_Type::dtUNKNOWN); ++t) {
        const auto type = static_cast<ELoopDevice_Type>(t);
        EXPECT_GT(shared.Get250x250DeviceImageIdx(type, ELoopDeviceSub_Type::dstNONE), 0) << t;
        EXPECT_GT(shared.Get48x48DeviceImageIdx(type, ELoopDeviceSub_Type::dstVOTA520R), 0) << t;
    }
    for (int b = 1; b <= 5; ++b)
        EXPECT_GT(shared.Get170x90BaseImageIdx(static_cast<ELoopDeviceBase_Type>(b)), 0) << b;
    // dtUNKNOWN falls to 0, and the picture at 0 must itself be loaded.
    EXPECT_EQ(shared.Get250x250DeviceImageIdx(ELoopDevice_Type::dtUNKNOWN, ELoopDeviceSub_Type::dstNONE), 0);
    EXPECT_FALSE(shared.img250x250.Pixmap(0).isNull());
}

// A loop device's pictures carry the name the model is shown by everywhere else, never the
// name of its enumeration member.
TEST_F(GuiSharedTest, EveryLoopDevicePictureIsCaptionedWithItsModelsName)
{
    TguiShared &shared = TguiShared::Instance();
    const QString folder = TguiShared::DefaultPicturesFolder(ZRC_SOURCE_DIR);
    ASSERT_TRUE(shared.LoadPicturesLibrary(folder));
    const QString objType = QString::fromLatin1(TImageMapper::kLoopDevice);
    // For each device type and both sizes, this takes the first matching mapper, as the lookups
    // do, and opens that id's SVG drawing. The first <text> under <svg> must equal
    // GetDeviceTypeString.
    for (int t = 1; t < static_cast<int>(ELoopDevice_Type::dtUNKNOWN); ++t) {
        const auto type = static_cast<ELoopDevice_Type>(t);
        const QString model = GetDeviceTypeString(type);
        SCOPED_TRACE(model.toStdString());
        for (const char *size : {"250x250", "48x48"}) {
            SCOPED_TRACE(size);
            QString id;
            for (const auto &mapper : shared.PicturesList())
                if (mapper->Matches(objType, QString::fromLatin1(size), t, 0)) {
                    id = mapper->ResourceId;
                    break;
                }
            ASSERT_FALSE(id.isEmpty());
            pugi::xml_document drawing;
            // load_file takes a narrow path, so the Qt path is converted to local 8-bit.
            ASSERT_TRUE(drawing.load_file(QDir(folder).filePath(id + ".svg").toLocal8Bit().constData()));
            const pugi::xml_node caption = drawing.child("svg").child("text");
            ASSERT_TRUE(caption);
            EXPECT_EQ(std::string(caption.text().get()), model.toStdString());
        }
    }
}

TEST(GuiSharedIconsTest, ListsHoldTheirCountsAndTheWorkspacesIcons)
{
    const TguiShared &shared = TguiShared::Instance();
    // The icon lists must hold these counts. Each listed tree image needs at least one pixel with
    // non-zero alpha, so an icon that was not drawn fails.
    EXPECT_EQ(shared.img16x16.Count(), 20);
    EXPECT_EQ(shared.img20x20.Count(), 84);
    EXPECT_EQ(shared.img32x32.Count(), 60);
    EXPECT_EQ(shared.img48x48.Count(), 64);
    EXPECT_EQ(shared.img11x11.Count(), 5);
    // The tree images the installation frame uses are drawn, not blank.
    for (int idx : {0, 1, 2, 3, 4, 5, 6, 7, 8, 13, 14, 16, 18, 34, 35, 83}) {
        const QImage image = shared.img20x20.Pixmap(idx).toImage();
        bool drawn = false;
        for (int y = 0; y < image.height() && !drawn; ++y)
            for (int x = 0; x < image.width() && !drawn; ++x)
                drawn = qAlpha(image.pixel(x, y)) != 0;
        EXPECT_TRUE(drawn) << idx;
    }
    // Index 84 is one past the 84 icons and gives a null pixmap.
    EXPECT_TRUE(shared.img20x20.Pixmap(84).isNull());
    EXPECT_FALSE(TguiShared::Icon16Path(img16::kHintInfo).isEmpty());
}

TEST(LcdFilterTest, KeysBecomeWhatTheDisplayShows)
{
    const LcdCharset &lcd = TheLcdCharset();
    QChar plain('A');
    // A character the display has stays as it is.
    ValidateLCDCharacter(plain);
    EXPECT_EQ(plain, QChar('A'));

    // A character the display cannot show is dropped.
    QChar missing(0x4E2D);
    // This premise is checked first so the test fails plainly if the charset does hold the
    // character.
    ASSERT_FALSE(lcd.IsPresent(missing));
    ValidateLCDCharacter(missing);
    EXPECT_TRUE(missing.isNull());

    // One the display shows in another form takes that form.
    for (char16_t u = 0x80; u < 0x2200; ++u) {
        const QChar c(u);
        if (lcd.IsPresent(c) && lcd.AsAppearsOnLcd(c) != c) {
            QChar key = c;
            ValidateLCDCharacter(key);
            EXPECT_EQ(key, lcd.AsAppearsOnLcd(c));
            EXPECT_EQ(ValidateLCDString(QString(c) + "x"), QString(lcd.AsAppearsOnLcd(c)) + "x");
            break;
        }
    }
}

TEST(LcdFilterTest, EditTakesOnlyWhatTheDisplayShows)
{
    QLineEdit edit;
    TLcdKeyFilter::Install(&edit);
    edit.show();
    QTest::keyClicks(&edit, "AB");
    QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(QChar(0x4E2D)));
    // A key the display lacks is dropped, while Backspace below still edits, so keys without
    // display text pass through the filter.
    QApplication::sendEvent(&edit, &press);
    EXPECT_EQ(edit.text(), "AB");
    QTest::keyClick(&edit, Qt::Key_Backspace);
    EXPECT_EQ(edit.text(), "A");
}

TEST(BalloonHintTest, TitleTextAndPicture)
{
    const QString hint = BalloonHintText("Add", "Add Panel to the installation", img16::kHintInfo);
    EXPECT_TRUE(hint.contains("<b>Add</b>"));
    EXPECT_TRUE(hint.contains("Add Panel to the installation"));
    EXPECT_TRUE(hint.contains(TguiShared::Icon16Path(img16::kHintInfo)));
    // The title "A<b" must not be copied raw into the rich-text hint.
    EXPECT_FALSE(BalloonHintText("A<b", "").contains("A<b"));
}
