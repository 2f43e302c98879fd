// The desktop's opener, with a stand-in xdg-open that answers as the real one does.
#include "system/DocumentOpener.h"

#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// PATH holds only a folder with an xdg-open that notes its argument and exits with `status`
// (0: a program took the page; 3: "no method available", no browser installed).
class StandInDesktop {
public:
    explicit StandInDesktop(int status) : m_path(qgetenv("PATH")) {
        QFile script(m_dir.path() + "/xdg-open");
        EXPECT_TRUE(script.open(QIODevice::WriteOnly));
        script.write(QStringLiteral("#!/bin/sh\nprintf '%s' \"$1\" > '%1/asked'\nexit %2\n")
                         .arg(m_dir.path())
                         .arg(status)
                         .toUtf8());
        script.close();
        script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        qputenv("PATH", m_dir.path().toUtf8());
    }
    ~StandInDesktop() { qputenv("PATH", m_path); }
    QString asked() const {
        QFile f(m_dir.path() + "/asked");
        return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
    }

private:
    QTemporaryDir m_dir;
    QByteArray m_path;
};

TEST(DesktopOpener, TellsWhenTheDesktopHasNoProgramForThePage) {
    struct Case {
        int status;
        bool failed;
    };
    for (const Case& c : {Case{3, true}, Case{0, false}}) {
        StandInDesktop desktop(c.status);
        DesktopOpener opener;
        bool failed = false;
        opener.open(QStringLiteral("/opt/tavrin/help/index.html"), [&failed] { failed = true; });
        // The answer comes once the stand-in has ended: a failure soon after it was asked.
        QElapsedTimer clock;
        clock.start();
        qint64 askedAt = -1;
        while (!failed && clock.elapsed() < 5000 &&
               (askedAt < 0 || clock.elapsed() < askedAt + 500)) {
            QTest::qWait(10);
            if (askedAt < 0 && !desktop.asked().isEmpty()) askedAt = clock.elapsed();
        }
        EXPECT_EQ(desktop.asked(), QStringLiteral("/opt/tavrin/help/index.html")) << c.status;
        EXPECT_EQ(failed, c.failed) << c.status;
    }
}

}  // namespace
