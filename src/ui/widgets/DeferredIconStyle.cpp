/*
 * Puts off the loading of a style's standard icons: standardIcon() hands out a QIcon at once,
 * whose engine only notes the request. The first call that needs the real icon, isNull() and
 * iconName() included, makes icon() ask the base style, and the answer is kept for later calls.
 */
#include "ui/widgets/DeferredIconStyle.h"

#include <QIconEngine>
#include <QPainter>
#include <QPointer>
#include <QStyleOption>

#include <memory>
#include <optional>

namespace {

// Stands for the style's icon `which` and asks the style for it the first time it is needed.
class DeferredIconEngine : public QIconEngine {
public:
    DeferredIconEngine(const QProxyStyle& style, QStyle::StandardPixmap which,
                       const QStyleOption* option, const QWidget* widget)
        : m_style(&style), m_which(which), m_widget(const_cast<QWidget*>(widget)) {
        // Copied, because the caller's option need not outlive the call.
        if (option) m_option = *option;
    }

    void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode,
               QIcon::State state) override {
        icon().paint(painter, rect, Qt::AlignCenter, mode, state);
    }
    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override {
        return icon().pixmap(size, mode, state);
    }
    QPixmap scaledPixmap(const QSize& size, QIcon::Mode mode, QIcon::State state,
                         qreal scale) override {
        return icon().pixmap(size, scale, mode, state);
    }
    QSize actualSize(const QSize& size, QIcon::Mode mode, QIcon::State state) override {
        return icon().actualSize(size, mode, state);
    }
    QList<QSize> availableSizes(QIcon::Mode mode, QIcon::State state) override {
        return icon().availableSizes(mode, state);
    }
    QString iconName() override { return icon().name(); }
    bool isNull() override { return icon().isNull(); }
    QString key() const override { return QStringLiteral("DeferredIconEngine"); }
    // A copy made before the icon is fetched will fetch it on its own; a later copy carries the
    // fetched icon along.
    QIconEngine* clone() const override { return new DeferredIconEngine(*this); }

private:
    DeferredIconEngine(const DeferredIconEngine&) = default;

    const QIcon& icon() {
        if (!m_icon) {
            // Asks the base style and not the proxy, whose own standardIcon() would return another
            // deferred icon. If the style is gone by now, an empty icon is kept instead.
            const QStyle* base = m_style ? m_style->baseStyle() : nullptr;
            m_icon =
                base ? base->standardIcon(m_which, m_option ? &*m_option : nullptr, m_widget.data())
                     : QIcon();
        }
        return *m_icon;
    }

    // Guarded pointers, because the icon can outlive the style and the widget; they turn null when
    // those are destroyed.
    QPointer<const QProxyStyle> m_style;
    QStyle::StandardPixmap m_which;
    std::optional<QStyleOption> m_option;
    QPointer<QWidget> m_widget;
    std::optional<QIcon> m_icon;
};

}  // namespace

QIcon DeferredIconStyle::standardIcon(StandardPixmap icon, const QStyleOption* option,
                                      const QWidget* widget) const {
    // The QIcon takes ownership of the engine.
    return QIcon(new DeferredIconEngine(*this, icon, option, widget));
}
