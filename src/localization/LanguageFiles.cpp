#include "localization/LanguageFiles.h"

#include "platform/AppPaths.h"

#include <QFileInfo>

QString LanguageFileOf(const QString& name) {
    const QString file = QStringLiteral("./Languages/") + name + QStringLiteral(".lng");
    // The file is looked for where the components will read it, whatever the current directory is.
    if (!name.isEmpty() && QFileInfo::exists(AppPaths::resolveDataFile(file)))
        return file;
    return QStringLiteral("./Languages/English.lng");
}
