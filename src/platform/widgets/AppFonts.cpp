#include "platform/AppFonts.h"

#include <QFile>
#include <QFileInfo>

#include <fontconfig/fontconfig.h>

namespace AppFonts {
namespace {
constexpr const char* WineFaces[] = {"/usr/share/wine/fonts/tahoma.ttf",
                                     "/usr/share/wine/fonts/tahomabd.ttf"};

bool hasFamily(FcConfig* config, const char* family) {
    FcPattern* pattern = FcPatternBuild(nullptr, FC_FAMILY, FcTypeString, family, nullptr);
    FcObjectSet* properties = FcObjectSetBuild(FC_FAMILY, nullptr);
    FcFontSet* found = FcFontList(config, pattern, properties);
    const bool has = found && found->nfont > 0;
    if (found)
        FcFontSetDestroy(found);
    FcObjectSetDestroy(properties);
    FcPatternDestroy(pattern);
    return has;
}
} // namespace

Tahoma RegisterTahoma(FcConfig* config, const QString& linksFolder) {
    if (hasFamily(config, "Tahoma"))
        return Tahoma::Installed;
    if (!QFileInfo::exists(QLatin1String(WineFaces[0])))
        return Tahoma::Missing;
    // The folder of links is read from fontconfig's cache after the first start, where reading the
    // faces costs about a millisecond every time. The cache is checked against the folder, which
    // does not change when fonts-wine comes, goes or replaces a file, so the folder is only handed
    // over while the faces are there; a replaced face keeps its cached description (names,
    // coverage) until the user's font cache is renewed.
    const QByteArray folder = QFile::encodeName(linksFolder);
    if (QFileInfo::exists(linksFolder + QStringLiteral("/tahoma.ttf")) &&
        FcConfigAppFontAddDir(config, reinterpret_cast<const FcChar8*>(folder.constData())))
        return Tahoma::FromFolder;
    for (const char* file : WineFaces)
        FcConfigAppFontAddFile(config, reinterpret_cast<const FcChar8*>(file));
    return Tahoma::FromFiles;
}

} // namespace AppFonts
