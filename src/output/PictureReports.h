#pragma once

#include <QSet>
#include <QString>

// The picture files the user has already been told cannot be loaded. A file is reported the
// first time a drawing cannot load it and never again while this memory lives: the run keeps
// one for the preview and the editor (AppState), a print or an export one of its own, so that
// a card whose picture is gone costs one message per file, not one per redraw or per cell.
class PictureReports {
public:
    // True the first time `file` is offered; it is remembered from then on.
    bool firstReport(const QString& file) {
        const qsizetype before = m_reported.size();
        m_reported.insert(file);
        return m_reported.size() != before;
    }
    // True when `file` has been reported.
    bool reported(const QString& file) const { return m_reported.contains(file); }

private:
    QSet<QString> m_reported;
};
