#pragma once

#include <QFile>
#include <QString>

#include <sys/stat.h>

#include <fcntl.h>
#include <unistd.h>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

// A FIFO that nobody writes to, for showing that a reader does not wait on it.
class Fifo {
public:
    explicit Fifo(QString path) : m_path(std::move(path)) {
        m_made = ::mkfifo(QFile::encodeName(m_path).constData(), 0600) == 0;
    }
    bool made() const { return m_made; }
    QString path() const { return m_path; }

    // Calls `f`. True when `f` opened the FIFO for reading and sat waiting on it: after a
    // second the FIFO is given a writer that leaves at once, so that `f` can go on.
    template <class F>
    bool blocksOn(F&& f) const {
        std::mutex mutex;
        std::condition_variable done;
        bool finished = false;
        bool blocked = false;
        std::thread watch([&] {
            std::unique_lock lock(mutex);
            if (done.wait_for(lock, std::chrono::seconds(1), [&] { return finished; })) return;
            // Still busy: a non-blocking writer gets in only when a reader holds the FIFO.
            while (!finished) {
                const int fd = ::open(QFile::encodeName(m_path).constData(), O_WRONLY | O_NONBLOCK);
                if (fd >= 0) {
                    blocked = true;
                    ::close(fd);
                }
                done.wait_for(lock, std::chrono::milliseconds(50), [&] { return finished; });
            }
        });
        f();
        {
            std::lock_guard lock(mutex);
            finished = true;
        }
        done.notify_all();
        watch.join();
        return blocked;
    }

private:
    QString m_path;
    bool m_made = false;
};
