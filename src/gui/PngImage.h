#pragma once

#include <QImage>
#include <QString>

// A PNG file (or resource) read with Qt's image reader, its format given and never guessed; a null
// image when it is missing or broken.
// WORKAROUND: a reader left to detect the format (QIcon::addFile, QPixmap(path), and Fusion's own
// group-box frame) loads every image-format plug-in installed (WebP, TIFF, JPEG, MNG and their
// libraries) to ask each about the file before it takes its built-in PNG reader: about 8 ms and
// 1.3 MB at the first picture of a run.
QImage readPng(const QString& path);
