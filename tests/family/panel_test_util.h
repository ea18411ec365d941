#pragma once

#include "tests/family/family_test_util.h"

#include "family/family_settings.h"
#include "family/panel_models.h"
#include "family/stuff_factory.h"
#include "family/zr_configuration.h"
#include "family/zr_installation.h"

#include "platform/link/communication_channel.h"
#include "platform/link/serial_port_list.h"
#include "platform/scripted_user_prompt.h"

#include <QRegularExpression>

#include <memory>
#include <string>
#include <vector>

namespace zrc::test {

// What building panels reads from the program's surroundings, fixed for one test: the panel
// texts the program ships, no serial port on the computer (unless the test lists its own), the
// default country and board code, and a scripted user prompt that records every question.
class TPanelEnvironment
{
public:
    explicit TPanelEnvironment(std::vector<halvec::SSerialPortInfo> ports = {})
        : FOldFolder(PanelLanguageFolder()),
          FOldLanguage(ConfiguredLanguage()),
          FOldCountry(ConfiguredCountryCode()),
          FOldBoardCode(DefaultIpBoardCode()),
          FOldProductionTest(ProductionTestMode()),
          FPromptGuard(&Prompt)
    {
        SetPanelLanguageFolder(QStringLiteral(ZRC_SOURCE_DIR "/resources/language/"));
        SetConfiguredLanguage(QStringLiteral("ENGLISH"));
        SetConfiguredCountryCode(0);
        SetDefaultIpBoardCode(FactoryIpBoardCode());
        SetPorts(std::move(ports));
    }
    ~TPanelEnvironment()
    {
        halvec::TCommunicationChannel::SetSerialPortLister(nullptr);
        SetPanelLanguageFolder(FOldFolder);
        SetConfiguredLanguage(FOldLanguage);
        SetConfiguredCountryCode(FOldCountry);
        SetDefaultIpBoardCode(FOldBoardCode);
        SetProductionTestMode(FOldProductionTest);
    }
    TPanelEnvironment(const TPanelEnvironment &) = delete;
    TPanelEnvironment &operator=(const TPanelEnvironment &) = delete;

    static void SetPorts(std::vector<halvec::SSerialPortInfo> ports)
    {
        halvec::TCommunicationChannel::SetSerialPortLister([ports] { return ports; });
    }

    halvec::TScriptedUserPrompt Prompt;

private:
    QString FOldFolder;
    QString FOldLanguage;
    int32_t FOldCountry;
    int32_t FOldBoardCode;
    bool FOldProductionTest;
    halvec::TUserPromptGuard FPromptGuard;
};

inline TZRPanelConfigurationElement Config(halvec::Epanel_Variant variant, const char *version,
                                           halvec::EpanelNet_Type role = halvec::EpanelNet_Type::pntMASTER)
{
    TZRPanelConfigurationElement c(variant, QString::fromLatin1(version));
    c.SetPanelNetworkRole(role);
    return c;
}

// The installation's element as the file holds it.
inline std::string InstallationXml(const TZRInstallation &installation)
{
    return XmlOf(installation, "installation");
}

// The text with the moment of the save blanked: the customer's last-change time is stamped
// by every save.
inline std::string WithoutSaveTime(const std::string &xml)
{
    static const QRegularExpression lastChange(QStringLiteral("<lastchange [^>]*/>"));
    return QString::fromStdString(xml).replace(lastChange, QStringLiteral("<lastchange/>")).toStdString();
}

// Builds the installation from its element as the file-opening path does.
inline std::unique_ptr<TZRInstallation> ReloadInstallation(const std::string &xml)
{
    pugi::xml_document doc;
    return TZRStuffFactory::CreateInstallationFromXml(Parse(doc, xml));
}

// The message of the EProgramError f raises; empty when it raises none.
template <typename F>
QString ErrorOf(F &&f)
{
    try {
        f();
    } catch (const halvec::EProgramError &e) {
        return e.message();
    }
    return QString();
}

} // namespace zrc::test
