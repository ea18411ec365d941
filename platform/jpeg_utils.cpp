/*
 * Decodes into a local image first, so *picture changes only when decoding succeeds.
 */
#include "platform/jpeg_utils.h"

#include "platform/program_error.h"

#include <QImage>

namespace halvec {

void LoadJpegBytes(const QByteArray &bytes, QImage *picture)
{
    if (!picture)
        throw EProgramError(QStringLiteral("Unassigned picture reference"));
    QImage decoded;
    if (!decoded.loadFromData(bytes, "JPG"))
        throw EProgramError(QStringLiteral("The picture is not a readable JPEG image"));
    *picture = std::move(decoded);
}

} // namespace halvec
