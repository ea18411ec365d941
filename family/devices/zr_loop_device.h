#pragma once

// The common model of the family's addressable loop devices: the model the device is (its
// raw type code and variant), its family, the fields every model shares with their XML
// form, and the operations the family and model classes fill in.

#include "family/zr_input_channel.h"
#include "family/devices/zr_loop_device_base.h"
#include "family/devices/zr_loop_device_types.h"
#include "family/zr_out_channel.h"
#include "family/zr_panel_info.h"

#include "platform/model/halvec_panel.h"
#include "platform/model/loop_device.h"
#include "platform/panel_enums.h"
#include "platform/model/real_time_status.h"

#include <memory>

namespace zrc {

class TZRLoopDevice : public halvec::TLoopDevice
{
public:
    // A device of the model's row: the raw type code and variant a new device stores, its
    // electrical values, flags, activation points, bases, base (as the row's gate decides for
    // that panel), subtypes and loop address. The family and model constructors add channels.
    TZRLoopDevice(const SLoopDeviceModel &model, const QString &name, halvec::TNamed *owner, int32_t idxOnParent,
                  halvec::ELoopDeviceFamily_Type family, uint8_t nZones, uint8_t nInputChan, uint8_t nOutputChan,
                  uint16_t address, halvec::Epanel_Type panelType, const halvec::TVersionNumber &panelVersion);

    static halvec::ELoopDevice_Type GetDeviceTypeFromRaw(uint8_t typeCode, uint8_t typeVariant)
    {
        return zrc::GetDeviceTypeFromRaw(typeCode, typeVariant);
    }
    static uint8_t GetDeviceRawType(halvec::ELoopDevice_Type type) { return zrc::GetDeviceRawType(type); }
    static uint8_t GetDeviceRawTypeVariant(halvec::ELoopDevice_Type type) { return zrc::GetDeviceRawTypeVariant(type); }
    static uint8_t GetDeviceDefaultRawTypeVariant(uint8_t code) { return zrc::GetDeviceDefaultRawTypeVariant(code); }
    static QString GetDeviceTypeString(halvec::ELoopDevice_Type type) { return zrc::GetDeviceTypeString(type); }
    static QString GetDeviceSubtypeTypeString(halvec::ELoopDeviceSub_Type subtype)
    {
        return zrc::GetDeviceSubtypeTypeString(subtype);
    }

    // Puts the device back to its factory settings.
    virtual void SetAtDefault() = 0;

    // The row of the model the device was built as (its class's model, whatever a file later
    // stores in its type code).
    const SLoopDeviceModel &Model() const { return *FModel; }

    halvec::ELoopDevice_Type DeviceType() const { return GetDeviceTypeFromRaw(FtypeCode, FTypeVariant); }
    halvec::ELoopDeviceFamily_Type DeviceFamily() const
    {
        return static_cast<halvec::ELoopDeviceFamily_Type>(FdeviceFamily);
    }

    // The channel slots hold only channels of the family. Out of range: null, or ignored.
    TZRInputChannel *GetInputChannel(int idx) const;
    void SetInputChannel(int idx, std::unique_ptr<TZRInputChannel> channel);
    TZROutChannel *GetOutputChannel(int idx) const;
    void SetOutputChannel(int idx, std::unique_ptr<TZROutChannel> channel);

    // The owner of the device's logic loop; null when the device is not on a panel.
    halvec::THalvecPanel *GetPanel() const;
    // The same panel when it is one of the family.
    IZRPanelInfo *GetPanelInfo() const;

    // btNONE without a base; writing without a base does nothing.
    halvec::ELoopDeviceBase_Type BaseType() const;
    void SetBaseType(halvec::ELoopDeviceBase_Type value);
    TZRLoopDeviceBase *Base() const { return dynamic_cast<TZRLoopDeviceBase *>(FRawBase.get()); }
    TZRDeviceBaseOut *BaseOutput() const;
    TZRRemoteLedOut *RemoteLedOutput() const { return dynamic_cast<TZRRemoteLedOut *>(FRemoteLedOutput.get()); }

    // The first zone, 0 without zones; a device without zones ignores the write.
    uint16_t DevZone() const { return Fzones.empty() ? 0 : Fzones.front(); }
    void SetDevZone(uint16_t value);

    bool isOppoIf() const { return FIsOppoIf; }
    bool OppoIf() const { return FOppoIF; }
    // Only the models that can serve the OPPO interface implement it; the others throw.
    virtual void SetOppoIf(bool value);

    const halvec::SLoopDeviceBaseSet_Type &AvailableBases() const { return FAvailableBases; }
    const halvec::SLoopDeviceSubSet_Type &AvailableSubtypes() const { return FAvailableSubTypes; }
    halvec::ELoopDeviceSub_Type Subtype() const { return FSubtype; }
    // Accepted only when the value is an available subtype.
    void SetSubtype(halvec::ELoopDeviceSub_Type value);

    uint8_t NumVerificheAvviso() const { return FNumVerificheAvviso; }
    void SetNumVerificheAvviso(uint8_t value) { FNumVerificheAvviso = value; }
    uint8_t NumVerificheAllarme() const { return FNumVerificheAllarme; }
    void SetNumVerificheAllarme(uint8_t value) { FNumVerificheAllarme = value; }
    bool ExtPwr() const { return FExtPower; }
    void SetExtPwr(bool value) { FExtPower = value; }

    // True when a programmable output is set as a fire NAC output.
    bool SetAsNacFire() const;
    // Sets the flag on every programmable output; setting it copies the activation of the
    // panel's first output into each of them.
    void SetSetAsNacFire(bool value);

    // The setting of the first programmable sounder output; false without one.
    virtual bool UsePanelSettings() const;
    virtual void SetUsePanelSettings(bool value);

    // Live status and dirt level; written by the polling thread, it guards itself.
    halvec::TRealTimeStatus &RtStatus() const { return *FRtStatus; }

    // The class named in the model's row.
    const char *ClassName() const override { return FModel->className; }
    void FromXmlNode(pugi::xml_node source) override;
    void ToXmlNode(pugi::xml_node dest) const override;

protected:
    void CreateRemoteLedOutput();
    // The own enable flag and the LED, the start of every model's defaults.
    void SetOwnDefaults();
    // The first programmable sounder output, null when there is none.
    TZROutChannel *FirstProgrammableSounderOutput() const;

    bool FIsOppoIf = false;
    halvec::SLoopDeviceBaseSet_Type FAvailableBases;
    halvec::SLoopDeviceSubSet_Type FAvailableSubTypes;
    uint8_t FNumVerificheAvviso = 0;
    uint8_t FNumVerificheAllarme = 0;
    bool FExtPower = false;
    bool FOppoIF = false;
    halvec::ELoopDeviceSub_Type FSubtype = halvec::ELoopDeviceSub_Type::dstNONE;
    std::unique_ptr<halvec::TRealTimeStatus> FRtStatus;

private:
    // The model's base, with its output where the row's gate gives it one on that panel.
    void CreateModelBase(halvec::Epanel_Type panelType, const halvec::TVersionNumber &panelVersion);
    // Creates the base as the device's own and, when outputName is given, its output.
    void CreateBase(const QString &outputName = QString(), bool outputProgrammable = true);

    const SLoopDeviceModel *FModel;
};

// The error an operation raises on a class that does not implement it.
[[noreturn]] void RaiseAbstractError();

} // namespace zrc
