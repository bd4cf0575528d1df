#include "localization/TFrame.h"

#include <QVariant>

TFrame::TFrame(QWidget* parent) : QWidget(parent) {
    setProperty("vclClass", QStringLiteral("TFrame"));
}

QString TFrame::ClassName() const {
    return QString::fromLatin1(metaObject()->className());
}
