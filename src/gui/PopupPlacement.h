#pragma once

#include <QPoint>
#include <QRect>
#include <QSize>

// Where the popup by the cursor goes, in the screen's logical coordinates (device-independent
// pixels, whatever the scale factor): below and to the right of the pointer, on the other side
// of it where that runs off the screen's available area, never outside that area, and no larger
// than it. With `centred` (Wayland, where a program cannot place its windows) it is centred on the
// area.
namespace PopupPlacement {

// The gap between the pointer and the popup's nearest corner.
inline constexpr int PointerGap = 12;

QRect place(QSize size, QPoint pointer, const QRect& available, bool centred);

} // namespace PopupPlacement
