/*
 * Draws icons from SVG files on demand. QIcon asks the engine for a pixmap through paint(),
 * pixmap() or scaledPixmap(), and all three end in the last. That one renders the file once for a
 * given pixel size, keeps the normal picture, and derives other modes and the pixel ratio on a
 * copy.
 */
#include "ui/widgets/SvgFileIcon.h"

#include <QApplication>
#include <QHash>
#include <QIconEngine>
#include <QPainter>
#include <QPixmap>
#include <QStyle>
#include <QStyleOption>
#include <QSvgRenderer>

#include <memory>

namespace {

class SvgFileIconEngine : public QIconEngine {
public:
    explicit SvgFileIconEngine(QString path) : m_path(std::move(path)) {}

    void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode,
               QIcon::State state) override {
        // On a screen of ratio 2 a 16x16 rectangle gets a 32x32 pixmap, which stays sharp when
        // drawn into it.
        const qreal scale = painter->device() ? painter->device()->devicePixelRatio() : 1.0;
        painter->drawPixmap(rect, scaledPixmap(rect.size() * scale, mode, state, scale));
    }
    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override {
        return scaledPixmap(size, mode, state, 1.0);
    }
    // `pixels`: the size in device pixels, `scale` of them to a point.
    QPixmap scaledPixmap(const QSize& pixels, QIcon::Mode mode, QIcon::State,
                         qreal scale) override {
        if (pixels.isEmpty()) return QPixmap();
        // Width in the upper half, height in the lower, so 32x16 and 16x32 are different entries.
        // Mode and scale are not part of the key, so they must not affect what is stored.
        const quint64 key = (quint64(pixels.width()) << 32) | quint64(pixels.height());
        auto found = m_drawn.constFind(key);
        if (found == m_drawn.constEnd()) {
            QPixmap drawn(pixels);
            drawn.fill(Qt::transparent);
            if (!m_renderer) m_renderer = std::make_unique<QSvgRenderer>(m_path);
            // A file that cannot be read or parsed leaves the pixmap transparent, and that is kept
            // like any other picture.
            if (m_renderer->isValid()) {
                QPainter p(&drawn);
                m_renderer->render(&p);
            }
            found = m_drawn.insert(key, drawn);
        }
        QPixmap result = *found;
        // As the style shows a disabled or active icon, from the normal one.
        if (mode != QIcon::Normal) {
            QStyleOption option(0);
            option.palette = QGuiApplication::palette();
            result = QApplication::style()->generatedIconPixmap(mode, result, &option);
        }
        // Set on the copy; the stored pixmap keeps its ratio of 1 and serves other scales of the
        // same pixel size.
        result.setDevicePixelRatio(scale);
        return result;
    }
    QSize actualSize(const QSize& size, QIcon::Mode, QIcon::State) override { return size; }
    QString key() const override { return QStringLiteral("SvgFileIconEngine"); }
    // The copy takes the path alone and reads and draws for itself when first used.
    QIconEngine* clone() const override { return new SvgFileIconEngine(m_path); }
    // Goes by the path without touching the file, so an icon for a missing file is not null but
    // draws nothing.
    bool isNull() override { return m_path.isEmpty(); }

private:
    QString m_path;
    std::unique_ptr<QSvgRenderer> m_renderer;
    QHash<quint64, QPixmap> m_drawn;
};

}  // namespace

QIcon SvgFileIcon(const QString& path) { return QIcon(new SvgFileIconEngine(path)); }
