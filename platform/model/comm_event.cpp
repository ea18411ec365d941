/*
 * Converts communicator events to and from XML, together with the helpers that turn a two-byte SIA
 * code into attribute text and back. Reading goes through the base, the type and code fields, the
 * target flags and then the trigger mask, which reads its own child element. Writing emits the
 * same attributes and always appends "targets" and "triggerMask" children. The constructor fixes
 * the number of target flags, and that number bounds every index read from the file.
 */
#include "platform/model/comm_event.h"

#include <algorithm>

namespace halvec {

namespace {

constexpr char16_t kControlPictures = 0x2400;

} // namespace

QString SiaCodeToXmlText(const std::array<char, 2> &code)
{
    QString text;
    for (char c : code) {
        const auto b = static_cast<uint8_t>(c);
        // Example: byte 0x05 becomes U+2405. Bytes from 0x20 upward go through the ANSI conversion
        // one at a time.
        if (b < 0x20)
            text += QChar(static_cast<char16_t>(kControlPictures + b));
        else
            text += FromAnsi(QByteArray(1, c));
    }
    return text;
}

bool SiaCodeFromXmlText(const QString &text, std::array<char, 2> &code)
{
    if (text.size() < 2)
        return false;
    for (int i = 0; i < 2; ++i) {
        const char16_t u = text.at(i).unicode();
        if (u >= kControlPictures && u < kControlPictures + 0x20) {
            // This reverses the picture mapping, so U+2405 becomes byte 0x05 again. Characters
            // after the second are ignored.
            code[static_cast<size_t>(i)] = static_cast<char>(u - kControlPictures);
        } else {
            const QByteArray b = ToAnsi(QString(text.at(i)));
            // A character for which the ANSI conversion yields nothing is stored as '?' rather
            // than left unchanged.
            code[static_cast<size_t>(i)] = b.isEmpty() ? '?' : b.at(0);
        }
    }
    return true;
}

// A negative target count is clamped to zero, which gives an event with no targets. Every flag
// starts off.
TComm_Event::TComm_Event(int numTargets, uint8_t subType, const QString &name, TNamed *owner)
    : TNamedOwned(name, owner), Targets_Mask(static_cast<size_t>(std::max(numTargets, 0)), false),
      FRawEvtSubType(subType)
{
}

void TComm_Event::FromXmlNode(pugi::xml_node source)
{
    if (!source)
        return;
    TNamedOwned::FromXmlNode(source);
    XmlReadEnumAttr(source, "type", FevtOwner, EEventOwner_Type::evoNETWORK);
    XmlReadByteAttr(source, "subtype", FRawEvtSubType);
    XmlReadEnumAttr(source, "commtype", FCommType, EPanelCommunicator_Type::pcIP);
    XmlReadByteAttr(source, "voxId", Id_Vocale);
    QString sia;
    if (XmlReadStringAttr(source, "siaCode", sia))
        SiaCodeFromXmlText(sia, SiaCode);
    XmlReadWordAttr(source, "cidCode", CidCode);
    if (const pugi::xml_node targets = source.child("targets")) {
        // The file lists only the targets that are on; any other must end up off.
        std::fill(Targets_Mask.begin(), Targets_Mask.end(), false);
        for (pugi::xml_node t = targets.child("target"); t; t = t.next_sibling("target")) {
            int32_t idx = -1;
            // Target elements without a readable idx, or with one outside
            // 0..NUM_AVAILABLE_TARGETS()-1, are skipped, so the mask never grows.
            if (XmlReadIntAttr(t, "idx", idx) && idx >= 0 && idx < NUM_AVAILABLE_TARGETS())
                Targets_Mask[static_cast<size_t>(idx)] = true;
        }
    }
    Trigger_Mask.FromXmlNode(source.child("triggerMask"));
}

void TComm_Event::ToXmlNode(pugi::xml_node dest) const
{
    if (!dest)
        return;
    TNamedOwned::ToXmlNode(dest);
    XmlWriteAttr(dest, "type", static_cast<int32_t>(FevtOwner));
    XmlWriteAttr(dest, "subtype", static_cast<int32_t>(FRawEvtSubType));
    XmlWriteAttr(dest, "commtype", static_cast<int32_t>(FCommType));
    XmlWriteAttr(dest, "voxId", static_cast<int32_t>(Id_Vocale));
    XmlWriteAttr(dest, "siaCode", SiaCodeToXmlText(SiaCode));
    XmlWriteAttr(dest, "cidCode", static_cast<int32_t>(CidCode));
    pugi::xml_node targets = dest.append_child("targets");
    // "num" records the slot count. Reading never uses it, because the size comes from the
    // constructor.
    XmlWriteAttr(targets, "num", static_cast<int32_t>(NUM_AVAILABLE_TARGETS()));
    for (int i = 0; i < NUM_AVAILABLE_TARGETS(); ++i)
        if (Targets_Mask[static_cast<size_t>(i)])
            XmlWriteAttr(targets.append_child("target"), "idx", static_cast<int32_t>(i));
    Trigger_Mask.ToXmlNode(dest.append_child("triggerMask"));
}

} // namespace halvec
