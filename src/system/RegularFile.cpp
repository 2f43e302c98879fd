/*
 * Both checks judge a name by its file type, links followed: one on the descriptor it opened, the
 * other on the name alone.
 */
#include "system/RegularFile.h"

#include <QFile>
#include <QString>

#include <cerrno>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

bool OpenRegularFile(QFile& file) {
    if (file.isOpen()) file.close();
    const QByteArray name = QFile::encodeName(file.fileName());
    if (name.isEmpty()) return false;
    // Non-blocking, so that opening a FIFO returns at once; it is then refused by its type.
    const int fd = ::open(name.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) return false;
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return false;
    }
    // Only the open had to be non-blocking; later reads through `file` block as usual.
    const int flags = ::fcntl(fd, F_GETFL);
    if (flags >= 0) ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
    // On success `file` owns fd and closes it; on failure it is still ours to close.
    if (!file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        return false;
    }
    return true;
}

bool MayReplaceWithFile(const QString& path) {
    const QByteArray name = QFile::encodeName(path);
    if (name.isEmpty()) return false;
    struct stat st {};
    // A dangling link also gives ENOENT and passes; other errors, such as EACCES, refuse.
    if (::stat(name.constData(), &st) != 0) return errno == ENOENT;  // nothing there (yet)
    return S_ISREG(st.st_mode);
}
