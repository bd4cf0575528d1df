#pragma once

#include <QString>

class QLabel;

// Shows the animated GIF resource `name` (upper-cased) of the resource bundle beside the program
// in `image`. Raises "Resource <NAME> not found" when the bundle or the resource is missing.
void LoadGifResource(QLabel* image, const QString& name);
void ClearImage(QLabel* image);
