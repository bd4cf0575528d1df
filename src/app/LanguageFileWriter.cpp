/*
 * Writes a template language file without showing anything. It turns recording on and installs the
 * language before any window is built, so each key a window looks up while it is built is noted.
 * It then asks every message catalog for each of its names, so that messages a window only shows
 * later are noted too. Finally it writes what was recorded, once the windows are gone.
 */
#include "app/LanguageFileWriter.h"

#include "desktop/DesktopMessages.h"
#include "gui/AboutDialog.h"
#include "gui/HistoryWindow.h"
#include "gui/InterfaceLanguage.h"
#include "gui/MainMessages.h"
#include "gui/MainWindow.h"
#include "gui/OptionsDialog.h"
#include "gui/SelectionPopup.h"
#include "gui/TranslationController.h"
#include "history/HistoryStore.h"
#include "platform/Exception.h"
#include "settings/Settings.h"

#include <QApplication>

#include <cstdio>
#include <vector>

int WriteLanguageFile(int argc, char** argv, const QString& path) {
    // The windows are made and never shown: no display is needed.
    std::vector<char*> arguments(argv, argv + argc);
    // These are writable char arrays because QApplication takes char**, and they are appended
    // after the user's own arguments.
    char platformOption[] = "-platform";
    char offscreen[] = "offscreen";
    arguments.push_back(platformOption);
    arguments.push_back(offscreen);
    // QApplication keeps a reference to this count and the pointer to `arguments`, so both must
    // outlive `app`; as locals of this function, they do.
    int count = int(arguments.size());
    QApplication app(count, arguments.data());

    Settings settings;
    settings.resolveLanguageFile();
    LanguageFile language = LanguageFile::read(settings.languageFile());
    // Recording has to start before InterfaceLanguage::use and before the windows exist, or the
    // lookups made while they are built would go unrecorded.
    language.startRecording();
    InterfaceLanguage::use(language);
    {
        MainWindow window(settings);
        OptionsDialog options(settings, *window.translation()->session(), &window);
        AboutDialog about(&window);
        SelectionPopup popup(settings);
        // A store of a file that is never opened: the window only asks it.
        HistoryStore store(QString(), nullptr);
        HistoryWindow history(&store, &window);
        const struct {
            const char* section;
            QStringList defaults;
        } catalogs[] = {
            {MainWindow::LanguageSection, MainMessages::defaults() + DesktopMessages::Defaults()},
            {OptionsDialog::LanguageSection, OptionsDialog::messageDefaults()},
            {AboutDialog::LanguageSection, AboutDialog::messageDefaults()},
            {SelectionPopup::LanguageSection, SelectionPopup::messageDefaults()},
            {HistoryWindow::LanguageSection, HistoryWindow::messageDefaults()},
        };
        // Asking for each text serves only to record it; the returned text is discarded.
        for (const auto& c : catalogs) {
            const MessageCatalog catalog(QLatin1String(c.section), c.defaults);
            for (const QString& name : catalog.names())
                catalog.text(InterfaceLanguage::file(), name);
        }
    }
    // The windows were destroyed at the end of the block above, so the recording is complete
    // before it is written.
    try {
        LanguageFile::writeRecorded(path, InterfaceLanguage::file().recorded());
    } catch (const Exception& error) {
        std::fprintf(stderr, "parlivo: %s\n", qPrintable(error.message()));
        return 1;
    }
    return 0;
}
