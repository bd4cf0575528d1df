/*
 * Small helpers: the system locale's abbreviated language name, the program directory, and
 * clearing a label when one is given.
 */
#include "app/untCommon.h"

#include "platform/AppDirectory.h"
#include "platform/Locale.h"

#include <QLabel>

QString GetLocaleString(int item) {
    // Any item other than LOCALE_SABBREVLANGNAME gives an empty string.
    if (item != LOCALE_SABBREVLANGNAME)
        return {};
    const QString value = Locale::abbreviatedLanguageName(Locale::systemLocaleName());
    return value.size() > 18 ? QString() : value;
}

QString GetAppPath() {
    return AppDirectory::path();
}

void ClearImage(QLabel* image) {
    if (image)
        image->clear();
}
