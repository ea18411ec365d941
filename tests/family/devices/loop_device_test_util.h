#pragma once

#include "tests/family/family_test_util.h"

#include "family/devices/zr_call_point_models.h"
#include "family/devices/zr_detector_models.h"
#include "family/devices/zr_io_module_models.h"
#include "family/devices/zr_loop_device.h"
#include "family/zr_panel_info.h"
#include "family/devices/zr_sounder_models.h"

#include "platform/model/halvec_panel.h"
#include "platform/model/logic_loop.h"
#include "platform/model/mcu_firmware.h"
#include "platform/program_error.h"
#include "platform/version_number.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace zrc::test {

// A generic panel standing in for the family panel: it answers the questions a loop device
// asks (model, variant, main-controller firmware, output slot 0) and holds one logic loop
// for devices to hang on. A panel built without a variant answers as a ZR640 does: it throws.
class TTestPanel : public halvec::THalvecPanel, public IZRPanelInfo
{
public:
    TTestPanel(halvec::Epanel_Type type, halvec::Epanel_Variant variant, const QString &mainFirmware,
               bool withOutput0 = true)
        : THalvecPanel(QStringLiteral("Panel"), nullptr, 0, 1, 240, withOutput0 ? 2 : 0, 0, 1, 0, 0, 0, 0, 0),
          FType(type),
          FVariant(variant)
    {
        SetPanelTypeRaw(static_cast<uint8_t>(type));
        SetRawLogicLoop(std::make_unique<halvec::TLogicLoop>(QStringLiteral("Loop"), this, 0, 2, 240), 0);
        if (!mainFirmware.isEmpty())
            AddFirmware(std::make_unique<halvec::TMcuFirmware>(QStringLiteral("Main"), this, 0, mainFirmware))
                ->SetMcu_Id(halvec::EMcuId_Type::mfMAIN_CTRL);
        for (int slot = 0; withOutput0 && slot < 2; ++slot)
            SetRawOutput(slot, std::make_unique<TZRPanelOut>(QStringLiteral("Out"), this, slot, 4, 3,
                                                             halvec::EpanelOutput_Type::potNAC, uint8_t(slot + 1),
                                                             true, true, QStringLiteral("SC1")));
    }

    halvec::Epanel_Type PanelType() const override { return FType; }
    halvec::Epanel_Variant PanelVariant() const override
    {
        if (FVariant == halvec::Epanel_Variant::pvNONE)
            throw halvec::EProgramError(QStringLiteral("TTestPanel.GetPanelVariant: Unknown panel variant"));
        return FVariant;
    }
    halvec::TMcuFirmware *GetZRFirmware(halvec::EMcuId_Type mcu) const override { return GetRawFirmware(mcu); }
    TZRPanelOut *GetOutputBySlot(int slot) const override { return dynamic_cast<TZRPanelOut *>(GetRawOutput(slot)); }

    halvec::TLogicLoop *Loop() const { return GetRawLoop(0); }

private:
    halvec::Epanel_Type FType;
    halvec::Epanel_Variant FVariant;
};

using TDeviceMaker = std::function<std::unique_ptr<TZRLoopDevice>(halvec::TNamed *owner, uint16_t address,
                                                                  halvec::Epanel_Type panelType,
                                                                  const halvec::TVersionNumber &panelVersion)>;

template <typename T>
TDeviceMaker MakerOf()
{
    return [](halvec::TNamed *owner, uint16_t address, halvec::Epanel_Type panelType,
              const halvec::TVersionNumber &panelVersion) -> std::unique_ptr<TZRLoopDevice> {
        return std::make_unique<T>(QStringLiteral("Device"), owner, address - 1, address, panelType, panelVersion);
    };
}

// Every model class of the family, by the model it serves.
struct SModelClass
{
    halvec::ELoopDevice_Type type;
    const char *className;
    TDeviceMaker make;
};

inline const std::vector<SModelClass> &AllModelClasses()
{
    using T = halvec::ELoopDevice_Type;
    static const std::vector<SModelClass> models{
        {T::dt533PH, "TZRD533PH", MakerOf<TZRD533PH>()},
        {T::dt546P, "TZRD546P", MakerOf<TZRD546P>()},
        {T::dt533H, "TZRD533H", MakerOf<TZRD533H>()},
        {T::dt533CH, "TZRD533CH", MakerOf<TZRD533CH>()},
        {T::dt533PC, "TZRD533PC", MakerOf<TZRD533PC>()},
        {T::dtZR310PH, "TZRD310PH", MakerOf<TZRD310PH>()},
        {T::dtZR310H, "TZRD310H", MakerOf<TZRD310H>()},
        {T::dtCP558, "TZRCP558", MakerOf<TZRCP558>()},
        {T::dtCP561, "TZRCP561", MakerOf<TZRCP561>()},
        {T::dtZR336PS, "TZRCP336PS", MakerOf<TZRCP336PS>()},
        {T::dtGEX520, "TZROGEX520", MakerOf<TZROGEX520>()},
        {T::dtGEW520, "TZROGEW520", MakerOf<TZROGEW520>()},
        {T::dtGEW533, "TZROGEW533", MakerOf<TZROGEW533>()},
        {T::dtVOTA5xx, "TZROVOTA5xx", MakerOf<TZROVOTA5xx>()},
        {T::dtVOTE5xx, "TZROVOTE5xx", MakerOf<TZROVOTE5xx>()},
        {T::dtVOTI9k, "TZROVOTI9k", MakerOf<TZROVOTI9k>()},
        {T::dtVOTE9k, "TZROVOTE9k", MakerOf<TZROVOTE9k>()},
        {T::dtVOTO520, "TZROVOTO520", MakerOf<TZROVOTO520>()},
        {T::dtVOTO589, "TZROVOTO589", MakerOf<TZROVOTO589>()},
        {T::dtVOTO9k, "TZROVOTO9k", MakerOf<TZROVOTO9k>()},
        {T::dtZR351SB, "TZRO351SB", MakerOf<TZRO351SB>()},
        {T::dtZR351Sx, "TZRO351Sx", MakerOf<TZRO351Sx>()},
        {T::dtZR351AIB, "TZRO351AIB", MakerOf<TZRO351AIB>()},
        {T::dtZR351AIx, "TZRO351AIx", MakerOf<TZRO351AIx>()},
        {T::dtZR351AVB, "TZRO351AVB", MakerOf<TZRO351AVB>()},
        {T::dtZR352AVB, "TZRO352AVB", MakerOf<TZRO352AVB>()},
        {T::dtZR351AVx, "TZRO351AVx", MakerOf<TZRO351AVx>()},
        {T::dtZR355AVR, "TZRO355AVR", MakerOf<TZRO355AVR>()},
        {T::dtNUK520, "TZRIONUK520", MakerOf<TZRIONUK520>()},
        {T::dtNUR520, "TZRONUR520", MakerOf<TZRONUR520>()},
        {T::dtHAB520, "TZRIOHAB520", MakerOf<TZRIOHAB520>()},
        {T::dtWOK520, "TZRIOWOK520", MakerOf<TZRIOWOK520>()},
        {T::dtHAS520, "TZRIOHAS520", MakerOf<TZRIOHAS520>()},
        {T::dtNUF520, "TZRIONUF520", MakerOf<TZRIONUF520>()},
        {T::dtNUD520, "TZRIONUD520", MakerOf<TZRIONUD520>()},
        {T::dtWOJ520, "TZRIOWOJ520", MakerOf<TZRIOWOJ520>()},
        {T::dtHAT520, "TZRIOHAT520", MakerOf<TZRIOHAT520>()},
        {T::dtHAP520, "TZRIOHAP520", MakerOf<TZRIOHAP520>()},
        {T::dtYEB574, "TZRIOYEB574", MakerOf<TZRIOYEB574>()},
        {T::dtWOQ574, "TZRIOWOQ574", MakerOf<TZRIOWOQ574>()},
        {T::dtYER574, "TZRIOYER574", MakerOf<TZRIOYER574>()},
    };
    return models;
}

inline const SModelClass &ModelClassOf(halvec::ELoopDevice_Type type)
{
    for (const SModelClass &model : AllModelClasses())
        if (model.type == type)
            return model;
    throw std::out_of_range("no model class");
}

// A device of that model on no panel at all.
inline std::unique_ptr<TZRLoopDevice> MakeDevice(halvec::ELoopDevice_Type type,
                                                 halvec::Epanel_Type panelType = halvec::Epanel_Type::ptZR652,
                                                 const char *panelVersion = "1.12", uint16_t address = 1)
{
    return ModelClassOf(type).make(nullptr, address, panelType, halvec::TVersionNumber(QString::fromLatin1(panelVersion)));
}

// A device built on the panel's logic loop (so its defaults see the panel) and placed there.
template <typename T = TZRLoopDevice>
T *PlaceDevice(TTestPanel &panel, halvec::ELoopDevice_Type type, const char *panelVersion, uint16_t address = 1)
{
    std::unique_ptr<TZRLoopDevice> device = ModelClassOf(type).make(
        panel.Loop(), address, panel.PanelType(), halvec::TVersionNumber(QString::fromLatin1(panelVersion)));
    return dynamic_cast<T *>(panel.Loop()->AddRawDevice(std::move(device), 0));
}

// The device's own XML element as text.
inline std::string DeviceXml(const TZRLoopDevice &device)
{
    return XmlOf(device, "device");
}

} // namespace zrc::test
