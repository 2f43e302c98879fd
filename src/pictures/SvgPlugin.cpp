// The plugin tavrin-svg: SVG pictures drawn by Qt SVG.
#include "pictures/SvgDrawing.h"

#include <QSvgRenderer>

namespace {

class QtSvgDrawing final : public SvgDrawing {
public:
    explicit QtSvgDrawing(const QByteArray& bytes) : m_renderer(bytes) {}

    bool isValid() const { return m_renderer.isValid(); }
    QRectF viewBox() const override { return m_renderer.viewBoxF(); }
    void render(QPainter& painter, const QRectF& target) override {
        m_renderer.render(&painter, target);
    }

private:
    QSvgRenderer m_renderer;
};

// Qt SVG reports a bad document only after construction, so the drawing is made first and then
// asked. An invalid one is deleted here and never reaches the caller.
SvgDrawing* openDrawing(const QByteArray& bytes) {
    auto* drawing = new QtSvgDrawing(bytes);
    if (drawing->isValid()) return drawing;
    delete drawing;
    return nullptr;
}

const SvgFunctions kFunctions{&openDrawing};

}  // namespace

// C linkage and default visibility keep the symbol's plain name findable at run time.
extern "C" __attribute__((visibility("default"))) const SvgFunctions* TAVRIN_SVG_ENTRY() {
    return &kFunctions;
}
