#pragma once

#include "platform/ComponentList.h"

#include <QWidget>

// A reusable panel of controls that carries its own components, the way the language files see
// one: the components it owns in creation order, each with its Name and its class (the dynamic
// property "vclClass"). Its font and hint can be translated like a form's.
class TFrame : public QWidget, public TComponentOwner {
    Q_OBJECT
public:
    explicit TFrame(QWidget* parent = nullptr);
};
