#pragma once

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QSizeF>
#include <QString>

// One print job through the CUPS scheduler: a finished PDF file handed to a queue as it is
// (application/pdf), with the queue's own default options and then the ones chosen here on top.
// Every option goes to the scheduler as a job attribute, never through a command line.
class CupsJob {
public:
    enum class Sides { QueueDefault, OneSided, TwoSidedLongEdge, TwoSidedShortEdge };

    struct Options {
        QString title = QStringLiteral("タヴリン");  // the job's name in the queue
        int copies = 1;
        // The paper in mm, portrait; empty: the queue's default paper.
        QSizeF paperMm;
        Sides sides = Sides::QueueDefault;
        bool grayscale = false;
        // Further options by their CUPS names ("print-quality", "5"), applied last.
        QList<QPair<QByteArray, QByteArray>> extra;
    };

    // `queue` is the queue's name; empty: the system's default queue.
    explicit CupsJob(const QString& queue = QString());

    // Sends `pdfPath` to the queue. True once the scheduler has taken the whole document;
    // false, with errorText(), when the queue does not exist, the scheduler cannot be reached,
    // or it refused the job or the document.
    bool send(const QString& pdfPath, const Options& options);

    QString errorText() const { return m_error; }
    // The queue the job went to, by its name (also for the default queue), once found.
    QString queueName() const { return m_queueName; }
    // The scheduler's number for the job last sent; 0 before.
    int jobId() const { return m_jobId; }

    // The media name the job gives the scheduler for a paper of `paperMm`: the PWG name of a
    // standard size within half a millimetre ("iso_a4_210x297mm"), else a custom one.
    static QByteArray mediaName(const QSizeF& paperMm);

private:
    QString m_queue;
    QString m_queueName;
    QString m_error;
    int m_jobId = 0;
};
