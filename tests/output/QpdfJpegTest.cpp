// qpdf's JPEG pipelines through the programs' own libjpeg functions: with the library they
// decode and encode; where the library cannot be opened (an empty file of its name first on
// LD_LIBRARY_PATH) they end in qpdf's error, which names the library, and nothing crashes.
#include "support/TestFiles.h"

#include <QImage>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>

#include <gtest/gtest.h>

TEST(QpdfJpeg, ThePipelinesOpenLibjpegAndWithoutItEndInAnErrorThatNamesIt) {
    QTemporaryDir dir;
    const QString jpeg = dir.filePath(QStringLiteral("red.jpg"));
    QImage red(8, 4, QImage::Format_RGB32);
    red.fill(Qt::red);
    ASSERT_TRUE(red.save(jpeg, "JPG"));
    QTemporaryDir noLibrary;
    ASSERT_NO_FATAL_FAILURE(WriteTestFile(noLibrary.filePath(QStringLiteral("libjpeg.so.62"))));

    const char* missing = "error: libjpeg (libjpeg.so.62) cannot be loaded\n";
    const struct {
        QStringList args;
        bool library;
        const char* out;
    } cases[] = {
        {{"decode", jpeg}, true, "96 fe00\n"},  // 8 x 4 pixels of 3 bytes, the first red
        {{"encode"}, true, nullptr},            // a JPEG file: FF D8
        {{"decode", jpeg}, false, missing},
        {{"encode"}, false, missing},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.args.join(' ').toStdString() + (c.library ? "" : " without libjpeg"));
        QProcess p;
        if (!c.library) {
            QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
            env.insert(QStringLiteral("LD_LIBRARY_PATH"), noLibrary.path());
            p.setProcessEnvironment(env);
        }
        p.start(QStringLiteral(TAVRIN_QPDF_JPEG_PIPELINE), c.args);
        ASSERT_TRUE(p.waitForFinished(60000));
        ASSERT_EQ(p.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(p.exitCode(), c.library ? 0 : 1);
        const QByteArray out = p.readAllStandardOutput();
        if (c.out)
            EXPECT_EQ(out.toStdString(), c.out);
        else
            EXPECT_TRUE(out.endsWith(" ffd8\n")) << out.toStdString();
    }
}
