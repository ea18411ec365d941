/*
 * Builds, copies and round-trips the real-time part of an installation: the root of the graphic
 * map tree and the user-mode settings with their lock password and sounds. Reading parses
 * everything into locals first and swaps it in only after the password hash has been accepted, so
 * a failing file leaves the object as it was. One table of sound tags drives both reading and
 * writing.
 */
#include "platform/model/real_time_installation.h"

#include <QDir>

namespace halvec {

namespace {

// Ties an XML tag to the member of SuserModeSounds that holds its file path, so one loop handles
// every sound.
struct SSoundElement
{
    const char *Tag;
    QString SuserModeSounds::*Path;
};

// The order in which the sounds are written.
constexpr SSoundElement kSoundElements[] = {
    {"connLost", &SuserModeSounds::ConnectionLost},
    {"alarm", &SuserModeSounds::Alarm},
    {"prealarm", &SuserModeSounds::PreAlarm},
    {"warning", &SuserModeSounds::Warning},
    {"fault", &SuserModeSounds::Fault},
    {"test", &SuserModeSounds::Test},
};

} // namespace

RealTimeInstallation::RealTimeInstallation(const QString &rootNodeName, const QString &exeFolderPath)
    : graphicMapRoot(std::make_unique<THalvecGraphicMapNode>(nullptr))
{
    // The constructed root is a named node, unlike the unnamed gmotNONE root that Clear puts in
    // its place.
    graphicMapRoot->ObjType = E_Gmap_Object_Type::gmotNODE;
    graphicMapRoot->name = rootNodeName;
    UserModeSettings.Sounds = DefaultSounds(exeFolderPath);
}

SuserModeSounds RealTimeInstallation::DefaultSounds(const QString &exeFolderPath)
{
    const QDir folder(QDir(exeFolderPath).filePath(QStringLiteral("Sounds/UserMode")));
    SuserModeSounds s;
    s.Alarm = folder.filePath(QStringLiteral("Alarm.wav"));
    s.PreAlarm = folder.filePath(QStringLiteral("Prealarm.wav"));
    s.Warning = folder.filePath(QStringLiteral("Warning.wav"));
    s.Fault = folder.filePath(QStringLiteral("Fault.wav"));
    // The defaults use four files: the connection-lost and test sounds reuse the fault sound.
    s.ConnectionLost = s.Fault;
    s.Test = s.Fault;
    return s;
}

void RealTimeInstallation::Clear()
{
    graphicMapRoot = std::make_unique<THalvecGraphicMapNode>(nullptr);
}

void RealTimeInstallation::AssignTo(RealTimeInstallation &dest) const
{
    // Assigning to itself is skipped.
    if (&dest != this)
        graphicMapRoot->AssignTo(*dest.graphicMapRoot);
}

void RealTimeInstallation::ToXmlNode(pugi::xml_node dest) const
{
    if (!dest)
        return;
    pugi::xml_node map = dest.append_child("graphicMap");
    graphicMapRoot->ToXmlNode(map.append_child("node"));

    pugi::xml_node settings = dest.append_child("userModeSettings");
    XmlWriteAttr(settings, "umLockPwd", UserModeSettings.StoredUserLockPwd());
    pugi::xml_node sounds = settings.append_child("sounds");
    for (const SSoundElement &e : kSoundElements)
        XmlWriteAttr(sounds.append_child(e.Tag), "path", UserModeSettings.Sounds.*e.Path);
}

void RealTimeInstallation::FromXmlNode(pugi::xml_node source)
{
    if (!source)
        return;
    // The new root and settings are read aside and put in place only when all of it read.
    std::unique_ptr<THalvecGraphicMapNode> root;
    if (pugi::xml_node rootElement = source.child("graphicMap").child("node")) {
        root = std::make_unique<THalvecGraphicMapNode>(nullptr);
        root->FromXmlNode(rootElement);
        root->CheckAreaTargets();
    }

    bool haveSettings = false;
    bool havePwd = false;
    QString storedPwd;
    // Sounds start from the current ones, so a sound tag missing from the file keeps its present
    // path.
    SuserModeSounds sounds = UserModeSettings.Sounds;
    if (pugi::xml_node settings = source.child("userModeSettings")) {
        haveSettings = true;
        havePwd = XmlReadStringAttr(settings, "umLockPwd", storedPwd);
        const pugi::xml_node soundList = settings.child("sounds");
        for (const SSoundElement &e : kSoundElements)
            XmlReadStringAttr(soundList.child(e.Tag), "path", sounds.*e.Path);
    }

    SuserModeSettings settings = UserModeSettings;
    // The hash is loaded into a copy, so a rejected one throws before either the root or the
    // settings are replaced.
    if (havePwd && !settings.LoadStoredUserLockPwd(storedPwd))
        throw EXmlConversionError(QStringLiteral("Attribute \"umLockPwd\" of element <userModeSettings>: not a "
                                                 "password hash this program can check"));
    // With no graphicMap node in the file, the current maps stay.
    if (root)
        graphicMapRoot = std::move(root);
    if (haveSettings) {
        UserModeSettings = settings;
        UserModeSettings.Sounds = sounds;
    }
}

} // namespace halvec
