#pragma once

// The detector models of the family. Their row gives what they are and allow; each
// constructor adds the model's sensing channels and puts the device to its factory settings.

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
};

// On a ZR640 it has no base output and cannot sit on a sounder base.
class TZRD546P : public TZRDetectorDevice
{
public:
    TZRD546P(const QString &name, halvec::TNamed *owner, int32_t idxOnParent, uint16_t address,
             halvec::Epanel_Type panelType, const halvec::TVersionNumber &panelVersion);
    void SetAtDefault() override;
};

class TZRD533H : public TZRDetectorDevice
{
public:
    TZRD533H(const QString &name, halvec::TNamed *owner, int32_t idxOnParent, uint16_t address,
             halvec::Epanel_Type panelType, const halvec::TVersionNumber &panelVersion);
    void SetAtDefault() override;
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
};

class TZRD533PC : public TZRDetectorDevice
{
public:
    TZRD533PC(const QString &name, halvec::TNamed *owner, int32_t idxOnParent, uint16_t address,
              halvec::Epanel_Type panelType, const halvec::TVersionNumber &panelVersion);
    void SetAtDefault() override;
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
};

class TZRD310H : public TZRDetectorDevice
{
public:
    TZRD310H(const QString &name, halvec::TNamed *owner, int32_t idxOnParent, uint16_t address,
             halvec::Epanel_Type panelType, const halvec::TVersionNumber &panelVersion);
    void SetAtDefault() override;
};

} // namespace zrc
