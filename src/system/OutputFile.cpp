#include "system/OutputFile.h"

#include "system/RegularFile.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <cstdio>
#include <utility>

OutputFile::OutputFile(QString path) : m_path(std::move(path)) {}

OutputFile::~OutputFile() { cancel(); }

bool OutputFile::open() {
    m_shortWrite = false;
    bool opened = false;
    if (isStandardOutput()) {
        std::fflush(stdout);
        m_stdout = std::make_unique<QFile>();
        opened = m_stdout->open(stdout, QIODevice::WriteOnly | QIODevice::Unbuffered);
    } else if (MayReplaceWithFile(m_path)) {
        m_file = std::make_unique<QSaveFile>(m_path);
        // Unbuffered, so that a short write (a full disk, a file size limit) is seen by the
        // write itself: a buffered file can lose part of its data in a late flush and still
        // be renamed over the target.
        opened = m_file->open(QIODevice::WriteOnly | QIODevice::Unbuffered);
    }
    if (!opened) {
        m_file.reset();
        m_stdout.reset();
        return false;
    }
    return QIODevice::open(QIODevice::WriteOnly | QIODevice::Unbuffered);
}

qint64 OutputFile::readData(char*, qint64) { return -1; }

qint64 OutputFile::writeData(const char* data, qint64 size) {
    QIODevice* target = m_stdout ? static_cast<QIODevice*>(m_stdout.get()) : m_file.get();
    if (!target || m_shortWrite) return -1;
    qint64 done = 0;
    while (done < size) {
        const qint64 n = target->write(data + done, size - done);
        if (n <= 0) break;
        done += n;
    }
    if (done != size) {
        m_shortWrite = true;
        return -1;
    }
    return size;
}

bool OutputFile::commit() {
    bool written = isOpen() && !m_shortWrite;
    QIODevice::close();
    if (m_stdout) {
        written = written && m_stdout->error() == QFileDevice::NoError && m_stdout->flush();
        m_stdout.reset();
        return written;
    }
    if (!m_file) return false;
    written = written && m_file->commit();
    if (!written) m_file->cancelWriting();
    m_file.reset();
    return written;
}

void OutputFile::cancel() {
    if (isOpen()) QIODevice::close();
    if (m_file && m_file->isOpen()) m_file->cancelWriting();
    m_file.reset();
    m_stdout.reset();
}

bool WriteWholeFile(const QString& path, QByteArrayView bytes) {
    if (!MayReplaceWithFile(path)) return false;
    QSaveFile file(path);
    // Unbuffered, so that a short write (a full disk) shows in write()'s count.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered)) return false;
    if (file.write(bytes.data(), bytes.size()) != bytes.size() || !file.commit()) {
        file.cancelWriting();
        return false;
    }
    return true;
}
