/*
 * Answers whether the desktop has a program for a URL by asking xdg-utils. When the program runs
 * portable, it also points Qt's per-user settings at the program's data folder.
 */
#include "gui/DesktopServices.h"

#include "platform/AppPaths.h"

#include <QProcess>
#include <QSettings>
#include <QStandardPaths>
#include <QUrl>

namespace DesktopServices {

bool canOpen(const QUrl& url) {
    if (QStandardPaths::findExecutable(QStringLiteral("xdg-open")).isEmpty())
        return false;
    // $BROWSER is what xdg-open falls back on for the web.
    if ((url.scheme() == u"http" || url.scheme() == u"https") && !qEnvironmentVariableIsEmpty("BROWSER"))
        return true;
    QProcess query;
    // Asks xdg-mime for the default handler of the URL's scheme, e.g. x-scheme-handler/mailto for
    // a mail link.
    query.start(QStringLiteral("xdg-mime"), {QStringLiteral("query"), QStringLiteral("default"),
                                             QStringLiteral("x-scheme-handler/") + url.scheme()});
    // No reply within 3 seconds, a crash or a non-zero exit all count as no answer. The process is
    // killed and reaped before returning, so none is left running.
    if (!query.waitForFinished(3000) || query.exitStatus() != QProcess::NormalExit || query.exitCode() != 0) {
        query.kill();
        query.waitForFinished();
        return true; // no answer: let xdg-open try
    }
    // An empty reply means no handler is registered for the scheme.
    return !query.readAllStandardOutput().trimmed().isEmpty();
}

void keepQtSettingsInProgramFolder() {
    if (AppPaths::layout() != AppPaths::Layout::Portable)
        return;
    // Both formats are redirected, so any user-scope QSettings that Qt writes lands under the data
    // directory.
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, AppPaths::dataDirectory());
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, AppPaths::dataDirectory());
}

} // namespace DesktopServices
