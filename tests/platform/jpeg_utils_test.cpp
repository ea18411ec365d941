/*
 * Checks that LoadJpegBytes decodes JPEG bytes into the picture it is given, and raises
 * EProgramError for a null picture or for bytes that are not a whole JPEG.
 */
#include "platform/jpeg_utils.h"
#include "platform/program_error.h"

#include <QBuffer>
#include <QtGui/QImage>

#include <gtest/gtest.h>

using namespace halvec;

TEST(JpegBytes, DecodesAJpegAndRefusesOtherBytes)
{
    QImage source(32, 16, QImage::Format_RGB32);
    source.fill(Qt::red);
    QByteArray jpeg;
    QBuffer buffer(&jpeg);
    ASSERT_TRUE(buffer.open(QIODevice::WriteOnly));
    // Encodes a solid red image in memory, so the decoder gets real JPEG bytes without touching a
    // file.
    ASSERT_TRUE(source.save(&buffer, "JPG"));

    QImage picture;
    LoadJpegBytes(jpeg, &picture);
    EXPECT_EQ(picture.size(), QSize(32, 16));
    // JPEG is lossy, so the red channel is only checked to be above 200 rather than exactly 255.
    EXPECT_GT(qRed(picture.pixel(5, 5)), 200);

    try {
        LoadJpegBytes(jpeg, nullptr);
        FAIL() << "no picture given";
    } catch (const EProgramError &e) {
        EXPECT_EQ(e.message(), QStringLiteral("Unassigned picture reference"));
    }
    // A truncated or foreign file leaves the picture as it was.
    EXPECT_THROW(LoadJpegBytes(QByteArray("not a picture"), &picture), EProgramError);
    EXPECT_THROW(LoadJpegBytes(jpeg.left(20), &picture), EProgramError);
    EXPECT_EQ(picture.size(), QSize(32, 16));
}
