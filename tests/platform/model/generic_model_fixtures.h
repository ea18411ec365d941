#pragma once

// Small builders shared by the tests of the generic loops and panel.

#include "platform/model/halvec_panel.h"
#include "platform/model/logic_loop.h"
#include "platform/model/loop_device.h"
#include "platform/model/xml_children.h"
#include "platform/xml_utils.h"

#include "model_xml_test_util.h"

#include <gtest/gtest.h>

#include <memory>
#include <sstream>
#include <string>

namespace halvec::testing {

using halvec::test::XmlText;

inline std::string WriteXml(const IXmlTaggable &object, const char *root)
{
    return halvec::test::XmlOf(object, root);
}

inline pugi::xml_node ParseXml(pugi::xml_document &doc, const std::string &text)
{
    return halvec::test::Parse(doc, text);
}

// A loop device that reports its own destruction, to prove that replaced devices are freed.
class TTrackedDevice : public TLoopDevice
{
public:
    TTrackedDevice(const QString &name, uint16_t address, int *freed = nullptr, uint8_t nIn = 0, uint8_t nOut = 0)
        : TLoopDevice(name, nullptr, address - 1, 1, 7, 1, nIn, nOut), FFreed(freed)
    {
        FaddressOnLoop = address;
    }
    ~TTrackedDevice() override
    {
        if (FFreed)
            ++*FFreed;
    }

private:
    int *FFreed;
};

inline std::unique_ptr<TLoopDevice> MakeDevice(const QString &name, uint16_t address, int *freed = nullptr)
{
    return std::make_unique<TTrackedDevice>(name, address, freed);
}

// A logic loop that creates its devices from the file the way the family's loops do: one
// generic device per "device" child with an "onPhisicalLoop", placed at its stored address.
class TLoadingLoop : public TLogicLoop
{
public:
    using TLogicLoop::TLogicLoop;

    void FromXmlNode(pugi::xml_node source) override
    {
        TLogicLoop::FromXmlNode(source);
        for (pugi::xml_node child : XmlChildElements(XmlChild(source, "devices"))) {
            int32_t run = 0;
            if (!XmlReadIntAttr(child, "onPhisicalLoop", run))
                continue;
            auto dev = std::make_unique<TLoopDevice>(QString(), this, 0, 1, 7, 1, 0, 0);
            dev->FromXmlNode(child);
            AddRawDevice(std::move(dev), run);
        }
    }

    // Puts a device in a slot without listing it on any run.
    void PutUnlisted(std::unique_ptr<TLoopDevice> dev, int slot) { FDevices[slot] = std::move(dev); }
};

} // namespace halvec::testing
