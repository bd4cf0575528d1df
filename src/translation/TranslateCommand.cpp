#include "app/frm_Main.h"

// Placeholder bodies; the translate command is completed separately.
void TfrmMain::Translate() {}
void TfrmMain::FixEntities() {}
void TfrmMain::ApplyProxy() {}
