// Renders an SVG picture into a square PNG of a given side, for the icon sizes a desktop's
// icon theme wants beside the scalable one:
//   svg-to-png IN.svg SIDE OUT.png
// Runs at build time on the offscreen platform; the picture is drawn by the same renderer that
// shows the program's icons.
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QSvgRenderer>

#include <cstdio>

int main(int argc, char** argv) {
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    const QStringList args = app.arguments();
    bool sideOk = false;
    const int side = args.value(2).toInt(&sideOk);
    if (args.size() != 4 || !sideOk || side <= 0) {
        std::fputs("usage: svg-to-png IN.svg SIDE OUT.png\n", stderr);
        return 2;
    }
    QSvgRenderer svg(args[1]);
    if (!svg.isValid()) {
        std::fprintf(stderr, "svg-to-png: cannot read %s\n", qPrintable(args[1]));
        return 1;
    }
    QImage image(side, side, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    svg.render(&painter);
    painter.end();
    if (!image.save(args[3], "PNG")) {
        std::fprintf(stderr, "svg-to-png: cannot write %s\n", qPrintable(args[3]));
        return 1;
    }
    return 0;
}
