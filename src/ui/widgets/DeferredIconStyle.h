#pragma once

#include <QProxyStyle>

// The application's own style, with one difference: a standard icon (the menu bar's overflow
// arrow, a file dialog's folder) is made from its files when it is first drawn or measured,
// not when a widget asks for it. Making one reads an image, and the first image read loads
// every image format Qt has; the menu bar asks for its arrow when it is made, though it shows
// it only when the menus do not fit. The icons are the style's own, pixel for pixel.
class DeferredIconStyle : public QProxyStyle {
public:
    DeferredIconStyle() = default;

    QIcon standardIcon(StandardPixmap icon, const QStyleOption* option = nullptr,
                       const QWidget* widget = nullptr) const override;
};
