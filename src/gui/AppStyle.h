#pragma once

#include <QProxyStyle>

// The application's style: the desktop's own, with one workaround and one addition.
//
// WORKAROUND: Fusion draws a group box's frame from a PNG among Qt's resources, loaded with format
// detection, and Qt's image reader then loads every image-format plug-in installed (WebP, TIFF,
// JPEG, MNG and their libraries) to ask each whether it reads PNG, before it takes its own PNG
// reader. At the first paint of a window with a group box that cost about 8 ms and 1.3 MB. Here
// the frame is drawn from the same picture read once with its format given (platform/PngImage), in
// the same place Fusion draws it; any other base style draws its own frames.
//
// Fusion draws no focus frame on a tool button, only the raised look a hover gives too: a tool
// button with the focus gets the style's focus frame around it, so the keyboard user sees where Tab
// went.
class AppStyle : public QProxyStyle {
public:
    AppStyle();
    void drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                       const QWidget* widget = nullptr) const override;
    void drawComplexControl(ComplexControl control, const QStyleOptionComplex* option, QPainter* painter,
                            const QWidget* widget = nullptr) const override;
};
