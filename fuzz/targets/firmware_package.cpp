// The enciphered firmware package file.

#include "fuzz/fuzz_target.h"

#include "family/files/firmware_package.h"
#include "platform/program_error.h"

ZRC_FUZZ_TARGET(firmware_package)
{
    zrc::TFWPackage package;
    try {
        package.LoadPackData(zrc::fuzz::Bytes(data, size), QByteArray(32, '0'));
    } catch (const halvec::EProgramError &) {
        // a damaged package refused with its reason
    }
}
