#include "gui/AppFonts.h"

#include <QFileInfo>
#include <QFontDatabase>

namespace AppFonts {

Tahoma useTahoma(const QString& folder) {
    if (QFontDatabase::hasFamily(QStringLiteral("Tahoma")))
        return Tahoma::Installed;
    const QString regular = folder + QStringLiteral("/tahoma.ttf");
    if (!QFileInfo::exists(regular))
        return Tahoma::Missing;
    const int added = QFontDatabase::addApplicationFont(regular);
    QFontDatabase::addApplicationFont(folder + QStringLiteral("/tahomabd.ttf"));
    return added < 0 ? Tahoma::Missing : Tahoma::FromWine;
}

} // namespace AppFonts
