// An installation file in its compressed form, read as opening it does: inflated within the
// document limits, parsed, and built into an installation of the family. A file whose text or
// parsing would go beyond the memory budget is refused while it is being inflated.

#include "fuzz/fuzz_target.h"

#include "family/stuff_factory.h"
#include "family/zr_installation.h"

#include "platform/document_budget.h"
#include "platform/program_error.h"
#include "platform/xml_utils.h"

#include <pugixml.hpp>

ZRC_FUZZ_TARGET(installation_file)
{
    QByteArray text;
    if (halvec::InflateDocument(zrc::fuzz::Bytes(data, size), halvec::kMaxDocumentSize,
                                halvec::kDocumentMemoryBudget, text) != halvec::TInflateOutcome::Done)
        return;
    zrc::fuzz::Check(halvec::XmlParseMemoryBound(text) <= halvec::kDocumentMemoryBudget,
                     "an inflated document within the budget");
    pugi::xml_document doc;
    if (!doc.load_buffer(text.constData(), static_cast<size_t>(text.size())))
        return;
    try {
        const std::unique_ptr<zrc::TZRInstallation> installation =
            zrc::TZRStuffFactory::CreateInstallationFromXml(doc.document_element());
        pugi::xml_document out;
        installation->ToXmlNode(out.append_child("installation"));
    } catch (const halvec::EProgramError &) {
        // a document that is no installation of the family, refused with its reason
    }
    halvec::XmlTakeRefusedAttrNotes();
}
