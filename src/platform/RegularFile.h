#pragma once

class QFile;

// Opens `file` (the name it was given) for reading when that name is a regular file or a link
// to one. False, with nothing left open, for a folder, a FIFO, a device, a socket, or a file
// that cannot be opened. It never waits: a FIFO without a writer is refused at once, and a name
// that is swapped for a FIFO after a check is refused too, because the test is made on what was
// opened.
bool OpenRegularFile(QFile& file);
