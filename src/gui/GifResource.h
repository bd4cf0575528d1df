#pragma once

#include <QString>

class QLabel;

// Shows the animated GIF resource `name` (upper-cased) of the resource bundle beside the program
// in `image`. Returns the error ("Resource <NAME> not found" when the bundle or the resource is
// missing), empty on success.
[[nodiscard]] QString loadGifResource(QLabel* image, const QString& name);
void clearImage(QLabel* image);
