// The generic installation's reader: its attributes and its customer.

#include "fuzz/targets/xml_support.h"

#include "platform/model/installation.h"

ZRC_FUZZ_TARGET(installation_xml)
{
    halvec::TInstallation installation(QStringLiteral("Installation"));
    zrc::fuzz::ReadAndWriteBack(data, size, installation);
}
