#pragma once

#include <QRectF>
#include <QSizeF>

// What a metafile's header says about the whole picture.
struct MetafileHeader {
    QSizeF naturalSize;  // mm
    QRectF frame;        // the part of the picture's device that is the picture, device pixels
    QSizeF pixelsPerMm;  // of the picture's device (EMF)
    QRectF window;       // the logical window the picture starts with (WMF)
    int mapMode = 8;     // the mapping mode it starts with (WMF)
    int objects = 0;     // slots of the object table
    qsizetype firstRecord = 0;
};
