#pragma once

#include "app/frm_Root.h"

// Placeholder; the Options dialog is completed separately.
class TfrmOptions : public TfrmRoot {
    Q_OBJECT
public:
    explicit TfrmOptions(QWidget* parent = nullptr) : TfrmRoot(parent) {}
};
