/*
 * Exercises RealTimeInstallation, which owns a graphic map tree rooted at graphicMapRoot and the
 * user-mode settings (sound paths and a lock password), together with its XML round trip through
 * ToXmlNode and FromXmlNode. A new installation builds its default sound paths from the executable
 * folder given to the constructor. FromXmlNode is checked to be all-or-nothing. In each rejected
 * case here (a bad node type, an area whose target is not a map, a password hash with too many
 * iterations) it throws EXmlConversionError and leaves the root object, the sounds and the
 * password as they were. SuserModeSettings keeps the lock password only as a salted PBKDF2-SHA256
 * string, and clear passwords from older files are hashed on load.
 */
#include "model_xml_test_util.h"
#include "platform/model/real_time_installation.h"

#include <gtest/gtest.h>

#include <sstream>

using namespace halvec;

namespace {

// Ends with a separator, so each expected sound path below is this prefix followed directly by
// Sounds/UserMode/.
const QString kExe = QStringLiteral("/opt/zrc/");

} // namespace

TEST(RealTimeInstallation, NewInstallationDefaults)
{
    // The first argument names the root node and the second is the folder the default sound paths
    // are built under.
    RealTimeInstallation rt(QStringLiteral("Nodo radice"), kExe);
    const THalvecGraphicMapNode &root = *rt.graphicMapRoot;
    EXPECT_EQ(root.ObjType, E_Gmap_Object_Type::gmotNODE);
    EXPECT_EQ(root.name, "Nodo radice");
    EXPECT_EQ(root.parentNode, nullptr);
    EXPECT_TRUE(root.ChildNodes.empty());
    // The XML test below shows a child node with the same 640 by 480, so this is the node default
    // and not something only the root gets.
    EXPECT_EQ(root.WindowSize, QPoint(640, 480));
    EXPECT_FALSE(rt.UserModeSettings.HasUserLockPwd());
    const SuserModeSounds &s = rt.UserModeSettings.Sounds;
    EXPECT_EQ(s.Alarm, "/opt/zrc/Sounds/UserMode/Alarm.wav");
    EXPECT_EQ(s.PreAlarm, "/opt/zrc/Sounds/UserMode/Prealarm.wav");
    EXPECT_EQ(s.Warning, "/opt/zrc/Sounds/UserMode/Warning.wav");
    EXPECT_EQ(s.Fault, "/opt/zrc/Sounds/UserMode/Fault.wav");
    // ConnectionLost and Test have no files of their own and reuse the fault sound.
    EXPECT_EQ(s.ConnectionLost, s.Fault);
    EXPECT_EQ(s.Test, s.Fault);
    // The folder without its trailing slash must give the same set: "/opt/zrc" becomes
    // "/opt/zrc/Sounds/UserMode/Alarm.wav". With "/opt/zrc/" or "/d/" no second slash is added.
    EXPECT_EQ(RealTimeInstallation::DefaultSounds(QStringLiteral("/opt/zrc")), s); // separator added
}

TEST(RealTimeInstallationXml, WritesTheFileFormatAndReadsItBack)
{
    RealTimeInstallation rt(QStringLiteral("Root Node"), kExe);
    rt.graphicMapRoot->Id = 1;
    // The child gets its parent pointer at construction, and ChildNodes owns it through the
    // unique_ptr.
    rt.graphicMapRoot->ChildNodes.push_back(std::make_unique<THalvecGraphicMapNode>(rt.graphicMapRoot.get()));
    rt.graphicMapRoot->ChildNodes[0]->Id = 2;
    rt.graphicMapRoot->ChildNodes[0]->ObjType = E_Gmap_Object_Type::gmotPOINT;
    // The quotes test attribute escaping: they are written as &quot; and must read back unchanged.
    rt.UserModeSettings.Sounds.Test = QStringLiteral("/home/x/test \"1\".wav");

    pugi::xml_document doc;
    rt.ToXmlNode(doc.append_child("rtData"));
    // The expected text fixes the file format. It fixes the attribute order, an image and a ref
    // element on every node, children under childNodes, and no name attribute for the unnamed
    // child. It also fixes umLockPwd written empty when no password is set, and connLost as the
    // first sound.
    EXPECT_EQ(test::XmlText(doc.first_child()),
              "<rtData><graphicMap>"
              "<node id=\"1\" name=\"Root Node\" type=\"1\" pos_x=\"0\" pos_y=\"0\" width=\"0\" height=\"0\" "
              "color=\"0\" wndw_width=\"640\" wndw_height=\"480\"><image fmt=\"0\"/>"
              "<ref pnlId=\"0\" plIdx=\"0\" dIdx=\"0\" chIdx=\"0\" zIdx=\"0\" oIdx=\"0\" mnIdx=\"0\"/>"
              "<childNodes><node id=\"2\" type=\"2\" pos_x=\"0\" pos_y=\"0\" width=\"0\" height=\"0\" color=\"0\" "
              "wndw_width=\"640\" wndw_height=\"480\"><image fmt=\"0\"/>"
              "<ref pnlId=\"0\" plIdx=\"0\" dIdx=\"0\" chIdx=\"0\" zIdx=\"0\" oIdx=\"0\" mnIdx=\"0\"/></node>"
              "</childNodes></node></graphicMap>"
              "<userModeSettings umLockPwd=\"\"><sounds>"
              "<connLost path=\"/opt/zrc/Sounds/UserMode/Fault.wav\"/>"
              "<alarm path=\"/opt/zrc/Sounds/UserMode/Alarm.wav\"/>"
              "<prealarm path=\"/opt/zrc/Sounds/UserMode/Prealarm.wav\"/>"
              "<warning path=\"/opt/zrc/Sounds/UserMode/Warning.wav\"/>"
              "<fault path=\"/opt/zrc/Sounds/UserMode/Fault.wav\"/>"
              "<test path=\"/home/x/test &quot;1&quot;.wav\"/>"
              "</sounds></userModeSettings></rtData>");

    // A different name and folder show that every value checked afterwards came from the XML, not
    // from the constructor.
    RealTimeInstallation back(QStringLiteral("other"), QStringLiteral("/elsewhere/"));
    back.FromXmlNode(doc.first_child());
    EXPECT_EQ(back.graphicMapRoot->name, "Root Node");
    EXPECT_EQ(back.graphicMapRoot->Id, 1);
    EXPECT_EQ(back.graphicMapRoot->parentNode, nullptr);
    ASSERT_EQ(back.graphicMapRoot->ChildNodes.size(), 1u);
    // Parent pointers are rebuilt on load to point at the new root object.
    EXPECT_EQ(back.graphicMapRoot->ChildNodes[0]->parentNode, back.graphicMapRoot.get());
    EXPECT_EQ(back.UserModeSettings.Sounds, rt.UserModeSettings.Sounds);
    EXPECT_FALSE(back.UserModeSettings.HasUserLockPwd());
}

TEST(RealTimeInstallationXml, MissingPartsKeepTheDefaults)
{
    RealTimeInstallation rt(QStringLiteral("Root Node"), kExe);
    THalvecGraphicMapNode *root = rt.graphicMapRoot.get();
    const SuserModeSounds defaults = rt.UserModeSettings.Sounds;
    // Each text lacks one part: all content, the contents of graphicMap and userModeSettings, or
    // the path attribute of a sound.
    for (const char *text : {"<rtData/>", "<rtData><graphicMap/><userModeSettings/></rtData>",
                             "<rtData><userModeSettings><sounds><alarm/></sounds></userModeSettings></rtData>"}) {
        pugi::xml_document doc;
        rt.FromXmlNode(test::Parse(doc, text));
        // Without a node under graphicMap the existing root object is kept, the very same pointer,
        // rather than being replaced by an empty node.
        EXPECT_EQ(rt.graphicMapRoot.get(), root) << text;
        EXPECT_EQ(rt.UserModeSettings.Sounds, defaults) << text;
        EXPECT_FALSE(rt.UserModeSettings.HasUserLockPwd()) << text;
    }

    pugi::xml_document doc;
    // A single sound with a path replaces only that sound, and the others keep their defaults.
    rt.FromXmlNode(test::Parse(doc, "<rtData><userModeSettings><sounds><fault path='/s/f.wav'/></sounds>"
                              "</userModeSettings></rtData>"));
    EXPECT_EQ(rt.UserModeSettings.Sounds.Fault, "/s/f.wav");
    EXPECT_EQ(rt.UserModeSettings.Sounds.Alarm, defaults.Alarm);
}

TEST(RealTimeInstallationXml, BadMapLeavesEverythingAsItWas)
{
    RealTimeInstallation rt(QStringLiteral("Root Node"), kExe);
    THalvecGraphicMapNode *root = rt.graphicMapRoot.get();
    const SuserModeSounds defaults = rt.UserModeSettings.Sounds;
    pugi::xml_document doc;
    // The inner node's type 'x' is not a number, so the load fails. The valid userModeSettings
    // after it, with a password and an alarm path, must not be applied either.
    EXPECT_THROW(rt.FromXmlNode(test::Parse(doc, "<rtData><graphicMap><node id='1'><childNodes><node type='x'/>"
                                           "</childNodes></node></graphicMap><userModeSettings umLockPwd='11111'>"
                                           "<sounds><alarm path='/x.wav'/></sounds></userModeSettings></rtData>")),
                 EXmlConversionError);
    // Same root pointer, default sounds and no password: nothing from the document was committed.
    EXPECT_EQ(rt.graphicMapRoot.get(), root);
    EXPECT_EQ(rt.UserModeSettings.Sounds, defaults);
    EXPECT_FALSE(rt.UserModeSettings.HasUserLockPwd());
}

TEST(RealTimeInstallationXml, AnAreaLeadsOnlyToAMap)
{
    // Root 1 holds map 2 (with point 5) and area 3; area 4 sits on map 2.
    const auto document = [](int area3Target, int area4Target) {
        // %1 fills the target of area 3 and %2 that of area 4. Type 1 is a map, 2 a point and 3 an
        // area, and mnIdx holds the id of the node an area leads to.
        return QStringLiteral("<rtData><graphicMap><node id='1' type='1'><childNodes>"
                              "<node id='2' type='1'><childNodes>"
                              "<node id='4' name='Stairs' type='3'><ref pnlId='255' mnIdx='%2'/></node>"
                              "<node id='5' type='2'/></childNodes></node>"
                              "<node id='3' name='Hall' type='3'><ref pnlId='255' mnIdx='%1'/></node>"
                              "</childNodes></node></graphicMap></rtData>")
            .arg(area3Target)
            .arg(area4Target)
            .toStdString();
    };
    struct Case
    {
        const char *what;
        int area3Target, area4Target;
        bool accepted;
    };
    // A target of 0 means none, and an id that matches no node is let through. Only an existing
    // node that is not a map is refused, and that includes the area itself and another area.
    const Case cases[] = {
        {"maps and no target", 2, 0, true},
        {"the root", 1, 1, true},
        {"a map removed since (no such node)", 77, 0, true},
        {"itself", 3, 0, false},
        {"two areas naming each other", 4, 3, false},
        {"a point", 5, 0, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        RealTimeInstallation rt(QStringLiteral("Root Node"), kExe);
        THalvecGraphicMapNode *before = rt.graphicMapRoot.get();
        pugi::xml_document doc;
        const std::string text = document(c.area3Target, c.area4Target);
        if (c.accepted) {
            EXPECT_NO_THROW(rt.FromXmlNode(test::Parse(doc, text.c_str())));
            continue;
        }
        try {
            rt.FromXmlNode(test::Parse(doc, text.c_str()));
            ADD_FAILURE() << "accepted";
        } catch (const EXmlConversionError &e) {
            // The message must name the attribute in quotes and give the reason.
            EXPECT_TRUE(e.message().contains(QStringLiteral("\"mnIdx\""))) << e.message().toStdString();
            EXPECT_TRUE(e.message().contains(QStringLiteral("is not a map"))) << e.message().toStdString();
        }
        // A refused file leaves the root pointer untouched.
        EXPECT_EQ(rt.graphicMapRoot.get(), before);
    }
}

TEST(RealTimeInstallationXml, LegacyClearPasswordIsAcceptedAndSavedHashed)
{
    RealTimeInstallation rt(QStringLiteral("Root Node"), kExe);
    pugi::xml_document doc;
    // '12345' is not in the hash form, so it is read as a clear password and hashed at once.
    rt.FromXmlNode(test::Parse(doc, "<rtData><userModeSettings umLockPwd='12345'/></rtData>"));
    EXPECT_TRUE(rt.UserModeSettings.HasUserLockPwd());
    EXPECT_TRUE(rt.UserModeSettings.CheckUserLockPwd(QStringLiteral("12345")));
    EXPECT_FALSE(rt.UserModeSettings.CheckUserLockPwd(QStringLiteral("12346")));
    EXPECT_FALSE(rt.UserModeSettings.CheckUserLockPwd(QString()));

    pugi::xml_document saved;
    rt.ToXmlNode(saved.append_child("rtData"));
    const QString stored =
        QString::fromUtf8(saved.first_child().child("userModeSettings").attribute("umLockPwd").value());
    // The stored form is algorithm, iteration count, salt and key joined by $, and the hash
    // written here uses 100000 iterations.
    EXPECT_TRUE(stored.startsWith("pbkdf2-sha256$100000$")) << stored.toStdString();
    EXPECT_TRUE(SuserModeSettings::IsStoredHash(stored));
    EXPECT_EQ(stored, rt.UserModeSettings.StoredUserLockPwd());

    // Read again, the hash is taken as it is, not hashed a second time.
    RealTimeInstallation again(QStringLiteral("Root Node"), kExe);
    again.FromXmlNode(saved.first_child());
    EXPECT_EQ(again.UserModeSettings.StoredUserLockPwd(), stored);
    EXPECT_TRUE(again.UserModeSettings.CheckUserLockPwd(QStringLiteral("12345")));
}

TEST(UserModeSettings, PasswordIsSaltedAndCanBeCleared)
{
    SuserModeSettings a;
    SuserModeSettings b;
    a.SetUserLockPwd(QStringLiteral("54321"));
    b.SetUserLockPwd(QStringLiteral("54321"));
    EXPECT_NE(a.StoredUserLockPwd(), b.StoredUserLockPwd()); // a fresh salt each time
    EXPECT_FALSE(a.StoredUserLockPwd().contains(QStringLiteral("54321")));
    EXPECT_TRUE(a.CheckUserLockPwd(QStringLiteral("54321")));
    EXPECT_TRUE(b.CheckUserLockPwd(QStringLiteral("54321")));

    // An empty password clears the lock: nothing is stored, and an empty entry then checks as
    // correct.
    a.SetUserLockPwd(QString());
    EXPECT_FALSE(a.HasUserLockPwd());
    EXPECT_TRUE(a.StoredUserLockPwd().isEmpty());
    EXPECT_TRUE(a.CheckUserLockPwd(QString()));
    EXPECT_FALSE(a.CheckUserLockPwd(QStringLiteral("54321")));
}

TEST(UserModeSettings, OnlyWellFormedHashesAreTakenAsHashes)
{
    // A fixed salt and a 32-byte key, the length of a SHA-256 output, both in Base64, form the
    // valid parts. Each case alters one of them.
    const QString salt = QStringLiteral("c2FsdHNhbHRzYWx0c2FsdA==");
    const QString key = QString::fromLatin1(QByteArray(32, 'k').toBase64());
    struct Case
    {
        QString stored;
        bool isHash;
    };
    // Counts of 1000 and 100000 pass, while 0, 100001 and anything larger are refused. An empty
    // salt, a key that is not 32 bytes, an extra field and another algorithm name are refused too.
    const Case cases[] = {
        {"pbkdf2-sha256$1000$" + salt + "$" + key, true},
        {"pbkdf2-sha256$0$" + salt + "$" + key, false},
        {"pbkdf2-sha256$2000000000$" + salt + "$" + key, false}, // would stall the unlock check
        {"pbkdf2-sha256$100000$" + salt + "$" + key, true},      // the program's own count
        {"pbkdf2-sha256$100001$" + salt + "$" + key, false},
        {"pbkdf2-sha256$10000000$" + salt + "$" + key, false},   // about 16 s per typed code
        {"pbkdf2-sha256$1000$$" + key, false},
        {"pbkdf2-sha256$1000$" + salt + "$" + salt, false}, // key of the wrong length
        {"pbkdf2-sha256$1000$" + salt + "$" + key + "$", false},
        {"sha1$1000$" + salt + "$" + key, false},
        {"12345", false},
    };
    for (const Case &c : cases)
        EXPECT_EQ(SuserModeSettings::IsStoredHash(c.stored), c.isHash) << c.stored.toStdString();

    // Anything not in the hash form is a clear password from an older file.
    SuserModeSettings s;
    // Returns true and stores a fresh hash, so the stored text is not the input.
    EXPECT_TRUE(s.LoadStoredUserLockPwd(QStringLiteral("4711")));
    EXPECT_NE(s.StoredUserLockPwd(), "4711");
    EXPECT_TRUE(s.CheckUserLockPwd(QStringLiteral("4711")));
    // A value in the hash form that cannot be checked is refused and changes nothing.
    const QString before = s.StoredUserLockPwd();
    // Both values start with the pbkdf2-sha256 prefix. One has a zero count and unusable parts,
    // the other 10000000 iterations, and each is refused with false.
    EXPECT_FALSE(s.LoadStoredUserLockPwd(QStringLiteral("pbkdf2-sha256$0$x$y")));
    EXPECT_FALSE(s.LoadStoredUserLockPwd("pbkdf2-sha256$10000000$" + salt + "$" + key));
    EXPECT_EQ(s.StoredUserLockPwd(), before);
}

TEST(RealTimeInstallation, AHashAskingForMoreIterationsThanOursMakesTheFileUnreadable)
{
    const QString salt = QStringLiteral("c2FsdHNhbHRzYWx0c2FsdA==");
    const QString key = QString::fromLatin1(QByteArray(32, 'k').toBase64());
    RealTimeInstallation rt(QStringLiteral("Root Node"), kExe);
    rt.UserModeSettings.SetUserLockPwd(QStringLiteral("12345"));
    const QString stored = rt.UserModeSettings.StoredUserLockPwd();
    // The graphicMap part is valid and would rename the root, so the unchanged name afterwards
    // shows that the whole load is dropped, not only the password.
    const QString text = "<rtData><graphicMap><node name='other'/></graphicMap>"
                         "<userModeSettings umLockPwd='pbkdf2-sha256$10000000$" + salt + "$" + key +
                         "'><sounds><alarm path='/x.wav'/></sounds></userModeSettings></rtData>";
    pugi::xml_document doc;
    try {
        rt.FromXmlNode(test::Parse(doc, text.toUtf8().constData()));
        ADD_FAILURE() << "loaded";
    } catch (const EXmlConversionError &e) {
        // The error names the attribute so the faulty value can be found.
        EXPECT_TRUE(e.message().contains("umLockPwd"));
        EXPECT_FALSE(e.message().contains(key)); // the hash itself is not shown
    }
    EXPECT_EQ(rt.UserModeSettings.StoredUserLockPwd(), stored);
    EXPECT_EQ(rt.graphicMapRoot->name, "Root Node");
    EXPECT_EQ(rt.UserModeSettings.Sounds.Alarm, kExe + "Sounds/UserMode/Alarm.wav");
}

TEST(RealTimeInstallation, ClearAndAssignTouchOnlyTheMaps)
{
    RealTimeInstallation rt(QStringLiteral("Root Node"), kExe);
    rt.UserModeSettings.Sounds.Alarm = QStringLiteral("/a.wav");
    rt.graphicMapRoot->ChildNodes.push_back(std::make_unique<THalvecGraphicMapNode>(rt.graphicMapRoot.get()));
    rt.graphicMapRoot->color = 5;

    RealTimeInstallation dest(QStringLiteral("x"), QStringLiteral("/d/"));
    // The expectations show AssignTo carrying the root's name, Id and color. The child added to rt
    // does not appear in dest, and dest keeps its own sounds built from "/d/".
    rt.AssignTo(dest);
    EXPECT_EQ(dest.graphicMapRoot->name, "Root Node");
    EXPECT_EQ(dest.graphicMapRoot->Id, rt.graphicMapRoot->Id);
    EXPECT_EQ(dest.graphicMapRoot->color, 5);
    EXPECT_TRUE(dest.graphicMapRoot->ChildNodes.empty());
    EXPECT_EQ(dest.UserModeSettings.Sounds.Alarm, "/d/Sounds/UserMode/Alarm.wav");

    const int32_t oldId = rt.graphicMapRoot->Id;
    // Clear puts a blank root in place with a larger Id than before, and leaves the user-mode
    // settings alone.
    rt.Clear();
    EXPECT_GT(rt.graphicMapRoot->Id, oldId);
    EXPECT_EQ(rt.graphicMapRoot->ObjType, E_Gmap_Object_Type::gmotNONE);
    EXPECT_TRUE(rt.graphicMapRoot->name.isEmpty());
    EXPECT_TRUE(rt.graphicMapRoot->ChildNodes.empty());
    EXPECT_EQ(rt.UserModeSettings.Sounds.Alarm, "/a.wav");
}
