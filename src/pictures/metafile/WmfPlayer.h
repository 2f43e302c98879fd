#pragma once

#include "pictures/metafile/MetafileHeader.h"

#include <QByteArrayView>
#include <QString>

#include <optional>

class MetafileCanvas;

// Windows metafiles (WMF), with or without the placeable header: the header and the records,
// played onto a MetafileCanvas.
class WmfPlayer {
public:
    // True when `head` starts a placeable metafile or a plain metafile header.
    static bool recognises(QByteArrayView head);

    // The picture's size from its header: a placeable metafile's bounding box at its units per
    // inch; without that header, the first window extent at the mapping mode then in force (the
    // metric modes give real units, the others 96 per inch), keeping the window's proportions.
    static std::optional<MetafileHeader> readHeader(QByteArrayView file, QString& error);

    // Plays every record onto `canvas`; false with the reason in `error` as EmfPlayer::play.
    static bool play(QByteArrayView file, const MetafileHeader& header, MetafileCanvas& canvas,
                     QString& error);
};
