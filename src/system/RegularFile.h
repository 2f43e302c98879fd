#pragma once

class QFile;
class QString;

// Opens `file` (the name it was given) for reading when that name is a regular file or a link
// to one. False, with nothing left open, for a folder, a FIFO, a device, a socket, or a file
// that cannot be opened. It never waits: a FIFO without a writer is refused at once, and a name
// that is swapped for a FIFO after a check is refused too, because the test is made on what was
// opened.
bool OpenRegularFile(QFile& file);

// True when a file written anew under `path` (a temporary file renamed over it) would replace a
// regular file, or create one where nothing is. False when `path`, or what a link there points
// to, is a folder, a FIFO, a device or a socket: such a thing is never replaced by a file (a
// link to a device must not turn the device into a file). A link to a regular file is fine;
// the file it points to is replaced.
bool MayReplaceWithFile(const QString& path);
