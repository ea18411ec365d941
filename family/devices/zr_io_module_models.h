#pragma once

// The input, output and input/output module models of the family: their inputs with the
// wiring they allow and their outputs. Their rows give their electrical values, flags and
// activation points.

#include "family/devices/zr_in_out_device.h"

namespace zrc {

class TZRIONUK520 : public TZRInOutDevice
{
public:
    TZRIONUK520(const QString &name, halvec::TNamed *owner, int32_t idxOnParent, uint16_t address,
                halvec::Epanel_Type panelType, const halvec::TVersionNumber &panelVersion);
    void SetAtDefault() override;
};

class TZRONUR520 : public TZRInOutDevice
{
public:
    TZRONUR520(const QString &name, halvec::TNamed *owner, int32_t idxOnParent, uint16_t address,
               halvec::Epanel_Type panelType, const halvec::TVersionNumber &panelVersion);
    void SetAtDefault() override;
};

class TZRIOHAB520 : public TZRInOutDevice
{
public:
    TZRIOHAB520(const QString &name, halvec::TNamed *owner, int32_t idxOnParent, uint16_t address,
                halvec::Epanel_Type panelType, const halvec::TVersionNumber &panelVersion);
};

// An activation unit of the OPPO interface.
class TZRIOWOK520 : public TZRInOutDevice
{
public:
    TZRIOWOK520(const QString &name, halvec::TNamed *owner, int32_t idxOnParent, uint16_t address,
                halvec::Epanel_Type panelType, const halvec::TVersionNumber &panelVersion);
    void SetOppoIf(bool value) override;
};

class TZRIOHAS520 : public TZRInOutDevice
{
public:
    TZRIOHAS520(const QString &name, halvec::TNamed *owner, int32_t idxOnParent, uint16_t address,
                halvec::Epanel_Type panelType, const halvec::TVersionNumber &panelVersion);
    void SetAtDefault() override;
    // The setting of its output, which need not be a sounder output.
    bool UsePanelSettings() const override;
    void SetUsePanelSettings(bool value) override;
};

// The key-safe unit of the OPPO interface.
class TZRIONUF520 : public TZRInOutDevice
{
public:
    TZRIONUF520(const QString &name, halvec::TNamed *owner, int32_t idxOnParent, uint16_t address,
                halvec::Epanel_Type panelType, const halvec::TVersionNumber &panelVersion);
    void SetOppoIf(bool value) override;
};

class TZRIONUD520 : public TZRInOutDevice
{
public:
    TZRIONUD520(const QString &name, halvec::TNamed *owner, int32_t idxOnParent, uint16_t address,
                halvec::Epanel_Type panelType, const halvec::TVersionNumber &panelVersion);
};

class TZRIOWOJ520 : public TZRInOutDevice
{
public:
    TZRIOWOJ520(const QString &name, halvec::TNamed *owner, int32_t idxOnParent, uint16_t address,
                halvec::Epanel_Type panelType, const halvec::TVersionNumber &panelVersion);
};

// A door module: door activation or supervision, or a plain input.
class TZRIOHAT520 : public TZRInOutDevice
{
public:
    TZRIOHAT520(const QString &name, halvec::TNamed *owner, int32_t idxOnParent, uint16_t address,
                halvec::Epanel_Type panelType, const halvec::TVersionNumber &panelVersion);
    // Refused unless available; the door modes take the inputs off zone processing.
    void SetInputFunctionMode(halvec::EInputFunctionMode_Type value);
    halvec::EInputFunctionMode_Type InputFunctionMode() const { return FInputFunctionMode; }
    const halvec::SInpuFunctionModeSet_Type &AvailableInputFunctionModes() const
    {
        return FAvailableInputFunctionModes;
    }

    void FromXmlNode(pugi::xml_node source) override;
    void ToXmlNode(pugi::xml_node dest) const override;

    // The event raised when a door stays open longer than DoorSupervisionTime_s.
    halvec::EGeneralEvent_Type EventDoorSupervision = halvec::EGeneralEvent_Type::etFAULT;
    bool LoopSupervisionActive = false;
    uint8_t DoorSupervisionTime_s = 30;


private:
    halvec::EInputFunctionMode_Type FInputFunctionMode = halvec::EInputFunctionMode_Type::ifmDOOR_MONITORING;
    halvec::SInpuFunctionModeSet_Type FAvailableInputFunctionModes;
};

// A line of conventional detectors or gas sensors.
class TZRIOHAP520 : public TZRInOutDevice
{
public:
    TZRIOHAP520(const QString &name, halvec::TNamed *owner, int32_t idxOnParent, uint16_t address,
                halvec::Epanel_Type panelType, const halvec::TVersionNumber &panelVersion);
    void SetAtDefault() override;
    // Refused unless available; rewires both inputs and fixes the activation points.
    void SetConfiguration(halvec::EInputConnection_Type value);
    halvec::EInputConnection_Type Configuration() const { return FConfiguration; }
    const halvec::SInputConnectionSet_Type &AvailableConfigurations() const { return FconfigAvailableTypes; }

    void FromXmlNode(pugi::xml_node source) override;
    void ToXmlNode(pugi::xml_node dest) const override;

    // Which of the panel's threshold sets the inputs use.
    uint8_t ThresholdsSetIdx = 0;
    uint8_t ResetPeriod_s = 0;
    bool AlarmVerificationActive = false;
    // Not kept in the file.
    uint8_t InhibitChannelsMask = 0;


private:
    halvec::SInputConnectionSet_Type FconfigAvailableTypes;
    halvec::EInputConnection_Type FConfiguration = halvec::EInputConnection_Type::icctCONVENTIONAL;
};

class TZRIOYEB574 : public TZRInOutDevice
{
public:
    TZRIOYEB574(const QString &name, halvec::TNamed *owner, int32_t idxOnParent, uint16_t address,
                halvec::Epanel_Type panelType, const halvec::TVersionNumber &panelVersion);
    void SetAtDefault() override;
};

// An activation unit of the OPPO interface; the newer panels give it a fourth input.
// Throws EProgramError for a panel type it cannot be built for.
class TZRIOWOQ574 : public TZRInOutDevice
{
public:
    TZRIOWOQ574(const QString &name, halvec::TNamed *owner, int32_t idxOnParent, uint16_t address,
                halvec::Epanel_Type panelType, const halvec::TVersionNumber &panelVersion);
    void SetAtDefault() override;
    void SetOppoIf(bool value) override;
};

class TZRIOYER574 : public TZRInOutDevice
{
public:
    TZRIOYER574(const QString &name, halvec::TNamed *owner, int32_t idxOnParent, uint16_t address,
                halvec::Epanel_Type panelType, const halvec::TVersionNumber &panelVersion);
    void SetAtDefault() override;
};

} // namespace zrc
