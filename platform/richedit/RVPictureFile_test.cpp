/*
 * Writes small picture files into a temporary folder and loads them back, to check that the kind
 * is taken from the bytes and that undecodable files give a reason. The last test goes the other
 * way: it saves a JPEG and reads the facts of its encoding from the file's bytes.
 */
#include "platform/richedit/RVPictureFile.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>

#include "platform/richedit/RVTestDocs.h"

namespace {

// Encodes in memory through Qt's own writer, so the expected bytes are known exactly and can be
// compared with what load() keeps.
QByteArray encoded(const char* format) {
    QImage image(12, 8, QImage::Format_RGB32);
    image.fill(qRgb(10, 120, 200));
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format);
    return bytes;
}

class PictureFileTest : public ::testing::Test {
  protected:
    // The file is closed, and so flushed, when f goes out of scope; a caller can open the returned
    // path at once.
    QString write(const QString& name, const QByteArray& bytes) {
        QString path = dir.filePath(name);
        QFile f(path);
        f.open(QIODevice::WriteOnly);
        f.write(bytes);
        return path;
    }
    QTemporaryDir dir;
};

TEST_F(PictureFileTest, ThePicturesBytesDecideItsKindAndAreKept) {
    struct Case {
        const char* name;
        QByteArray bytes;
        QByteArray format;
    };
    const Case cases[] = {
        {"a.jpg", RVTestDocs::jpegBytes(12, 8), "jpg"},
        {"a.bmp", encoded("BMP"), "bmp"},
        {"a.ico", encoded("ICO"), "ico"},
        {"png-named.jpg", encoded("PNG"), "png"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QString error;
        std::optional<RVPicture> pic = RVPictureFile::load(write(c.name, c.bytes), &error);
        ASSERT_TRUE(pic) << error.toStdString();
        EXPECT_EQ(pic->format, c.format);
        EXPECT_EQ(pic->data, c.bytes);
        EXPECT_EQ(pic->width, 12);
        EXPECT_EQ(pic->height, 8);
    }
}

TEST_F(PictureFileTest, WhatCannotBeDecodedIsRefusedWithAReason) {
    // A placeable metafile header: Qt has no reader for WMF or EMF.
    const QByteArray wmf = QByteArray::fromHex("d7cdc69a0000000000000010001000000000") + QByteArray(64, '\0');
    QByteArray damaged = RVTestDocs::jpegBytes(40, 40);
    // Twenty bytes keep the JPEG signature but no image data, so the kind may be recognised while
    // the decoding still fails.
    damaged.truncate(20);
    for (const QString& path : {write("text.jpg", "not a picture at all"), write("a.wmf", wmf),
                                write("cut.jpg", damaged), dir.filePath("missing.jpg")}) {
        SCOPED_TRACE(path.toStdString());
        QString error;
        EXPECT_FALSE(RVPictureFile::load(path, &error));
        EXPECT_FALSE(error.isEmpty());
    }
}

TEST_F(PictureFileTest, JpegsAreWrittenInColourBaselineAtTheGivenQuality) {
    QImage image(30, 20, QImage::Format_ARGB32);
    // Half transparent on purpose: the file must still come out with three colour components and
    // no alpha.
    image.fill(QColor(200, 30, 40, 128));
    const QString path = dir.filePath("001.jpg");
    ASSERT_TRUE(RVPictureFile::saveJpeg(image, path, 90));
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    RVTestDocs::JpegFacts facts = RVTestDocs::jpegFacts(f.readAll());
    EXPECT_EQ(facts.firstQuant, 3);  // quality 90; Qt's default 75 gives 8
    EXPECT_TRUE(facts.baseline);
    EXPECT_EQ(facts.components, 3);
    // A null image is refused before a writer is created.
    EXPECT_FALSE(RVPictureFile::saveJpeg(QImage(), dir.filePath("none.jpg"), 90));
}

}  // namespace
