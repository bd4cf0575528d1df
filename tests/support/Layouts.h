#pragma once

#include <QCoreApplication>
#include <QEvent>

// Lays out what changed (a caption, a size), as the event loop does before the next paint.
inline void SettleLayouts() {
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
}
