#pragma once

#include <QIcon>
#include <QString>

// An icon drawn from the SVG file `path`, read when the icon is first drawn at a size (and
// kept at that size), not when it is made: it looks as QIcon(path) does, mode for mode, but
// a window full of them costs nothing until it is painted, and each file is read once.
QIcon SvgFileIcon(const QString& path);
