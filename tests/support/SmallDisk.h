#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>
#include <QTemporaryDir>

#include <sys/mount.h>
#include <sys/statvfs.h>

#include <cerrno>
#include <cstring>

// A file system of 64 KiB of its own (a tmpfs), to make a disk full for real. Mounting needs
// the right to mount (root in the test container); where it is missing, mounted() is false and
// reason() says why, for the test to skip.
class SmallDisk {
public:
    SmallDisk() {
        if (!m_dir.isValid()) {
            m_reason = QStringLiteral("no temporary folder");
            return;
        }
        const QByteArray where = QFile::encodeName(m_dir.path());
        if (::mount("tmpfs", where.constData(), "tmpfs", 0, "size=64k") != 0) {
            m_reason = QStringLiteral("cannot mount a tmpfs: ") +
                       QString::fromLocal8Bit(std::strerror(errno));
            return;
        }
        m_mounted = true;
    }
    ~SmallDisk() {
        if (m_mounted) ::umount2(QFile::encodeName(m_dir.path()).constData(), MNT_DETACH);
    }
    SmallDisk(const SmallDisk&) = delete;
    SmallDisk& operator=(const SmallDisk&) = delete;

    bool mounted() const { return m_mounted; }
    std::string reason() const { return m_reason.toStdString(); }
    QString path(const QString& name) const { return m_dir.filePath(name); }

    // Fills the disk with one file until no more than `leftBytes` are free.
    void fillLeaving(qint64 leftBytes) const {
        struct statvfs s {};
        if (::statvfs(QFile::encodeName(m_dir.path()).constData(), &s) != 0) return;
        const qint64 free = static_cast<qint64>(s.f_bavail) * static_cast<qint64>(s.f_frsize);
        if (free <= leftBytes) return;
        QFile filler(path(QStringLiteral("filler")));
        if (!filler.open(QIODevice::WriteOnly)) return;
        filler.write(QByteArray(free - leftBytes, 'x'));
    }

    // The bytes of file `name`; empty when it cannot be read.
    QByteArray contents(const QString& name) const {
        QFile f(path(name));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

private:
    QTemporaryDir m_dir;
    QString m_reason;
    bool m_mounted = false;
};
