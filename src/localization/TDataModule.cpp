/*
 * Builds a data module that owns its component list and tags its class "TDataModule".
 */
#include "localization/TDataModule.h"

#include <QVariant>

TDataModule::TDataModule(QObject* parent) : QObject(parent), TComponentOwner(this) {
    setProperty("vclClass", QStringLiteral("TDataModule"));
}

#include "moc_TDataModule.cpp"
