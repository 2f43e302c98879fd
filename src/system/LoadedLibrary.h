#pragma once

#include <QByteArray>

#include <memory>
#include <mutex>

// A shared library the program opens only when a feature first needs it (Ghostscript for the
// print-shop PDF, libcups for printing, libzip for workbooks), so that a run that never uses the
// feature does not pay for loading it and everything it brings. The library is opened with
// dlopen by its file name as the dynamic loader finds it ("libgs.so.10") and stays loaded until
// the program ends (these libraries keep state of their own once used).
class LoadedLibrary {
public:
    explicit LoadedLibrary(const QByteArray& fileName);
    LoadedLibrary(const LoadedLibrary&) = delete;
    LoadedLibrary& operator=(const LoadedLibrary&) = delete;

    // Sets `function` to the library's function `name`, or to null when the library was not
    // opened or has no such function (complete() is then false).
    template <typename Function>
    void find(Function*& function, const char* name) {
        function = reinterpret_cast<Function*>(address(name));
    }
    // Sets `function` to the library's function `name` where it has one, null otherwise; a
    // function the library may lack, which leaves complete() as it was.
    template <typename Function>
    void findOptional(Function*& function, const char* name) {
        function = reinterpret_cast<Function*>(optionalAddress(name));
    }

    // True when the library was opened and every function asked for was found.
    bool complete() const { return m_handle && !m_lacksFunction; }

private:
    void* address(const char* name);
    void* optionalAddress(const char* name);

    void* m_handle = nullptr;
    bool m_lacksFunction = false;
};

// The typed function table of one library, filled the first time it is asked for. `Table` is a
// struct of function pointers with `static void find(LoadedLibrary&, Table&)`, which finds each
// of them. Safe to use from any thread.
template <typename Table>
class LibraryFunctions {
public:
    explicit LibraryFunctions(const char* fileName) : m_fileName(fileName) {}

    // The table, or null when the library cannot be opened or lacks one of the functions.
    const Table* get() {
        const std::lock_guard<std::mutex> lock(m_mutex);
        if (!m_library) {
            m_library = std::make_unique<LoadedLibrary>(m_fileName);
            Table::find(*m_library, m_table);
        }
        return m_library->complete() ? &m_table : nullptr;
    }
    // The file the library is opened from, for the user's message.
    const QByteArray& fileName() const { return m_fileName; }

private:
    std::mutex m_mutex;
    const QByteArray m_fileName;
    std::unique_ptr<LoadedLibrary> m_library;
    Table m_table{};
};
