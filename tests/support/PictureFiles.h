#pragma once

#include <QColor>
#include <QFile>
#include <QImage>
#include <QString>
#include <QTemporaryDir>

// Picture files for tests, written into a temporary folder that lives as long as the object.
class PictureFiles {
public:
    // A PNG of `width` x `height` pixels in one colour; its natural size is the pixels at
    // 96 per inch.
    QString png(const QString& name, int width, int height, QColor color = Qt::red) {
        QImage image(width, height, QImage::Format_RGB32);
        image.fill(color);
        const QString path = m_dir.filePath(name);
        image.save(path, "PNG");
        return path;
    }
    // A file that exists but holds no picture.
    QString text(const QString& name) {
        const QString path = m_dir.filePath(name);
        QFile f(path);
        f.open(QIODevice::WriteOnly);
        f.write("this is not a picture\n");
        return path;
    }
    QString missing(const QString& name) const { return m_dir.filePath(name); }
    QString path(const QString& name) const { return m_dir.filePath(name); }

private:
    QTemporaryDir m_dir;
};
