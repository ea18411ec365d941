#pragma once

// The shared step of the XML reader targets: parse the bytes as a document and hand its root
// element to a reader; a reader's refusal (EProgramError) is an answer. What was read is
// written back out, so the writers meet every value a reader let in.

#include "fuzz/fuzz_target.h"

#include "platform/program_error.h"
#include "platform/xml_utils.h"

#include <pugixml.hpp>

namespace zrc::fuzz {

template <typename TModel>
void ReadAndWriteBack(const uint8_t *data, size_t size, TModel &model)
{
    pugi::xml_document doc;
    if (!doc.load_buffer(data, size))
        return;
    try {
        model.FromXmlNode(doc.document_element());
    } catch (const halvec::EProgramError &) {
        halvec::XmlTakeRefusedAttrNotes();
        return;
    }
    halvec::XmlTakeRefusedAttrNotes();
    pugi::xml_document out;
    model.ToXmlNode(out.append_child("out"));
    halvec::XmlToText(out);
}

} // namespace zrc::fuzz
