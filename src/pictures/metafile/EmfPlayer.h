#pragma once

#include "pictures/metafile/MetafileHeader.h"

#include <QByteArrayView>
#include <QString>

#include <optional>

class MetafileCanvas;

// Enhanced metafiles (EMF): the header and the records, played onto a MetafileCanvas.
class EmfPlayer {
public:
    // True when `head` starts an enhanced metafile: record type 1 and " EMF" at offset 40.
    static bool recognises(QByteArrayView head);

    // The picture's size and device from its header. The natural size is the frame
    // (0.01 mm, both bounds inside), or, for an empty frame, the bounds (device pixels, both
    // inside) at the device's pixels per mm.
    static std::optional<MetafileHeader> readHeader(QByteArrayView file, QString& error);

    // Plays every record, in logical units, onto `canvas`. False with the reason in `error`
    // when a record does not fit in the file, its counts do not fit in it, or a limit is passed;
    // what was drawn until then stays.
    static bool play(QByteArrayView file, const MetafileHeader& header, MetafileCanvas& canvas,
                     QString& error);
};
