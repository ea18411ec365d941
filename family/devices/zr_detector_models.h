#pragma once

// The detector models of the family. Each constructor builds the channels with what the
// model allows on them, the base and the remote indicator, then puts the device to its
// factory settings.

#include "family/devices/zr_detector_device.h"

namespace zrc {

class TZRD533PH : public TZRDetectorDevice
{
public:
    TZRD533PH(const QString &name, halvec::TNamed *owner, int32_t idxOnParent, uint16_t address,
              halvec::Epanel_Type panelType, const halvec::TVersionNumber &panelVersion);
    void SetAtDefault() override;
    // Both channels can never be off at once, and the partner's enhanced algorithm needs the
    // heat channel working.
    halvec::EInputAlgorithmSet_Type GetChannelAvailableAlgorithms(halvec::EInputChannel_Type chanType,
                                                                 bool day) const override;
    const char *ClassName() const override { return "TZRD533PH"; }
};

// On a ZR640 it has no base output and cannot sit on a sounder base.
class TZRD546P : public TZRDetectorDevice
{
public:
    TZRD546P(const QString &name, halvec::TNamed *owner, int32_t idxOnParent, uint16_t address,
             halvec::Epanel_Type panelType, const halvec::TVersionNumber &panelVersion);
    void SetAtDefault() override;
    const char *ClassName() const override { return "TZRD546P"; }
};

class TZRD533H : public TZRDetectorDevice
{
public:
    TZRD533H(const QString &name, halvec::TNamed *owner, int32_t idxOnParent, uint16_t address,
             halvec::Epanel_Type panelType, const halvec::TVersionNumber &panelVersion);
    void SetAtDefault() override;
    const char *ClassName() const override { return "TZRD533H"; }
};

class TZRD533CH : public TZRDetectorDevice
{
public:
    TZRD533CH(const QString &name, halvec::TNamed *owner, int32_t idxOnParent, uint16_t address,
              halvec::Epanel_Type panelType, const halvec::TVersionNumber &panelVersion);
    void SetAtDefault() override;
    // Both channels can never be off at once, and the partner's enhanced algorithm needs the
    // heat channel working.
    halvec::EInputAlgorithmSet_Type GetChannelAvailableAlgorithms(halvec::EInputChannel_Type chanType,
                                                                 bool day) const override;
    const char *ClassName() const override { return "TZRD533CH"; }
};

class TZRD533PC : public TZRDetectorDevice
{
public:
    TZRD533PC(const QString &name, halvec::TNamed *owner, int32_t idxOnParent, uint16_t address,
              halvec::Epanel_Type panelType, const halvec::TVersionNumber &panelVersion);
    void SetAtDefault() override;
    const char *ClassName() const override { return "TZRD533PC"; }
};

class TZRD310PH : public TZRDetectorDevice
{
public:
    TZRD310PH(const QString &name, halvec::TNamed *owner, int32_t idxOnParent, uint16_t address,
              halvec::Epanel_Type panelType, const halvec::TVersionNumber &panelVersion);
    void SetAtDefault() override;
    // Both channels can never be off at once, and the partner's enhanced algorithm needs the
    // heat channel working.
    halvec::EInputAlgorithmSet_Type GetChannelAvailableAlgorithms(halvec::EInputChannel_Type chanType,
                                                                 bool day) const override;
    const char *ClassName() const override { return "TZRD310PH"; }
};

class TZRD310H : public TZRDetectorDevice
{
public:
    TZRD310H(const QString &name, halvec::TNamed *owner, int32_t idxOnParent, uint16_t address,
             halvec::Epanel_Type panelType, const halvec::TVersionNumber &panelVersion);
    void SetAtDefault() override;
    const char *ClassName() const override { return "TZRD310H"; }
};

} // namespace zrc
