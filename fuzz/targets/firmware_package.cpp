// The firmware package file. The input is the package as it is before enciphering, so the
// fuzzer works on its structure rather than on cipher blocks; it is enciphered with the key
// it is then read with.

#include "fuzz/fuzz_target.h"

#include "family/files/firmware_package.h"
#include "platform/link/aes128.h"
#include "platform/program_error.h"

ZRC_FUZZ_TARGET(firmware_package)
{
    static const QByteArray key = QByteArrayLiteral("2B7E151628AED2A6ABF7158809CF4F3C");
    zrc::TFWPackage package;
    try {
        package.LoadPackData(halvec::AesEncryptString(zrc::fuzz::Bytes(data, size), QString::fromLatin1(key)), key);
    } catch (const halvec::EProgramError &) {
        // a damaged package refused with its reason
    }
}
