#pragma once

#include "platform/ComponentList.h"

#include <QObject>

// A non-visual container of components, the way the language files see one: it owns a list of
// components in creation order, each with its Name and its class (the dynamic property
// "vclClass"). A language component placed on it covers nothing of its own.
class TDataModule : public QObject, public TComponentOwner {
    Q_OBJECT
public:
    explicit TDataModule(QObject* parent = nullptr);
};
