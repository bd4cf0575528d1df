#include "gui/PopupPlacement.h"

#include <algorithm>

namespace PopupPlacement {

namespace {

// One axis: after the pointer when that fits, else before it, else against the area's start.
int alongAxis(int pointer, int length, int start, int extent) {
    const int end = start + extent;
    int position = pointer + PointerGap;
    if (position + length > end)
        position = pointer - PointerGap - length;
    return std::clamp(position, start, std::max(start, end - length));
}

} // namespace

QRect place(QSize size, QPoint pointer, const QRect& available, bool centred) {
    const QSize fitted = size.boundedTo(available.size()).expandedTo(QSize(1, 1));
    if (centred) {
        QRect rect(QPoint(0, 0), fitted);
        rect.moveCenter(available.center());
        return rect;
    }
    return QRect(QPoint(alongAxis(pointer.x(), fitted.width(), available.left(), available.width()),
                        alongAxis(pointer.y(), fitted.height(), available.top(), available.height())),
                 fitted);
}

} // namespace PopupPlacement
