#pragma once

// A file a test lays out before it runs the program on it.
#include <QByteArray>
#include <QFile>
#include <QString>

#include <gtest/gtest.h>

// Writes `bytes` to the file at `path`, replacing what it held (an empty file by default); a
// file that cannot be opened fails the test. Within a test body, wrap it in
// ASSERT_NO_FATAL_FAILURE to stop there.
inline void WriteTestFile(const QString& path, const QByteArray& bytes = QByteArray()) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly)) << path.toStdString();
    f.write(bytes);
}
