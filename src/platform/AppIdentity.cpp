#include "platform/AppIdentity.h"

#include "BuildConfig.h"

namespace AppIdentity {

QString title() {
    return QLatin1String(Title);
}

QIcon icon() {
    return QIcon(QStringLiteral(":/resources/icons/%1.svg").arg(QLatin1String(DesktopId)));
}

// Every "%1" becomes the year and every "%2" the holder, in that order.
QString copyrightLine(const QString& pattern) {
    QString line = pattern;
    line.replace(QStringLiteral("%1"), QLatin1String(BuildConfig::CopyrightYear));
    line.replace(QStringLiteral("%2"), QLatin1String(BuildConfig::CopyrightHolder));
    return line;
}

} // namespace AppIdentity
