/*
 * Declares TZRSounderModel, the shared base that builds outputs, tones and volumes from a row and
 * applies the factory settings, and one leaf class per model. Each leaf has only a constructor,
 * which picks its row by device type and ends with SetAtDefault. No leaf overrides anything, so
 * the models behave differently only through their rows.
 */
#pragma once

// The sounder and beacon models of the family. What sets them apart (outputs, tones, volume
// levels, subtypes, base, electrical values and factory settings) is their row; the classes
// exist so the rest of the program can tell the models apart.

#include "family/devices/zr_out_mod_device.h"

#include "platform/version_number.h"

namespace zrc {

// The common construction and factory settings of the sounder and beacon models from their row.
class TZRSounderModel : public TZROutModDevice
{
public:
    // Extends TZROutModDevice::SetAtDefault with the row's base type, beacon blink mode and output
    // defaults. Every leaf constructor calls it.
    void SetAtDefault() override;

protected:
    // Protected, so callers build a concrete model and never this base directly. The row passed
    // here decides the output count before TZROutModDevice is built.
    TZRSounderModel(const SLoopDeviceModel &model, const QString &name, halvec::TNamed *owner, int32_t idxOnParent,
                    uint16_t address, halvec::Epanel_Type panelType, const halvec::TVersionNumber &panelVersion);
};

// Row dtGEX520. The panel type and version are needed because the base may decide the output count
// from them.
class TZROGEX520 : public TZRSounderModel
{
public:
    TZROGEX520(const QString &name, halvec::TNamed *owner, int32_t idxOnParent, uint16_t address,
               halvec::Epanel_Type panelType, const halvec::TVersionNumber &panelVersion);
};

class TZROGEW520 : public TZRSounderModel
{
public:
    TZROGEW520(const QString &name, halvec::TNamed *owner, int32_t idxOnParent, uint16_t address,
               halvec::Epanel_Type panelType, const halvec::TVersionNumber &panelVersion);
};

// Row dtGEW533. Its outputs, tones and volume levels all come from that row.
class TZROGEW533 : public TZRSounderModel
{
public:
    TZROGEW533(const QString &name, halvec::TNamed *owner, int32_t idxOnParent, uint16_t address,
               halvec::Epanel_Type panelType, const halvec::TVersionNumber &panelVersion);
};

class TZROVOTA5xx : public TZRSounderModel
{
public:
    TZROVOTA5xx(const QString &name, halvec::TNamed *owner, int32_t idxOnParent, uint16_t address,
                halvec::Epanel_Type panelType, const halvec::TVersionNumber &panelVersion);
};

class TZROVOTE5xx : public TZRSounderModel
{
public:
    TZROVOTE5xx(const QString &name, halvec::TNamed *owner, int32_t idxOnParent, uint16_t address,
                halvec::Epanel_Type panelType, const halvec::TVersionNumber &panelVersion);
};

// Row dtVOTI9k. Like the other VOTx models, it can gain a separate beacon output only where its
// row's kind and the panel allow it.
class TZROVOTI9k : public TZRSounderModel
{
public:
    TZROVOTI9k(const QString &name, halvec::TNamed *owner, int32_t idxOnParent, uint16_t address,
               halvec::Epanel_Type panelType, const halvec::TVersionNumber &panelVersion);
};

class TZROVOTE9k : public TZRSounderModel
{
public:
    TZROVOTE9k(const QString &name, halvec::TNamed *owner, int32_t idxOnParent, uint16_t address,
               halvec::Epanel_Type panelType, const halvec::TVersionNumber &panelVersion);
};

class TZROVOTO520 : public TZRSounderModel
{
public:
    TZROVOTO520(const QString &name, halvec::TNamed *owner, int32_t idxOnParent, uint16_t address,
                halvec::Epanel_Type panelType, const halvec::TVersionNumber &panelVersion);
};

class TZROVOTO589 : public TZRSounderModel
{
public:
    TZROVOTO589(const QString &name, halvec::TNamed *owner, int32_t idxOnParent, uint16_t address,
                halvec::Epanel_Type panelType, const halvec::TVersionNumber &panelVersion);
};

class TZROVOTO9k : public TZRSounderModel
{
public:
    TZROVOTO9k(const QString &name, halvec::TNamed *owner, int32_t idxOnParent, uint16_t address,
               halvec::Epanel_Type panelType, const halvec::TVersionNumber &panelVersion);
};

// Row dtZR351SB. The name only tells the rest of the program which model it is; everything else
// comes from the row.
class TZRO351SB : public TZRSounderModel
{
public:
    TZRO351SB(const QString &name, halvec::TNamed *owner, int32_t idxOnParent, uint16_t address,
              halvec::Epanel_Type panelType, const halvec::TVersionNumber &panelVersion);
};

class TZRO351Sx : public TZRSounderModel
{
public:
    TZRO351Sx(const QString &name, halvec::TNamed *owner, int32_t idxOnParent, uint16_t address,
              halvec::Epanel_Type panelType, const halvec::TVersionNumber &panelVersion);
};

// Row dtZR351AIB. The B and x variants differ only in their rows.
class TZRO351AIB : public TZRSounderModel
{
public:
    TZRO351AIB(const QString &name, halvec::TNamed *owner, int32_t idxOnParent, uint16_t address,
               halvec::Epanel_Type panelType, const halvec::TVersionNumber &panelVersion);
};

class TZRO351AIx : public TZRSounderModel
{
public:
    TZRO351AIx(const QString &name, halvec::TNamed *owner, int32_t idxOnParent, uint16_t address,
               halvec::Epanel_Type panelType, const halvec::TVersionNumber &panelVersion);
};

class TZRO351AVB : public TZRSounderModel
{
public:
    TZRO351AVB(const QString &name, halvec::TNamed *owner, int32_t idxOnParent, uint16_t address,
               halvec::Epanel_Type panelType, const halvec::TVersionNumber &panelVersion);
};

// Row dtZR352AVB. It is constructed and defaulted exactly like its 351 neighbours.
class TZRO352AVB : public TZRSounderModel
{
public:
    TZRO352AVB(const QString &name, halvec::TNamed *owner, int32_t idxOnParent, uint16_t address,
               halvec::Epanel_Type panelType, const halvec::TVersionNumber &panelVersion);
};

class TZRO351AVx : public TZRSounderModel
{
public:
    TZRO351AVx(const QString &name, halvec::TNamed *owner, int32_t idxOnParent, uint16_t address,
               halvec::Epanel_Type panelType, const halvec::TVersionNumber &panelVersion);
};

// Row dtZR355AVR. Its channels, tones and volumes come from that row, like every other model's.
class TZRO355AVR : public TZRSounderModel
{
public:
    TZRO355AVR(const QString &name, halvec::TNamed *owner, int32_t idxOnParent, uint16_t address,
               halvec::Epanel_Type panelType, const halvec::TVersionNumber &panelVersion);
};

} // namespace zrc
