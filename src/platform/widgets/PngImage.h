#pragma once

#include <QImage>
#include <QString>

// A PNG file (or resource) read with libpng itself; a null image when it is missing or broken.
// WORKAROUND: QImageReader reads the description of every image-format plug-in installed before it
// reads even a PNG with its format given, which cost the first picture of a run ~1.5 ms.
QImage ReadPng(const QString& path);
