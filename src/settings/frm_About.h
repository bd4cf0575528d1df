#pragma once

#include "app/frm_Root.h"

// Placeholder; the About dialog is completed separately.
class TfrmAbout : public TfrmRoot {
    Q_OBJECT
public:
    explicit TfrmAbout(QWidget* parent = nullptr) : TfrmRoot(parent) {}
};
