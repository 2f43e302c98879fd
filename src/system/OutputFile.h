#pragma once

#include <QByteArrayView>
#include <QIODevice>
#include <QString>

#include <memory>

class QFile;
class QSaveFile;

// A file the program writes as a whole: a PDF, an exported picture. What is written goes to a
// temporary file beside the target, and the target is replaced only by commit(), when every
// byte was written and flushed; on any failure the old file stays as it was. The name "-" is
// the standard output, which is written through (there is nothing to replace).
//
// Writers that do not look at what a write returns (the PDF engine, the image writers) write
// into this device: it remembers any write that came short, and commit() then fails.
class OutputFile : public QIODevice {
public:
    explicit OutputFile(QString path);
    ~OutputFile() override;

    // Opens the temporary file (or the standard output) for writing. False when it cannot be
    // created.
    bool open();
    // Replaces the target with everything written. False, leaving the target untouched, when
    // any write came short or the file could not be flushed or renamed.
    bool commit();
    // Drops what was written; the target stays as it was.
    void cancel();

    QString path() const { return m_path; }
    bool isStandardOutput() const { return m_path == QLatin1String("-"); }
    bool isSequential() const override { return true; }

protected:
    qint64 readData(char* data, qint64 maxSize) override;
    qint64 writeData(const char* data, qint64 size) override;

private:
    // The device's own open(mode) is not for callers: open() above makes the temporary file.
    using QIODevice::open;

    QString m_path;
    std::unique_ptr<QSaveFile> m_file;
    std::unique_ptr<QFile> m_stdout;
    bool m_shortWrite = false;
};

// Writes `bytes` as the whole of the file at `path` (a name "-" is a file too, not the standard
// output), through a temporary file beside it: true when every byte was written and the file
// replaced; on any failure the old file stays as it was.
[[nodiscard]] bool WriteWholeFile(const QString& path, QByteArrayView bytes);
