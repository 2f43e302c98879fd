#include "system/LoadedLibrary.h"

#include <dlfcn.h>

LoadedLibrary::LoadedLibrary(const QByteArray& fileName) : m_fileName(fileName) {
    // Every function at once (as the program's other libraries are bound), and kept to itself:
    // the library's symbols do not stand in for any other library's.
    m_handle = dlopen(m_fileName.constData(), RTLD_NOW | RTLD_LOCAL);
    if (!m_handle) {
        const char* why = dlerror();
        m_openError = why ? QString::fromLocal8Bit(why) : QString::fromUtf8(m_fileName);
    }
}

void* LoadedLibrary::address(const char* name) {
    if (!m_handle) return nullptr;
    dlerror();
    void* found = dlsym(m_handle, name);
    if (!found) m_missing.append(QByteArray(name));
    return found;
}

QString LoadedLibrary::problem() const {
    if (!m_handle) return m_openError;
    if (m_missing.isEmpty()) return QString();
    return QString::fromUtf8(m_fileName) + QStringLiteral(" has no ") +
           QString::fromUtf8(m_missing.join(", "));
}
