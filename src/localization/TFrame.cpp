/*
 * Builds a frame that owns its component list and tags its class "TFrame".
 */
#include "localization/TFrame.h"

#include <QVariant>

TFrame::TFrame(QWidget* parent) : QWidget(parent), TComponentOwner(this) {
    setProperty("vclClass", QStringLiteral("TFrame"));
}

#include "moc_TFrame.cpp"
