#pragma once

#include "tests/family/family_test_util.h"

#include "family/devices/zr_call_point_models.h"
#include "family/devices/zr_detector_models.h"
#include "family/devices/zr_io_module_models.h"
#include "family/devices/zr_loop_device.h"
#include "family/devices/zr_loop_device_types.h"
#include "family/devices/zr_sounder_models.h"
#include "family/zr_panel_info.h"

#include "platform/model/halvec_panel.h"
#include "platform/model/logic_loop.h"
#include "platform/model/mcu_firmware.h"
#include "platform/program_error.h"
#include "platform/version_number.h"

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

// Every model with a class of its own, by the model it serves: the models' own rows.
struct SModelClass
{
    halvec::ELoopDevice_Type type;
    const char *className;
    TLoopDeviceCreator create;
};

inline const std::vector<SModelClass> &AllModelClasses()
{
    static const std::vector<SModelClass> models = [] {
        std::vector<SModelClass> withClass;
        for (const SLoopDeviceModel &row : LoopDeviceModels())
            if (row.create)
                withClass.push_back({row.type, row.className, row.create});
        return withClass;
    }();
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
    return ModelClassOf(type).create(QStringLiteral("Device"), nullptr, address - 1, address, panelType,
                                     halvec::TVersionNumber(QString::fromLatin1(panelVersion)));
}

// A device built on the panel's logic loop (so its defaults see the panel) and placed there.
template <typename T = TZRLoopDevice>
T *PlaceDevice(TTestPanel &panel, halvec::ELoopDevice_Type type, const char *panelVersion, uint16_t address = 1)
{
    std::unique_ptr<TZRLoopDevice> device =
        ModelClassOf(type).create(QStringLiteral("Device"), panel.Loop(), address - 1, address, panel.PanelType(),
                                  halvec::TVersionNumber(QString::fromLatin1(panelVersion)));
    return dynamic_cast<T *>(panel.Loop()->AddRawDevice(std::move(device), 0));
}

// The device's own XML element as text.
inline std::string DeviceXml(const TZRLoopDevice &device)
{
    return XmlOf(device, "device");
}

} // namespace zrc::test
