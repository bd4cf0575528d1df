#include "gui/AppFonts.h"

#include <QFileInfo>
#include <QFontDatabase>

namespace AppFonts {

Tahoma useTahoma(const QString& folder) {
    // The list of families, not hasFamily(): for a family the system lacks, hasFamily() also asks
    // fontconfig to resolve it as an alias, about 1 M instructions of a start.
    if (QFontDatabase::families().contains(QStringLiteral("Tahoma"), Qt::CaseInsensitive))
        return Tahoma::Installed;
    const QString regular = folder + QStringLiteral("/tahoma.ttf");
    if (!QFileInfo::exists(regular))
        return Tahoma::Missing;
    const int added = QFontDatabase::addApplicationFont(regular);
    QFontDatabase::addApplicationFont(folder + QStringLiteral("/tahomabd.ttf"));
    return added < 0 ? Tahoma::Missing : Tahoma::FromWine;
}

} // namespace AppFonts
