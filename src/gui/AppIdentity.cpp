#include "gui/AppIdentity.h"

#include "BuildConfig.h"
#include "gui/PngImage.h"

#include <QList>
#include <QPixmap>

namespace AppIdentity {
namespace {

// The pictures are PNG renderings of the SVG drawings (scripts/icons) at a few sizes: drawing the
// SVG files would load QtSvg and its icon engine. Read through readPng, not QIcon::addFile, which
// guesses the format and so loads every image-format plug-in. Each size is read when the icon is
// made (about 125 instructions a pixel), so only the sizes used are listed.
QIcon fromPngs(const QString& pathPattern, const QList<int>& sizes) {
    QIcon icon;
    for (const int size : sizes)
        icon.addPixmap(QPixmap::fromImage(readPng(pathPattern.arg(size))));
    return icon;
}

} // namespace

QString title() {
    return QLatin1String(Title);
}

QIcon icon() {
    return fromPngs(QStringLiteral(":/resources/icons/hicolor/%1x%1/apps/") + QLatin1String(DesktopId) +
                        QStringLiteral(".png"),
                    {16, 22, 24, 32, 48, 64});
}

QIcon picture(const char* name, qreal devicePixelRatio) {
    QList<int> sizes;
    for (const int size : {16, 32, 48}) {
        sizes.append(size);
        if (size >= 16 * devicePixelRatio)
            break;
    }
    return fromPngs(
        QStringLiteral(":/resources/icons/png/") + QLatin1String(name) + QStringLiteral("-%1.png"), sizes);
}

QString copyrightLine(const QString& pattern) {
    QString line = pattern;
    line.replace(QStringLiteral("%1"), QLatin1String(BuildConfig::CopyrightYear));
    line.replace(QStringLiteral("%2"), QLatin1String(BuildConfig::CopyrightHolder));
    return line;
}

} // namespace AppIdentity
