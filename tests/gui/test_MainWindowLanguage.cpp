// The main window's three language components on the real window: the keys one apply reads,
// switching the window to another language file, and the section the window states.

#include "gui/InterfaceLanguage.h"
#include "gui/MainMessages.h"
#include "FormKeys.h"
#include "LangTestSupport.h"

#include "gui/MainWindow.h"
#include "platform/IniFile.h"
#include "settings/Settings.h"
#include "support/Layouts.h"

#include <QFileInfo>

#include "support/Controls.h"

#include <gtest/gtest.h>

using namespace LangTest;

namespace {

// Settings that pick English, so the window starts the same whatever the test machine's locale.
void chooseLanguage(const TempAppDir& dir, const QByteArray& name) {
    // The name is joined in as raw bytes, so "Chinese-Simp" writes the line
    // "DisplayLanguage=Chinese-Simp". Each test calls this before building a Settings or a window,
    // because both read the file when they are made.
    dir.write(QStringLiteral("Parlivo.ini"), "[General]\nDisplayLanguage=" + name + "\n");
}

// keysReadBy records every key read from MainWindow::LanguageSection while the lambda builds a
// window and destroys it again, so only the reads of one construction are counted. The lists are
// sorted before they are compared, which means the order of the reads does not matter.
TEST(MainWindowLanguage, OneApplyReadsExactlyTheWindowsKeys) {
    TempAppDir dir;
    chooseLanguage(dir, "English");
    Settings settings;
    QStringList written;
    const KeyValues read = keysReadBy(
        MainWindow::LanguageSection, [&settings] { MainWindow w(settings); }, MainMessages::defaults());
    for (const auto& kv : read)
        written.append(kv.first);
    // The window's own keys, and the history's, whose messages the window shows.
    QStringList expected = FormKeys::mainWindowKeys() + FormKeys::historyMessageKeys();
    // UnreadKey is taken out of the expected list, so the test also fails if the window reads that
    // key.
    expected.removeAll(UnreadKey);
    // The counts are compared first so that a key read twice shows up as a plain size mismatch
    // before the sorted lists are compared.
    EXPECT_EQ(written.size(), expected.size());
    written.sort();
    expected.sort();
    EXPECT_EQ(written, expected);
}

// The partial file sets only labFrom's caption. Applying it must change that label, leave the
// file's bytes as they were, and create no English.ini in the directory.
TEST(MainWindowLanguage, TheWindowsOwnComponentsNeverWrite) {
    TempAppDir dir(true);
    chooseLanguage(dir, "English");
    dir.write(QStringLiteral("Languages/Partial.lng"), "[TfrmMain]\nlabFrom_Caption=Von :\n");
    const QByteArray before = dir.read(QStringLiteral("Languages/Partial.lng"));
    Settings settings;
    MainWindow w(settings);
    // The window already exists here, so use() must retranslate a live window and not just one
    // built later. The settings take the path first because use() is given
    // settings.languageFile().
    settings.setLanguageFile(QStringLiteral("./Languages/Partial.lng"));
    InterfaceLanguage::use(settings.languageFile());
    EXPECT_EQ(child<QLabel>(w, "labFrom")->text(), QStringLiteral("Von :"));
    EXPECT_EQ(dir.read(QStringLiteral("Languages/Partial.lng")), before);
    EXPECT_FALSE(QFileInfo::exists(dir.file(QStringLiteral("English.ini"))));
}

TEST(MainWindowLanguage, SwitchingToSpanishRetranslatesAndRearranges) {
    TempAppDir dir(true);
    chooseLanguage(dir, "English");
    Settings settings;
    MainWindow w(settings);
    w.show();
    SettleLayouts();
    // Choosing English in the settings file makes the language file path
    // "./Languages/English.lng", and the later switches use the same form of path.
    ASSERT_EQ(settings.languageFile(), QStringLiteral("./Languages/English.lng"));
    EXPECT_EQ(child<QLabel>(w, "labFrom")->text(), QStringLiteral("Translate from :"));
    EXPECT_EQ(child<QRadioButton>(w, "rbEngToChn")->text(), QStringLiteral("Translate English to Spanish"));
    const int englishLeft = child<QLabel>(w, "labFromLang")->x();
    // The gap between a label and the value after it is 4 pixels. For example, labFrom at x=8 with
    // a width of 100 puts labFromLang at x=112. Showing the window and settling its layouts first
    // makes these positions real.
    EXPECT_EQ(englishLeft, child<QLabel>(w, "labFrom")->x() + child<QLabel>(w, "labFrom")->width() + 4);

    settings.setLanguageFile(QStringLiteral("./Languages/Spanish.lng"));

    InterfaceLanguage::use(settings.languageFile());
    EXPECT_EQ(child<QLabel>(w, "labFrom")->text(), QStringLiteral("Traducir desde :"));
    EXPECT_EQ(child<QLabel>(w, "labTo")->text(), QStringLiteral("Traducir a :"));
    EXPECT_EQ(child<QLabel>(w, "labFromLang")->text(), QStringLiteral("Inglés"));
    EXPECT_EQ(child<QGroupBox>(w, "rgDirection")->title(), QStringLiteral("Dirección de la traducción"));
    EXPECT_EQ(child<QRadioButton>(w, "rbEngToChn")->text(), QStringLiteral("Traducir de inglés a español"));
    EXPECT_EQ(child<QPushButton>(w, "btnHelp")->text(), QStringLiteral("A&yuda"));
    EXPECT_EQ(child<QPushButton>(w, "btnTranslate")->text(), QStringLiteral("&Traducir"));
    EXPECT_EQ(child<QToolButton>(w, "btnOpen")->toolTip(), QStringLiteral("Abrir"));
    EXPECT_EQ(child<QToolButton>(w, "btnPaste2")->toolTip(), QStringLiteral("Pegar desde el portapapeles"));
    EXPECT_TRUE(child<QToolButton>(w, "btnOpen")->text().isEmpty());
    EXPECT_EQ(child<QAction>(w, "miOptions")->text(), QStringLiteral("Opciones"));
    EXPECT_EQ(child<QAction>(w, "miAbout")->text(), QStringLiteral("Acerca de"));
    // Message lookup follows the switch too: the upper-case "STRSPANISH" finds its text as well as
    // "strEnglish" does, so lookup here does not depend on the key's case.
    EXPECT_EQ(MainMessages::text(QStringLiteral("strEnglish")), QStringLiteral("Inglés"));
    EXPECT_EQ(MainMessages::text(QStringLiteral("STRSPANISH")), QStringLiteral("Español"));
    EXPECT_EQ(w.windowTitle(), QStringLiteral("FREE Parlivo")); // never taken from the file

    // The labels fit their new captions, and the layout placed what follows them.
    SettleLayouts();
    // After the layouts settle, labFrom is exactly as wide as its Spanish caption needs. The
    // 4-pixel chain then follows it through labFromLang, labToLang and btnListen2.
    EXPECT_EQ(child<QLabel>(w, "labFrom")->width(), child<QLabel>(w, "labFrom")->sizeHint().width());
    EXPECT_EQ(child<QLabel>(w, "labFromLang")->x(), child<QLabel>(w, "labFrom")->x() + child<QLabel>(w, "labFrom")->width() + 4);
    EXPECT_EQ(child<QLabel>(w, "labToLang")->x(), child<QLabel>(w, "labTo")->x() + child<QLabel>(w, "labTo")->width() + 4);
    EXPECT_EQ(child<QToolButton>(w, "btnListen2")->x(), child<QLabel>(w, "labToLang")->x() + child<QLabel>(w, "labToLang")->width() + 4);

    // Back to English: every text the Spanish file set is replaced again.
    settings.setLanguageFile(QStringLiteral("./Languages/English.lng"));
    InterfaceLanguage::use(settings.languageFile());
    SettleLayouts();
    EXPECT_EQ(child<QLabel>(w, "labFrom")->text(), QStringLiteral("Translate from :"));
    EXPECT_EQ(child<QPushButton>(w, "btnHelp")->text(), QStringLiteral("&Help"));
    EXPECT_EQ(child<QAction>(w, "miOptions")->text(), QStringLiteral("Options"));
    EXPECT_EQ(MainMessages::text(QStringLiteral("strEnglish")), QStringLiteral("English"));
    // Switching back puts labFromLang where it first was, so the new layout comes only from the
    // captions and keeps nothing from the Spanish pass.
    EXPECT_EQ(child<QLabel>(w, "labFromLang")->x(), englishLeft);
}

// The Chinese file changes the window's font, and the controls that inherit the window's font (the
// buttons, radio button and group box) follow it. Labels with a font of their own keep it.
TEST(MainWindowLanguage, ChineseChangesTheFontOfTheControlsThatTakeTheWindowsFont) {
    TempAppDir dir(true);
    chooseLanguage(dir, "Chinese-Simp");
    Settings settings;
    MainWindow w(settings);
    EXPECT_EQ(child<QLabel>(w, "labFrom")->text(), QStringLiteral("翻译自 :"));
    EXPECT_EQ(child<QPushButton>(w, "btnHelp")->text(), QStringLiteral("帮助(&H)"));
    EXPECT_EQ(w.font().family(), QStringLiteral("Noto Sans CJK SC"));
    EXPECT_EQ(w.font().pixelSize(), 12) << "9 points, the size the window is laid out for";
    for (QWidget* control :
         std::initializer_list<QWidget*>{child<QPushButton>(w, "btnHelp"), child<QRadioButton>(w, "rbEngToChn"), child<QGroupBox>(w, "rgDirection"), child<QPushButton>(w, "btnTranslate")})
        EXPECT_EQ(control->font().family(), QStringLiteral("Noto Sans CJK SC"))
            << control->objectName().toStdString();
    // The bold labels carry a font of their own and keep it; the system's font fallback still
    // draws their Chinese captions.
    EXPECT_EQ(child<QLabel>(w, "labFrom")->font().family(), QStringLiteral("Tahoma"));
    EXPECT_TRUE(child<QLabel>(w, "labFrom")->font().bold());

    // A second switch to another Chinese file changes the family again, from SC to TC, so the font
    // follows each switch and not only construction.
    settings.setLanguageFile(QStringLiteral("./Languages/Chinese-Trad.lng"));

    InterfaceLanguage::use(settings.languageFile());
    EXPECT_EQ(child<QLabel>(w, "labFrom")->text(), QStringLiteral("翻譯自 :"));
    EXPECT_EQ(w.font().family(), QStringLiteral("Noto Sans CJK TC"));
}

// The window states its section: a class of another name (a rename, here a subclass with a
// meta-object of its own) reads the same section and localizes alike.
class RenamedMainWindow : public MainWindow {
    Q_OBJECT
public:
    using MainWindow::MainWindow;
};

// RenamedMainWindow differs from MainWindow only in its meta-object, so the Spanish texts
// appearing here show the section is not taken from the class name.
TEST(MainWindowLanguage, AClassOfAnotherNameStillReadsItsSection) {
    TempAppDir dir(true);
    chooseLanguage(dir, "Spanish");
    Settings settings;
    RenamedMainWindow w(settings);
    // This first confirms that the class name really differs; otherwise the checks after it would
    // prove nothing.
    EXPECT_STREQ(w.metaObject()->className(), "RenamedMainWindow");
    EXPECT_EQ(child<QLabel>(w, "labFrom")->text(), QStringLiteral("Traducir desde :"));
    EXPECT_EQ(child<QToolButton>(w, "btnOpen")->toolTip(), QStringLiteral("Abrir"));
    EXPECT_EQ(child<QAction>(w, "miOptions")->text(), QStringLiteral("Opciones"));
    EXPECT_EQ(MainMessages::text(QStringLiteral("strEnglish")), QStringLiteral("Inglés"));
}

} // namespace

#include "test_MainWindowLanguage.moc"
