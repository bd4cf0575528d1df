#include "localization/TDataModule.h"

#include <QVariant>

TDataModule::TDataModule(QObject* parent) : QObject(parent) {
    setProperty("vclClass", QStringLiteral("TDataModule"));
}

QString TDataModule::ClassName() const {
    return QString::fromLatin1(metaObject()->className());
}
