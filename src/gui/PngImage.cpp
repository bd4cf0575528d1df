/*
 * Reads a file as PNG only, so the reader never tries other formats.
 */
#include "gui/PngImage.h"

#include <QImageReader>

QImage ReadPng(const QString& path) {
    QImageReader reader(path, "png");
    reader.setAutoDetectImageFormat(false);
    return reader.read();
}
