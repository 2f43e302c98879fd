// The floor of the program's start: a bare Qt widget program that opens one empty window and,
// once it has been painted, writes "first paint" and a line break to standard output and ends,
// as the program does under TAVRIN_FIRST_PAINT_EXIT. Not a benchmark: startup_bench runs it.
#include <QApplication>
#include <QTimer>
#include <QWidget>

#include <cstdio>

namespace {

class Window : public QWidget {
protected:
    void paintEvent(QPaintEvent*) override {
        if (m_seen) return;
        m_seen = true;
        QTimer::singleShot(0, [] {
            std::fputs("first paint\n", stdout);
            std::fflush(stdout);
            QCoreApplication::exit(0);
        });
    }

private:
    bool m_seen = false;
};

}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    Window window;
    window.resize(640, 480);
    window.show();
    return app.exec();
}
