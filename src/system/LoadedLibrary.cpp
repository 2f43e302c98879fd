#include "system/LoadedLibrary.h"

#include <dlfcn.h>

LoadedLibrary::LoadedLibrary(const QByteArray& fileName) {
    // Every function bound at once, as the program's other libraries are, and its symbols kept
    // to itself: they stand in for no other library's.
    m_handle = dlopen(fileName.constData(), RTLD_NOW | RTLD_LOCAL);
}

void* LoadedLibrary::address(const char* name) {
    void* found = m_handle ? dlsym(m_handle, name) : nullptr;
    if (!found) m_lacksFunction = true;
    return found;
}

void* LoadedLibrary::optionalAddress(const char* name) {
    return m_handle ? dlsym(m_handle, name) : nullptr;
}
