#include "app/untCommon.h"

// Placeholder; completed with the translate command.
void LoadGifResource(QLabel*, const QString&) {}
