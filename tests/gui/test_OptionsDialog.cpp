/*
 * Exercises the Options dialog from end to end. It covers the designed layout, tab order and
 * accessible names, and how the dialog shows and edits the settings. It covers what OK, Default,
 * Cancel, Esc and the close box write to the settings file. It also covers how a picked interface
 * language reaches both the dialog and the main window. OptionsDialogTest adds helpers to the
 * shared dialog fixture: they write settings and language files, run the Options command with a
 * callback that plays the user, and read the file back. Each test calls start() before opening the
 * dialog. Outcomes are checked in the file bytes, in appSettings, in the widgets, and in the
 * messages and messageKinds the fixture captures. Parameterised suites cover port checks, refused
 * writes, language selection, Default and the tray box.
 */
#include "platform/IniFile.h"
#include "gui/Dialogs.h"
#include "gui/MainWindow.h"
#include "gui/OptionsDialog.h"
#include "gui/TrayIcon.h"
#include "platform/DataProtection.h"
#include "platform/Exception.h"
#include "platform/HttpClient.h"
#include "settings/Settings.h"
#include "support/LocalHttpServer.h"
#include "support/Layouts.h"
#include "support/MainWindowFixture.h"
#include "support/QStringPrinter.h"

#include <QAccessible>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QKeySequenceEdit>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStandardPaths>
#include <QTabBar>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>

#include "support/Controls.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>
#include <ostream>

namespace {

// Default, Cancel and OK in the order they stand, which is the desktop's.
QList<QWidget*> buttonsInPlace(OptionsDialog& dialog) {
    // Looks each button up by object name and orders them by x position. The expected list then
    // follows the platform's button-box order, not a fixed one.
    QList<QWidget*> buttons{child<QPushButton>(dialog, "btnDefault"), child<QPushButton>(dialog, "btnCancel"),
                            child<QPushButton>(dialog, "btnOk")};
    std::sort(buttons.begin(), buttons.end(), [](QWidget* a, QWidget* b) { return a->x() < b->x(); });
    return buttons;
}

} // namespace

namespace {

// Test-case rows print as their name.
template <class Row>
requires requires(const Row& row) {
    row.name;
}
// GoogleTest finds this overload by argument-dependent lookup, because the row structs live in the
// same unnamed namespace. Without it, a failing parameter would print as a byte dump instead of
// its name.
void PrintTo(const Row& row, std::ostream* os) {
    *os << row.name;
}

// Section names in the settings file, passed to setting().
const QString General = QStringLiteral("General");
const QString Connection = QStringLiteral("Connection");

// A program directory with a settings file and language files, the main window on it, and the
// Options command driven through the modal hook.
class OptionsDialogTest : public DialogFixture {
protected:
    // Tests call this before start(), so the window loads the content when it starts.
    void writeSettings(const QByteArray& content) { dir.write(QStringLiteral("Parlivo.ini"), content); }
    // Empty content still creates the file. That is enough for the language list, which goes by
    // file names.
    void writeLanguage(const QString& name, const QByteArray& content = QByteArray()) {
        dir.write(QStringLiteral("Languages/") + name, content);
    }

    // Runs the Options command of the main window; `user` plays the user while the dialog is up
    // and normally closes it. Gives the error the command ended with, if any (the proxy is handed
    // to the HTTP client after closing).
    QString runOptionsCatching(const std::function<void(OptionsDialog&)>& user) {
        // Stays empty when showOptions returns normally. Otherwise it holds the message of the
        // Exception the command ended with, so tests can check errors raised after the dialog
        // closed.
        QString error;
        runModal<OptionsDialog>(
            [&] {
                try {
                    window->showOptions();
                } catch (const Exception& e) {
                    error = e.message();
                }
            },
            user);
        return error;
    }
    void runOptions(const std::function<void(OptionsDialog&)>& user) {
        // Fails the current test with the error text but lets it continue.
        const QString error = runOptionsCatching(user);
        EXPECT_TRUE(error.isEmpty()) << error.toStdString();
    }

    QString setting(const QString& section, const QString& key) const {
        // Goes through IniFile, so a missing key and an empty value both give an empty string.
        // rawSetting is used where the two must be told apart.
        return IniFile::readString(dir.settingsFile(), section, key, QString());
    }
    // The value exactly as written, blanks included; nullopt when the key is missing. The keys
    // the dialog writes are unique across both sections.
    std::optional<QString> rawSetting(const QString& key) const {
        // Scans the raw bytes line by line and ignores sections, which is why the keys must be
        // unique. The first line that starts with "key=" wins.
        for (const QByteArray& line : settingsBytes().split('\n')) {
            // Carriage returns are dropped, so CRLF files compare like LF files.
            const QString text = QString::fromUtf8(line).remove(u'\r');
            if (text.startsWith(key + u'='))
                return text.sliced(key.size() + 1);
        }
        return std::nullopt;
    }
    // The settings file's raw bytes, for exact comparisons where IniFile would hide order, blanks
    // or duplicates.
    QByteArray settingsBytes() const { return dir.read(QStringLiteral("Parlivo.ini")); }

    static void click(QAbstractButton* button) { QTest::mouseClick(button, Qt::LeftButton); }
    // Shows the button's page before clicking, so the click happens as it would for the user.
    static void clickOnPage(OptionsDialog& dialog, int page, QAbstractButton* button) {
        child<QTabWidget>(dialog, "PageControl1")->setCurrentIndex(page);
        click(button);
    }
    static void type(OptionsDialog& dialog, QLineEdit* edit, const QString& text) {
        // Always shows page 1 first. Clearing the edit makes the typed text replace what it held
        // instead of adding to it.
        child<QTabWidget>(dialog, "PageControl1")->setCurrentIndex(1);
        edit->clear();
        QTest::keyClicks(edit, text);
    }
    // A pick by the user: selects the entry before it from code, then moves down with the keyboard.
    static void pickLanguage(OptionsDialog& dialog, const QString& name) {
        // findText matches exactly and case-sensitively by default, so the name must be given as
        // listed.
        const int index = child<QComboBox>(dialog, "cmbLang")->findText(name);
        ASSERT_GE(index, 0) << name.toStdString();
        child<QTabWidget>(dialog, "PageControl1")->setCurrentIndex(0);
        // Selects the entry before the wanted one from code, then presses Down, so the last change
        // is a keyboard action. For Deutsch at index 0 this starts from -1, which means no
        // selection; at index 1 it starts from 0.
        child<QComboBox>(dialog, "cmbLang")->setCurrentIndex(index - 1);
        QTest::keyClick(child<QComboBox>(dialog, "cmbLang"), Qt::Key_Down);
        // Confirms that Down landed on the requested entry.
        ASSERT_EQ(child<QComboBox>(dialog, "cmbLang")->currentIndex(), index);
    }
    // Read-only is judged by the flag and by the look: the edit's Base colour must equal the
    // application palette's Button colour.
    static bool looksReadOnly(QLineEdit* edit) {
        return edit->isReadOnly() &&
               edit->palette().color(QPalette::Base) == QApplication::palette().color(QPalette::Button);
    }
    // The opposite state: writable, with the application's normal Base colour. A Button colour
    // left behind by the read-only look fails this check.
    static bool looksEditable(QLineEdit* edit) {
        return !edit->isReadOnly() &&
               edit->palette().color(QPalette::Base) == QApplication::palette().color(QPalette::Base);
    }
    // The four proxy fields, used where all of them must share one state.
    static QList<QLineEdit*> proxyEdits(OptionsDialog& d) {
        return {child<QLineEdit>(d, "edtAddress"), child<QLineEdit>(d, "edtPort"), child<QLineEdit>(d, "edtUserName"), child<QLineEdit>(d, "edtPassword")};
    }
};

// ---------------------------------------------------------------------------------------------
// The form as designed.

struct ControlRow {
    // Object name passed to findChild.
    const char* name;
    // Object name of the expected parent widget; nullptr skips the parent check.
    const char* parent;
    const char* text; // nullptr: no text to check
    QRect geometry;   // empty: not checked (tab pages)
};

// Qt's styles make a push button with a caption at least 80 pixels wide.
TEST_F(OptionsDialogTest, HasEveryControlWithItsNameCaptionAndGeometry) {
    start();
    // Built directly, not through the Options command, so the test controls showing and layout. It
    // takes the settings, the translation session, and the main window as parent.
    OptionsDialog dialog(appSettings, *window->translation()->session(), window.get());
    // Each geometry is the design position relative to the control's parent. Push buttons have
    // their name, parent and text checked here; their geometry is skipped below.
    const ControlRow rows[] = {
        {"PageControl1", "frmOptions", nullptr, QRect(8, 14, 438, 282)},
        {"tsGeneral", nullptr, nullptr, QRect()},
        {"chkAutoPaste", "tsGeneral", "Auto paste from clipboard in source language.",
         QRect(10, 12, 407, 17)},
        {"chkAutoCopy", "tsGeneral", "Auto copy to clipboard in target language.", QRect(10, 35, 407, 17)},
        {"chkSystemClipboard", "tsGeneral", "Copy and paste through the system clipboard.",
         QRect(10, 58, 407, 17)},
        {"rgLang", "tsGeneral", "Interface language setting", QRect(10, 90, 407, 55)},
        {"labLang", "rgLang", "Please select a default Language :", QRect(12, 27, 187, 14)},
        {"cmbLang", "rgLang", nullptr, QRect(253, 23, 136, 22)},
        {"chkKeepInTray", "tsGeneral", "Keep running in the tray when the window is closed",
         QRect(10, 154, 407, 17)},
        {"panSelectionShortcut", "tsGeneral", nullptr, QRect(10, 180, 407, 22)},
        {"labSelectionShortcut", "panSelectionShortcut",
         "Translate the selection with :", QRect(0, 4, 153, 14)},
        {"kseSelectionShortcut", "panSelectionShortcut", nullptr, QRect(159, 0, 248, 22)},
        {"panHistory", "tsGeneral", nullptr, QRect(10, 208, 407, 40)},
        {"chkKeepHistory", "panHistory", "Keep a history of translations", QRect(0, 0, 407, 18)},
        {"labForgetHistory", "panHistory", "Forget entries older than :", QRect(0, 18, 139, 22)},
        {"cmbForgetHistory", "panHistory", nullptr, QRect(145, 18, 79, 22)},
        {"btnClearHistory", "panHistory", "Clear history now", QRect(307, 19, 100, 20)},
        {"tsConnection", nullptr, nullptr, QRect()},
        {"rgProxySettings", "tsConnection", "Proxy Settings", QRect(10, 7, 407, 178)},
        {"rbNoProxy", "rgProxySettings", "No Proxy (direct connection)", QRect(29, 32, 218, 17)},
        {"rbManuallyProxy", "rgProxySettings", "Manually enter proxy settings", QRect(29, 68, 218, 17)},
        {"labAddress", "rgProxySettings", "Address :", QRect(28, 103, 51, 14)},
        {"edtAddress", "rgProxySettings", "", QRect(85, 100, 121, 22)},
        {"labPort", "rgProxySettings", "Port :", QRect(240, 103, 31, 14)},
        {"edtPort", "rgProxySettings", "", QRect(277, 100, 121, 22)},
        {"labUserName", "rgProxySettings", "User name :", QRect(13, 140, 66, 14)},
        {"edtUserName", "rgProxySettings", "", QRect(85, 136, 121, 22)},
        {"labPassword", "rgProxySettings", "Password :", QRect(212, 140, 59, 14)},
        {"edtPassword", "rgProxySettings", "", QRect(277, 136, 121, 22)},
        {"tsEngine", nullptr, nullptr, QRect()},
        {"rgEngine", "tsEngine", "Translation engine", QRect(10, 4, 407, 90)},
        {"rbEngineWeb", "rgEngine", "Web translation service (needs the Internet)", QRect(20, 20, 380, 17)},
        {"rbEngineOffline", "rgEngine", "Offline on this computer (Apertium: a literal translation)",
         QRect(20, 42, 380, 17)},
        {"rbEngineLibre", "rgEngine", "LibreTranslate server (run by you or your organisation)",
         QRect(20, 64, 380, 17)},
        {"labLibreUrl", "tsEngine", "Server :", QRect(12, 104, 80, 14)},
        {"edtLibreUrl", "tsEngine", "", QRect(96, 100, 235, 22)},
        {"btnLibreTest", "tsEngine", "Test", QRect(337, 99, 80, 24)},
        {"labLibreKey", "tsEngine", "API key :", QRect(12, 130, 80, 14)},
        {"edtLibreKey", "tsEngine", "", QRect(96, 126, 235, 22)},
        {"chkOfflineFallback", "tsEngine", "When the web service cannot be reached, translate offline.",
         QRect(10, 154, 407, 17)},
        {"chkLiveTranslate", "tsEngine", "Translate as I type", QRect(10, 177, 407, 17)},
        {"chkRecogniseDirection", "tsEngine", "Choose the direction from the text", QRect(10, 200, 407, 17)},
        {"labOfflineState", "tsEngine", nullptr, QRect(10, 221, 407, 28)},
        {"btnDefault", nullptr, "Default", QRect(12, 302, 80, 25)},
        {"btnCancel", nullptr, "Cancel", QRect(274, 302, 80, 25)},
        {"btnOk", nullptr, "&OK", QRect(360, 302, 80, 25)},
    };
    // Geometry only means something once the dialog is shown. The wait ensures the window was laid
    // out and exposed.
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    // Visits every page from last to first, so each tab's layout runs. The loop ends on page 0,
    // which the currentIndex check below expects.
    for (int page = child<QTabWidget>(dialog, "PageControl1")->count() - 1; page >= 0; --page) {
        child<QTabWidget>(dialog, "PageControl1")->setCurrentIndex(page);
        SettleLayouts();
    }
    // A fixed-size dialog has equal minimum and maximum size.
    EXPECT_EQ(dialog.minimumSize(), dialog.maximumSize()) << "not resizable";
    // The design size of 457 by 339 pixels may be off by 4 pixels either way to allow for style
    // differences.
    EXPECT_NEAR(dialog.width(), 457, 4);
    EXPECT_NEAR(dialog.height(), 339, 4);
    for (const ControlRow& row : rows) {
        SCOPED_TRACE(row.name);
        // Looking up a QObject also finds non-widget children, so a missing name fails here, apart
        // from a wrong type.
        QObject* c = dialog.findChild<QObject*>(QLatin1String(row.name));
        ASSERT_NE(c, nullptr);
        auto* w = qobject_cast<QWidget*>(c);
        // Tab pages have no parent check, because QTabWidget moves its pages into an internal
        // stacked widget.
        if (row.parent) {
            ASSERT_NE(w, nullptr);
            EXPECT_EQ(w->parentWidget()->objectName(), QLatin1String(row.parent));
        }
        // The buttons stand where the desktop puts them; everything else at its design place.
        if (!row.geometry.isEmpty() && !qobject_cast<QPushButton*>(c)) {
            // Laid out at the design size within a few pixels.
            constexpr int Slack = 4;
            // The actual rectangle goes into the trace, such as "at 10,90 407x55" for rgLang, so
            // one failure shows all four numbers.
            const QRect at = w->geometry();
            SCOPED_TRACE(QStringLiteral("at %1,%2 %3x%4")
                             .arg(at.x())
                             .arg(at.y())
                             .arg(at.width())
                             .arg(at.height())
                             .toStdString());
            EXPECT_NEAR(at.x(), row.geometry.x(), Slack);
            EXPECT_NEAR(at.y(), row.geometry.y(), Slack);
            EXPECT_NEAR(at.width(), row.geometry.width(), Slack);
            EXPECT_NEAR(at.height(), row.geometry.height(), Slack);
        }
        // The text comes from whichever property the control shows: button text, label text, group
        // box title or edit content. For edits, an empty string in the row means the edit must
        // open empty.
        if (row.text) {
            QString text;
            if (auto* b = qobject_cast<QAbstractButton*>(c))
                text = b->text();
            else if (auto* l = qobject_cast<QLabel*>(c))
                text = l->text();
            else if (auto* g = qobject_cast<QGroupBox*>(c))
                text = g->title();
            else if (auto* e = qobject_cast<QLineEdit*>(c))
                text = e->text();
            EXPECT_EQ(text, QString::fromUtf8(row.text));
        }
    }
    EXPECT_EQ(dialog.objectName(), u"frmOptions");
    EXPECT_EQ(dialog.windowTitle(), u"Options");
    // Three pages in this order; tsEngine is the third, and its tab reads Translation.
    EXPECT_EQ(child<QTabWidget>(dialog, "PageControl1")->count(), 3);
    EXPECT_EQ(child<QTabWidget>(dialog, "PageControl1")->widget(0), child<QWidget>(dialog, "tsGeneral"));
    EXPECT_EQ(child<QTabWidget>(dialog, "PageControl1")->widget(1), child<QWidget>(dialog, "tsConnection"));
    EXPECT_EQ(child<QTabWidget>(dialog, "PageControl1")->widget(2), child<QWidget>(dialog, "tsEngine"));
    EXPECT_EQ(child<QTabWidget>(dialog, "PageControl1")->tabText(0), u"General");
    EXPECT_EQ(child<QTabWidget>(dialog, "PageControl1")->tabText(1), u"Connection");
    EXPECT_EQ(child<QTabWidget>(dialog, "PageControl1")->tabText(2), u"Translation");
    // The dialog opens on the first page.
    EXPECT_EQ(child<QTabWidget>(dialog, "PageControl1")->currentIndex(), 0);
    EXPECT_FALSE(child<QComboBox>(dialog, "cmbLang")->isEditable());
    EXPECT_EQ(child<QLineEdit>(dialog, "edtPassword")->echoMode(), QLineEdit::Password);
    // With no settings file written, the proxy defaults to a direct connection.
    EXPECT_TRUE(child<QRadioButton>(dialog, "rbNoProxy")->isChecked());
    EXPECT_FALSE(child<QRadioButton>(dialog, "rbManuallyProxy")->isChecked());
    // The proxy labels are right-aligned so they sit against their edits.
    EXPECT_TRUE(child<QLabel>(dialog, "labAddress")->alignment() & Qt::AlignRight);
    EXPECT_TRUE(child<QLabel>(dialog, "labUserName")->alignment() & Qt::AlignRight);
}

TEST_F(OptionsDialogTest, TabOrderFollowsTheDesign) {
    start();
    OptionsDialog dialog(appSettings, *window->translation()->session(), window.get());
    dialog.show();
    SettleLayouts();
    // Only these widgets are followed; any other widget in the focus chain is skipped. The buttons
    // are appended in screen order.
    QList<QWidget*> expected = {child<QTabWidget>(dialog, "PageControl1"), child<QCheckBox>(dialog, "chkAutoPaste"), child<QCheckBox>(dialog, "chkAutoCopy"),
                                      child<QComboBox>(dialog, "cmbLang"),      child<QRadioButton>(dialog, "rbNoProxy"),    child<QRadioButton>(dialog, "rbManuallyProxy"),
                                      child<QLineEdit>(dialog, "edtAddress"),   child<QLineEdit>(dialog, "edtPort"),      child<QLineEdit>(dialog, "edtUserName"),
                                      child<QLineEdit>(dialog, "edtPassword")};
    expected += buttonsInPlace(dialog);
    QList<QWidget*> chain;
    QWidget* w = child<QTabWidget>(dialog, "PageControl1");
    // Walks the focus chain from the tab widget and collects expected widgets in the order they
    // appear. It stops when it is back at the start or has found as many widgets as expected, so
    // the walk always ends.
    do {
        if (expected.contains(w))
            chain.append(w);
        w = w->nextInFocusChain();
    } while (w != child<QTabWidget>(dialog, "PageControl1") && chain.size() < expected.size());
    EXPECT_EQ(chain, expected);
}

TEST_F(OptionsDialogTest, OpensCentredOverTheMainWindow) {
    start();
    // Moving the window away from its default place makes centring over it distinguishable from
    // centring on the screen.
    window->move(300, 200);
    runOptions([&](OptionsDialog& d) {
        const QPoint delta = d.frameGeometry().center() - window->frameGeometry().center();
        // The two frame centres may differ by at most 2 pixels in total across x and y, which
        // allows for rounding with odd sizes.
        EXPECT_LE(delta.manhattanLength(), 2);
        d.close();
    });
}

// ---------------------------------------------------------------------------------------------
// Showing and editing the settings.

TEST_F(OptionsDialogTest, DirectConnectionShowsEmptyReadOnlyEditsAndClosingWritesThemEmpty) {
    // The file holds full manual-proxy values even though NoProxy is 1.
    writeSettings("[General]\nAutoPaste=1\n[Connection]\nNoProxy=1\nAddress=proxy.local\nPort=8080\n"
                  "UserName=bob\nPassword=plain\n");
    start();
    runOptions([&](OptionsDialog& d) {
        EXPECT_TRUE(child<QCheckBox>(d, "chkAutoPaste")->isChecked());
        EXPECT_FALSE(child<QCheckBox>(d, "chkAutoCopy")->isChecked());
        EXPECT_TRUE(child<QRadioButton>(d, "rbNoProxy")->isChecked());
        // With no proxy, the edits open blank and locked, so the stored values are not shown.
        for (QLineEdit* edit : proxyEdits(d)) {
            EXPECT_TRUE(edit->text().isEmpty()) << edit->objectName().toStdString();
            EXPECT_TRUE(looksReadOnly(edit)) << edit->objectName().toStdString();
        }
        click(child<QPushButton>(d, "btnOk"));
        EXPECT_FALSE(d.isVisible());
    });
    // OK writes each proxy key present but empty. rawSetting therefore finds the key with an empty
    // value, not nullopt.
    for (const char* key : {"Address", "Port", "UserName", "Password"})
        EXPECT_EQ(rawSetting(QLatin1String(key)), QString()) << key;
    EXPECT_EQ(setting(Connection, QStringLiteral("NoProxy")), u"1");
    EXPECT_TRUE(appSettings.noProxy());
    EXPECT_TRUE(appSettings.proxyAddress().isEmpty());
}

TEST_F(OptionsDialogTest, ManualProxyShowsTheSettingsInEditableEdits) {
    // NoProxy=0 selects manual mode. There is no Password key, so only three edits are checked for
    // text.
    writeSettings("[Connection]\nNoProxy=0\nAddress=proxy.local\nPort=8080\nUserName=bob\n");
    start();
    runOptions([&](OptionsDialog& d) {
        EXPECT_TRUE(child<QRadioButton>(d, "rbManuallyProxy")->isChecked());
        EXPECT_EQ(child<QLineEdit>(d, "edtAddress")->text(), u"proxy.local");
        EXPECT_EQ(child<QLineEdit>(d, "edtPort")->text(), u"8080");
        EXPECT_EQ(child<QLineEdit>(d, "edtUserName")->text(), u"bob");
        for (QLineEdit* edit : proxyEdits(d))
            EXPECT_TRUE(looksEditable(edit)) << edit->objectName().toStdString();
        d.close();
    });
}

TEST_F(OptionsDialogTest, NoProxyAfterTypingKeepsAndWritesTheTypedValues) {
    start();
    runOptions([&](OptionsDialog& d) {
        clickOnPage(d, 1, child<QRadioButton>(d, "rbManuallyProxy"));
        for (QLineEdit* edit : proxyEdits(d))
            EXPECT_TRUE(looksEditable(edit)) << edit->objectName().toStdString();
        // Typed while manual mode is on. Switching to No Proxy afterwards locks the edits but
        // keeps their text, unlike opening with NoProxy set, which shows them empty.
        type(d, child<QLineEdit>(d, "edtAddress"), QStringLiteral("10.1.2.3"));
        type(d, child<QLineEdit>(d, "edtPort"), QStringLiteral("3128"));
        clickOnPage(d, 1, child<QRadioButton>(d, "rbNoProxy"));
        for (QLineEdit* edit : proxyEdits(d))
            EXPECT_TRUE(looksReadOnly(edit)) << edit->objectName().toStdString();
        EXPECT_EQ(child<QLineEdit>(d, "edtAddress")->text(), u"10.1.2.3");
        click(child<QPushButton>(d, "btnOk"));
        EXPECT_FALSE(d.isVisible());
    });
    // The typed values are saved alongside NoProxy=1.
    EXPECT_EQ(setting(Connection, QStringLiteral("NoProxy")), u"1");
    EXPECT_EQ(setting(Connection, QStringLiteral("Address")), u"10.1.2.3");
    EXPECT_EQ(setting(Connection, QStringLiteral("Port")), u"3128");
}

TEST_F(OptionsDialogTest, CheckingARadioButtonFromCodeRunsTheHandler) {
    start();
    OptionsDialog dialog(appSettings, *window->translation()->session(), window.get());
    // setChecked without a click or a show still changes the edits, so their state follows the
    // radio button however it is toggled.
    child<QRadioButton>(dialog, "rbManuallyProxy")->setChecked(true);
    EXPECT_TRUE(looksEditable(child<QLineEdit>(dialog, "edtAddress")));
    child<QRadioButton>(dialog, "rbNoProxy")->setChecked(true);
    EXPECT_TRUE(looksReadOnly(child<QLineEdit>(dialog, "edtAddress")));
}

// The engine page: the choice and the fallback are saved and read back, and the page says whether
// the offline engine is installed; choosing it when it is missing says what to install.
TEST_F(OptionsDialogTest, EnginePageSavesTheChoiceAndTellsWhetherApertiumIsThere) {
    start();
    // The defaults with no settings file: the web engine, with offline fallback on.
    EXPECT_EQ(appSettings.engine(), Engine::Web);
    EXPECT_TRUE(appSettings.offlineFallback());
    runOptions([&](OptionsDialog& d) {
        EXPECT_TRUE(child<QRadioButton>(d, "rbEngineWeb")->isChecked());
        EXPECT_TRUE(child<QCheckBox>(d, "chkOfflineFallback")->isChecked());
        // The installed text is only checked where the apertium program is on PATH. The check runs
        // in the background, so the test waits up to 30 seconds for the state to leave Checking.
        if (!QStandardPaths::findExecutable(QStringLiteral("apertium")).isEmpty()) {
            EXPECT_TRUE(QTest::qWaitFor(
                [&] { return d.offlineState() != OfflineEngine::Availability::Checking; }, 30000));
            EXPECT_EQ(child<QLabel>(d, "labOfflineState")->text(),
                      QStringLiteral("The offline engine (Apertium, English–Spanish) is installed."));
        }
        // Chooses offline and unticks fallback. The saved Engine value is 1 for offline, 0 for
        // web, and 2 for the server engine tested below.
        clickOnPage(d, 2, child<QRadioButton>(d, "rbEngineOffline"));
        clickOnPage(d, 2, child<QCheckBox>(d, "chkOfflineFallback"));
        click(child<QPushButton>(d, "btnOk"));
    });
    EXPECT_EQ(rawSetting(QStringLiteral("Engine")), QStringLiteral("1"));
    EXPECT_EQ(rawSetting(QStringLiteral("OfflineFallback")), QStringLiteral("0"));
    EXPECT_EQ(appSettings.engine(), Engine::Offline);
    EXPECT_FALSE(appSettings.offlineFallback());
    EXPECT_TRUE(messages.isEmpty()) << messages.join(u'|').toStdString();

    runOptions([&](OptionsDialog& d) {
        EXPECT_TRUE(child<QRadioButton>(d, "rbEngineOffline")->isChecked());
        EXPECT_FALSE(child<QCheckBox>(d, "chkOfflineFallback")->isChecked());
        // Default puts the web engine and fallback back in the controls. The later check of
        // Engine=0 shows that OK saves them.
        click(child<QPushButton>(d, "btnDefault"));
        EXPECT_TRUE(child<QRadioButton>(d, "rbEngineWeb")->isChecked());
        EXPECT_TRUE(child<QCheckBox>(d, "chkOfflineFallback")->isChecked());
        click(child<QPushButton>(d, "btnOk"));
    });
    EXPECT_EQ(rawSetting(QStringLiteral("Engine")), QStringLiteral("0"));

    // Without Apertium on PATH.
    QTemporaryDir empty;
    // PATH points at an empty temporary directory, so the program search fails. The old PATH is
    // restored after the dialog closes.
    const QByteArray path = qgetenv("PATH");
    qputenv("PATH", QFile::encodeName(empty.path()));
    start(); // a new window, whose engine looks again
    runOptions([&](OptionsDialog& d) {
        EXPECT_TRUE(QTest::qWaitFor(
            [&] { return d.offlineState() == OfflineEngine::Availability::Missing; }, 10000));
        EXPECT_TRUE(child<QLabel>(d, "labOfflineState")->text().contains(QStringLiteral("apertium-eng-spa")));
        clickOnPage(d, 2, child<QRadioButton>(d, "rbEngineOffline"));
        click(child<QPushButton>(d, "btnOk"));
    });
    qputenv("PATH", path);
    // Choosing the missing engine and pressing OK still closes the dialog, with exactly one
    // message naming the packages.
    ASSERT_EQ(messages.size(), 1);
    EXPECT_TRUE(messages[0].contains(QStringLiteral("Install the packages apertium and apertium-eng-spa")))
        << messages[0].toStdString();
}

TEST_F(OptionsDialogTest, SaveWritesItsKeysInOrderUntrimmedWithAProtectedPassword) {
    writeLanguage(QStringLiteral("English.lng"));
    writeLanguage(QStringLiteral("Deutsch.lng"));
    start();
    runOptions([&](OptionsDialog& d) {
        // The file is removed while the dialog is open, so the save writes a fresh file. The line
        // order checked below is then the order in which the dialog writes.
        QFile::remove(dir.settingsFile());
        click(child<QCheckBox>(d, "chkAutoPaste"));
        // Selected from code, which writes nothing at once; OK still saves the choice.
        child<QComboBox>(d, "cmbLang")->setCurrentIndex(child<QComboBox>(d, "cmbLang")->findText(QStringLiteral("Deutsch")));
        clickOnPage(d, 1, child<QRadioButton>(d, "rbManuallyProxy"));
        // Blanks are typed around the address and after the user name to check that both are
        // stored untrimmed.
        type(d, child<QLineEdit>(d, "edtAddress"), QStringLiteral(" proxy "));
        type(d, child<QLineEdit>(d, "edtPort"), QStringLiteral("3128"));
        type(d, child<QLineEdit>(d, "edtUserName"), QStringLiteral("bob "));
        type(d, child<QLineEdit>(d, "edtPassword"), QStringLiteral("s3cr=t pw"));
        // Password echo shows one star per typed character: 9 for the 9 characters of "s3cr=t pw".
        EXPECT_EQ(child<QLineEdit>(d, "edtPassword")->displayText(), QString(9, u'*'));
        click(child<QPushButton>(d, "btnOk"));
        EXPECT_FALSE(d.isVisible());
    });
    QStringList lines;
    // Empty lines, including the one after the final newline, are dropped before counting.
    for (const QByteArray& line : settingsBytes().split('\n')) {
        const QString text = QString::fromUtf8(line).remove(u'\r');
        if (!text.isEmpty())
            lines.append(text);
    }
    // The engine's two keys are written last, into their section.
    ASSERT_EQ(lines.size(), 14) << settingsBytes().toStdString();
    // Two section headers and 11 keys are compared exactly. The fourteenth line, Password, is
    // checked by its prefix, because its protected form is not fixed text.
    const QStringList expected = {"[General]",    "Translator=0",      "AutoPaste=1",
                                  "AutoCopy=0",   "SystemClipboard=1", "DisplayLanguage=Deutsch",
                                  "Engine=0",     "OfflineFallback=1", "[Connection]",
                                  "NoProxy=0",    "Address= proxy ",   "Port=3128",
                                  "UserName=bob "};
    EXPECT_EQ(lines.first(13), expected);
    const QString stored = rawSetting(QStringLiteral("Password")).value_or(QString());
    // The stored password starts with DataProtection::Prefix and never holds the plain text.
    // Unprotecting it must give back the original, blank and equals sign included.
    EXPECT_TRUE(lines[13].startsWith(QStringLiteral("Password=") + QLatin1String(DataProtection::Prefix)));
    EXPECT_FALSE(settingsBytes().contains("s3cr=t"));
    EXPECT_EQ(DataProtection::unprotect(stored), u"s3cr=t pw");
    // Read back plain, in memory and in the dialog.
    EXPECT_EQ(appSettings.proxyPassword(), u"s3cr=t pw");
    // Saving the same password again writes nothing: its stored form stays.
    const QByteArray saved = settingsBytes();
    // Opening shows the plain password, and close() leaves the file byte for byte as it was.
    runOptions([&](OptionsDialog& d) {
        EXPECT_EQ(child<QLineEdit>(d, "edtPassword")->text(), u"s3cr=t pw");
        d.close();
    });
    EXPECT_EQ(settingsBytes(), saved);
}

// The LibreTranslate server: chosen on the engine page with its address and a key stored
// protected; Test asks the main window and shows what it found.
TEST_F(OptionsDialogTest, LibreTranslateServerIsSavedWithAProtectedKeyAndTested) {
    start();
    // Test asks the server typed in, here an address on this computer where nothing listens.
    const QString url = QStringLiteral("http://127.0.0.1:%1/").arg(LocalHttpServer::unusedPort());
    runOptions([&](OptionsDialog& d) {
        // Test with the address still empty only warns. The button stays enabled, because no
        // request is made.
        clickOnPage(d, 2, child<QPushButton>(d, "btnLibreTest"));
        EXPECT_TRUE(child<QPushButton>(d, "btnLibreTest")->isEnabled()) << "no address, no question";
        clickOnPage(d, 2, child<QRadioButton>(d, "rbEngineLibre"));
        // Blanks are typed around the address; the saved URL is expected without them.
        type(d, child<QLineEdit>(d, "edtLibreUrl"), u' ' + url + u' ');
        type(d, child<QLineEdit>(d, "edtLibreKey"), QStringLiteral("k3y-s3cret"));
        EXPECT_EQ(child<QLineEdit>(d, "edtLibreKey")->echoMode(), QLineEdit::Password);
        clickOnPage(d, 2, child<QPushButton>(d, "btnLibreTest"));
        // The button stays disabled while the request runs. Its re-enabling marks the answer,
        // awaited for up to 30 seconds.
        EXPECT_FALSE(child<QPushButton>(d, "btnLibreTest")->isEnabled()) << "until the answer is in";
        EXPECT_TRUE(QTest::qWaitFor([&] { return child<QPushButton>(d, "btnLibreTest")->isEnabled(); }, 30000));
        click(child<QPushButton>(d, "btnOk"));
    });
    // Two warnings: first the empty address, then the failed connection. The reason after the
    // colon in the second comes from the network layer, so only its start is compared.
    EXPECT_EQ(messageKinds,
              (QList<Dialogs::MessageKind>{Dialogs::MessageKind::Warning, Dialogs::MessageKind::Warning}));
    ASSERT_EQ(messages.size(), 2);
    EXPECT_EQ(messages[0], QStringLiteral("Parlivo: Enter the address of the LibreTranslate server first."));
    EXPECT_TRUE(messages[1].startsWith(QStringLiteral("Parlivo: The server does not answer: "))) << messages[1].toStdString();
    EXPECT_EQ(rawSetting(QStringLiteral("Engine")), QStringLiteral("2"));
    // The URL is written trimmed, in its own [LibreTranslate] section.
    EXPECT_TRUE(settingsBytes().contains("[LibreTranslate]\nURL=" + url.toUtf8() + "\n")) << settingsBytes().toStdString();
    EXPECT_FALSE(settingsBytes().contains("k3y-s3cret")) << "the key is stored protected";
    EXPECT_EQ(appSettings.engine(), Engine::Libre);
    // In memory the key reads back as plain text.
    EXPECT_EQ(appSettings.libreApiKey(), QStringLiteral("k3y-s3cret"));
    EXPECT_EQ(appSettings.libreUrl(), url);
}

// ---------------------------------------------------------------------------------------------
// Closing.

struct CloseCase {
    const char* name;
    const char* address; // typed into the edit
    const char* port;
    const char* refusedTo; // the edit OK selects, or nullptr when the dialog closes
    const char* message;   // what OK says then
};

// Each row runs as its own test, named by the row's name field.
class OptionsClosing : public OptionsDialogTest, public ::testing::WithParamInterface<CloseCase> {};

// OK checks a manual proxy: the message names what is missing or wrong and the field is selected;
// the close box closes whatever the fields hold, writing nothing.
TEST_P(OptionsClosing, OkChecksAddressThenPortAndTheCloseBoxNeverTraps) {
    const CloseCase& c = GetParam();
    // Manual proxy with no address, so every row starts from the same incomplete state.
    writeSettings("[Connection]\nNoProxy=0\n");
    start();
    // Taken after start(), so anything start() itself writes is excluded from the comparison.
    const QByteArray before = settingsBytes();
    runOptions([&](OptionsDialog& d) {
        type(d, child<QLineEdit>(d, "edtAddress"), QString::fromUtf8(c.address));
        type(d, child<QLineEdit>(d, "edtPort"), QString::fromUtf8(c.port));
        // close() stands for the close box: it must close even with invalid fields, and write
        // nothing.
        d.close();
        EXPECT_FALSE(d.isVisible()) << "the close box never traps";
    });
    EXPECT_EQ(settingsBytes(), before);
    EXPECT_TRUE(messages.isEmpty());

    // The second round uses OK. The tab is moved to General first, so the test sees OK switch back
    // to the Connection page, index 1, for a refused field.
    const QString error = runOptionsCatching([&](OptionsDialog& d) {
        EXPECT_TRUE(child<QRadioButton>(d, "rbManuallyProxy")->isChecked());
        type(d, child<QLineEdit>(d, "edtAddress"), QString::fromUtf8(c.address));
        type(d, child<QLineEdit>(d, "edtPort"), QString::fromUtf8(c.port));
        child<QTabWidget>(d, "PageControl1")->setCurrentIndex(0);
        click(child<QPushButton>(d, "btnOk"));
        if (!c.refusedTo) {
            EXPECT_FALSE(d.isVisible());
            return;
        }
        EXPECT_TRUE(d.isVisible());
        EXPECT_EQ(child<QTabWidget>(d, "PageControl1")->currentIndex(), 1);
        ASSERT_NE(d.focusWidget(), nullptr);
        EXPECT_EQ(d.focusWidget()->objectName(), QLatin1String(c.refusedTo));
        auto* field = qobject_cast<QLineEdit*>(d.focusWidget());
        ASSERT_NE(field, nullptr);
        // The whole text is selected, so the next keystrokes replace it.
        EXPECT_EQ(field->selectedText(), field->text()) << "ready to be typed over";
        EXPECT_EQ(settingsBytes(), before); // nothing written
        EXPECT_EQ(messages, QStringList{QStringLiteral("Parlivo: ") + QString::fromUtf8(c.message)});
        // Valid values are typed after the refusal, to show that OK is accepted once the fields
        // are corrected.
        type(d, child<QLineEdit>(d, "edtAddress"), QStringLiteral("host"));
        type(d, child<QLineEdit>(d, "edtPort"), QStringLiteral("80"));
        click(child<QPushButton>(d, "btnOk"));
        EXPECT_FALSE(d.isVisible());
    });
    // The dialog takes only ports the HTTP client can use, so handing it the proxy after closing
    // never fails.
    EXPECT_TRUE(error.isEmpty()) << error.toStdString();
    EXPECT_EQ(setting(Connection, QStringLiteral("NoProxy")), u"0");
    // Refused rows end with the corrected host. Accepted rows store the values exactly as typed: a
    // blank address " " passes, and port " 3128 " keeps its blanks.
    if (c.refusedTo) {
        EXPECT_EQ(rawSetting(QStringLiteral("Address")), u"host");
    } else {
        EXPECT_EQ(rawSetting(QStringLiteral("Address")), QString::fromUtf8(c.address));
        EXPECT_EQ(rawSetting(QStringLiteral("Port")), QString::fromUtf8(c.port));
    }
}

// The expected message texts, without the program-name prefix that the captured messages carry.
const char* const NoAddress = "Enter the address of the proxy server, or choose No Proxy.";
const char* const NoPort = "Enter the port of the proxy server, a number from 1 to 65535.";
const char* const BadPort = "The proxy port must be a number from 1 to 65535.";

// The address is checked before the port: with both empty, the address is named. A blank address
// passes, but a blank port counts as invalid, not missing. Ports must be plain decimal numbers
// from 1 to 65535, so 0, 65536, -80, $1F and 80a are refused, while 1, 65535 and " 3128 " pass.
INSTANTIATE_TEST_SUITE_P(
    Cases, OptionsClosing,
    ::testing::Values(CloseCase{"no_address", "", "8080", "edtAddress", NoAddress},
                      CloseCase{"no_address_no_port", "", "", "edtAddress", NoAddress},
                      CloseCase{"no_port", "proxy", "", "edtPort", NoPort},
                      CloseCase{"blank_address_passes", " ", "8080", nullptr, nullptr},
                      CloseCase{"blank_port", "proxy", " ", "edtPort", BadPort},
                      CloseCase{"port_not_a_number", "proxy", "abc", "edtPort", BadPort},
                      CloseCase{"port_zero", "proxy", "0", "edtPort", BadPort},
                      CloseCase{"port_too_large", "proxy", "65536", "edtPort", BadPort},
                      CloseCase{"port_negative", "proxy", "-80", "edtPort", BadPort},
                      CloseCase{"port_hexadecimal", "proxy", "$1F", "edtPort", BadPort},
                      CloseCase{"port_with_letters", "proxy", "80a", "edtPort", BadPort},
                      CloseCase{"port_lowest", "proxy", "1", nullptr, nullptr},
                      CloseCase{"port_highest", "proxy", "65535", nullptr, nullptr},
                      CloseCase{"port_with_blanks", "proxy", " 3128 ", nullptr, nullptr}),
    [](const ::testing::TestParamInfo<CloseCase>& row) { return std::string(row.param.name); });

TEST_F(OptionsDialogTest, AnInvalidPortIsToldInTheInterfaceLanguage) {
    writeLanguage(QStringLiteral("English.lng"));
    writeLanguage(QStringLiteral("Deutsch.lng"),
                  "[TfrmOptions]\nstrInvalidPort=Der Port muss eine Zahl von 1 bis 65535 sein.\n");
    writeSettings("[General]\nDisplayLanguage=Deutsch\n[Connection]\nNoProxy=0\n");
    start();
    runOptions([&](OptionsDialog& d) {
        type(d, child<QLineEdit>(d, "edtAddress"), QStringLiteral("proxy"));
        // 99999 is above 65535, so OK refuses with the German text and the dialog stays open.
        type(d, child<QLineEdit>(d, "edtPort"), QStringLiteral("99999"));
        click(child<QPushButton>(d, "btnOk"));
        EXPECT_TRUE(d.isVisible());
        EXPECT_EQ(messages,
                  QStringList{QStringLiteral("Parlivo: Der Port muss eine Zahl von 1 bis 65535 sein.")});
        type(d, child<QLineEdit>(d, "edtPort"), QStringLiteral("8080"));
        click(child<QPushButton>(d, "btnOk"));
        EXPECT_FALSE(d.isVisible());
    });
    EXPECT_EQ(rawSetting(QStringLiteral("Port")), u"8080");
}

// Cancel, Esc and the close box discard every change: the controls, Default's values, the
// engine, the language picked (whose texts the dialog showed meanwhile).
TEST_F(OptionsDialogTest, CancelEscAndTheCloseBoxDiscardEveryChange) {
    writeLanguage(QStringLiteral("English.lng"));
    writeLanguage(QStringLiteral("Deutsch.lng"),
                  "[TfrmOptions]\nchkAutoPaste_Caption=Automatisch einfuegen\n");
    writeSettings("[General]\nAutoPaste=1\nDisplayLanguage=English\n");
    start();
    const QByteArray before = settingsBytes();
    // The resolved language file path. It is compared after each way of closing to prove the pick
    // was undone.
    const QString language = appSettings.languageFile();
    // Way 0 is Cancel, 1 is Esc, 2 is close().
    for (int way = 0; way < 3; ++way) {
        SCOPED_TRACE(way);
        runOptions([&](OptionsDialog& d) {
            click(child<QCheckBox>(d, "chkAutoCopy"));
            // Default and the offline engine are changed after auto copy, so every kind of change
            // is undone at once.
            click(child<QPushButton>(d, "btnDefault"));
            clickOnPage(d, 2, child<QRadioButton>(d, "rbEngineOffline"));
            pickLanguage(d, QStringLiteral("Deutsch"));
            EXPECT_EQ(child<QCheckBox>(d, "chkAutoPaste")->text(), u"Automatisch einfuegen") << "shown at once";
            if (way == 0)
                click(child<QPushButton>(d, "btnCancel"));
            else if (way == 1)
                QTest::keyClick(&d, Qt::Key_Escape);
            else
                d.close();
            EXPECT_FALSE(d.isVisible());
            // All three ways end with the Rejected result.
            EXPECT_EQ(d.result(), QDialog::Rejected);
        });
        EXPECT_EQ(settingsBytes(), before);
        EXPECT_TRUE(appSettings.autoPaste());
        EXPECT_FALSE(appSettings.autoCopy());
        EXPECT_EQ(appSettings.engine(), Engine::Web);
        EXPECT_EQ(appSettings.languageFile(), language);
    }
    EXPECT_TRUE(messages.isEmpty());
}

// A file that asks for a manual proxy without an address opens as it is and does not trap.
TEST_F(OptionsDialogTest, AManualProxyWithoutAddressInTheFileDoesNotTrap) {
    writeSettings("[Connection]\nNoProxy=0\n");
    start();
    runOptions([&](OptionsDialog& d) {
        EXPECT_TRUE(child<QRadioButton>(d, "rbManuallyProxy")->isChecked());
        EXPECT_EQ(child<QLineEdit>(d, "edtAddress")->text(), QString());
        // Cancel closes even though manual mode has no address.
        click(child<QPushButton>(d, "btnCancel"));
        EXPECT_FALSE(d.isVisible());
    });
}

struct RefusedWriteCase {
    const char* name;
    // Which of the three closing ways the second dialog uses.
    enum How { Ok, CloseBox, Esc } how;
};

class OptionsRefusedWrite : public OptionsDialogTest,
                            public ::testing::WithParamInterface<RefusedWriteCase> {};

// A read-only settings file: closing shows the refusal once and closes all the same, and the main
// window works with what the user chose.
TEST_P(OptionsRefusedWrite, ShowsTheErrorOnceClosesAndKeepsTheChoiceForThisRun) {
    writeLanguage(QStringLiteral("English.lng"));
    // Every key the dialog saves is already present with its value, so the first, unchanged run
    // has nothing to save and so nothing to refuse.
    const QByteArray content =
        "[General]\nTranslator=0\nAutoPaste=0\nAutoCopy=0\nSystemClipboard=1\n"
        "DisplayLanguage=English\nEngine=0\nOfflineFallback=1\n[Connection]\nNoProxy=1\nAddress=\nPort=\n"
        "UserName=\nPassword=\n";
    writeSettings(content);
    // Owner and group may read, and nobody may write, so saving to the file is refused.
    QFile::setPermissions(dir.settingsFile(), QFileDevice::ReadOwner | QFileDevice::ReadGroup);
    start();
    // Nothing changed: nothing to write, nothing to refuse.
    runOptions([&](OptionsDialog& d) { click(child<QPushButton>(d, "btnOk")); });
    EXPECT_TRUE(messages.isEmpty()) << messages.join(u'\n').toStdString();

    // Changes auto paste and the proxy, then closes the dialog in the row's way.
    runOptions([&](OptionsDialog& d) {
        click(child<QCheckBox>(d, "chkAutoPaste"));
        clickOnPage(d, 1, child<QRadioButton>(d, "rbManuallyProxy"));
        type(d, child<QLineEdit>(d, "edtAddress"), QStringLiteral("proxy"));
        type(d, child<QLineEdit>(d, "edtPort"), QStringLiteral("3128"));
        switch (GetParam().how) {
        case RefusedWriteCase::Ok:
            click(child<QPushButton>(d, "btnOk"));
            break;
        case RefusedWriteCase::CloseBox:
            d.close();
            break;
        case RefusedWriteCase::Esc:
            QTest::keyClick(&d, Qt::Key_Escape);
            break;
        }
        EXPECT_FALSE(d.isVisible()) << "the dialog closes";
    });
    // One refusal message naming the file, while the file keeps its original content.
    EXPECT_EQ(messages, QStringList{QStringLiteral("Parlivo: Unable to write to ") + dir.settingsFile()});
    EXPECT_EQ(settingsBytes(), content);
    // The choices still take effect for this run, in appSettings and in the HTTP client's proxy.
    EXPECT_TRUE(appSettings.autoPaste());
    EXPECT_FALSE(appSettings.noProxy());
    EXPECT_EQ(appSettings.proxyAddress(), u"proxy");
    EXPECT_EQ(window->findChild<HttpClient*>()->ProxyServer(), u"proxy");
    // close() returns true, so the failed save does not keep the main window open.
    EXPECT_TRUE(window->close()) << "the main window closes";
}

INSTANTIATE_TEST_SUITE_P(Paths, OptionsRefusedWrite,
                         ::testing::Values(RefusedWriteCase{"ok", RefusedWriteCase::Ok}),
                         [](const ::testing::TestParamInfo<RefusedWriteCase>& row) {
                             return std::string(row.param.name);
                         });

TEST_F(OptionsDialogTest, EscCancelsAndEnterAccepts) {
    writeSettings("[General]\nAutoPaste=1\n");
    start();
    const QByteArray unchanged = settingsBytes();
    runOptions([&](OptionsDialog& d) {
        // Esc cancels at once, also with a manual proxy that has no address yet.
        clickOnPage(d, 1, child<QRadioButton>(d, "rbManuallyProxy"));
        // Esc closes at once, although manual mode with an empty address would make OK refuse.
        QTest::keyClick(&d, Qt::Key_Escape);
        EXPECT_FALSE(d.isVisible());
    });
    EXPECT_EQ(settingsBytes(), unchanged);
    // Enter on a push button with the focus presses it; anywhere else it is OK.
    runOptions([&](OptionsDialog& d) {
        // OK is the dialog's default button, the one Enter presses when no other push button has
        // the focus.
        EXPECT_TRUE(child<QPushButton>(d, "btnOk")->isDefault());
        EXPECT_TRUE(child<QCheckBox>(d, "chkAutoPaste")->isChecked());
        child<QPushButton>(d, "btnDefault")->setFocus();
        // Return on the focused Default button presses that button, not OK. The dialog stays open,
        // and auto paste goes off in the controls.
        QTest::keyClick(child<QPushButton>(d, "btnDefault"), Qt::Key_Return);
        EXPECT_TRUE(d.isVisible());
        EXPECT_FALSE(child<QCheckBox>(d, "chkAutoPaste")->isChecked()); // Default was pressed
        child<QTabWidget>(d, "PageControl1")->setCurrentIndex(0);
        child<QCheckBox>(d, "chkAutoCopy")->setFocus();
        // Keypad Enter on a check box goes to the default button OK, so the dialog closes and
        // saves auto paste as off.
        QTest::keyClick(child<QCheckBox>(d, "chkAutoCopy"), Qt::Key_Enter, Qt::KeypadModifier);
        EXPECT_FALSE(d.isVisible());
    });
    EXPECT_EQ(setting(General, QStringLiteral("AutoPaste")), u"0");
    // In an edit, too; a manual proxy without an address is named first, and the dialog stays.
    runOptions([&](OptionsDialog& d) {
        clickOnPage(d, 1, child<QRadioButton>(d, "rbManuallyProxy"));
        child<QLineEdit>(d, "edtAddress")->setFocus();
        // Return in the empty address edit tries OK, which refuses with one message; Esc then
        // closes without saving.
        QTest::keyClick(child<QLineEdit>(d, "edtAddress"), Qt::Key_Return);
        EXPECT_TRUE(d.isVisible());
        EXPECT_EQ(messages.size(), 1);
        QTest::keyClick(&d, Qt::Key_Escape);
    });
}

// An address the client cannot ask is named at OK, on its page; a passing Test is information,
// not an error.
TEST_F(OptionsDialogTest, LibreTranslateAddressIsCheckedAtOk) {
    start();
    const QByteArray before = settingsBytes();
    // Each address is typed, and the page is switched away. OK must refuse, bring the Translation
    // page back, and put the focus in the URL edit.
    for (const char* bad :
         {"lt.example.org", "ftp://lt.example.org", "http://", "localhost:5000", "http:// x"}) {
        messages.clear();
        runOptions([&](OptionsDialog& d) {
            type(d, child<QLineEdit>(d, "edtLibreUrl"), QString::fromUtf8(bad));
            child<QTabWidget>(d, "PageControl1")->setCurrentIndex(0);
            click(child<QPushButton>(d, "btnOk"));
            EXPECT_TRUE(d.isVisible()) << bad;
            EXPECT_EQ(child<QTabWidget>(d, "PageControl1")->currentWidget(), child<QWidget>(d, "tsEngine")) << bad;
            EXPECT_EQ(d.focusWidget(), child<QLineEdit>(d, "edtLibreUrl")) << bad;
            d.close();
        });
        ASSERT_EQ(messages.size(), 1) << bad;
        EXPECT_TRUE(messages[0].contains(QStringLiteral("is not a valid LibreTranslate address"))) << bad;
        // The message quotes the typed address with its surrounding blanks removed.
        EXPECT_TRUE(messages[0].contains(QString::fromUtf8(bad).trimmed())) << bad;
        EXPECT_EQ(messageKinds.last(), Dialogs::MessageKind::Warning);
    }
    // All five refusals were closed with close(), so nothing has been written.
    EXPECT_EQ(settingsBytes(), before);
    runOptions([&](OptionsDialog& d) {
        type(d, child<QLineEdit>(d, "edtLibreUrl"), QStringLiteral("http://127.0.0.1:5000"));
        // showLibreTestResult is called directly, so each result's message kind is checked without
        // a server. A refused key is a warning that quotes the server's reason.
        d.showLibreTestResult(LibreServerCheck::Result::KeyRefused, QStringLiteral("Invalid API key"));
        EXPECT_EQ(messageKinds.last(), Dialogs::MessageKind::Warning);
        EXPECT_EQ(messages.last(),
                  QStringLiteral("Parlivo: The server answers, but refused the API key: Invalid API key"));
        // A plain answer gives an information message, and OK then saves the typed URL.
        d.showLibreTestResult(LibreServerCheck::Result::Answers, QString());
        click(child<QPushButton>(d, "btnOk"));
        EXPECT_FALSE(d.isVisible());
    });
    EXPECT_EQ(messageKinds.last(), Dialogs::MessageKind::Information);
    EXPECT_TRUE(settingsBytes().contains("URL=http://127.0.0.1:5000")) << settingsBytes().toStdString();
}

// ---------------------------------------------------------------------------------------------
// The language list.

TEST_F(OptionsDialogTest, ListsLanguageFilesWithoutTheirLastExtensionSortedByName) {
    // A name counts only if it ends in .lng, in any letter case. notes.txt and English.lng.bak are
    // left out.
    for (const char* name :
         {"English.lng", "Pt.BR.lng", "UPPER.LNG", ".hidden.lng", "notes.txt", "English.lng.bak"})
        writeLanguage(QLatin1String(name));
    start();
    QStringList listed = OptionsDialog::listLanguages();
    OptionsDialog dialog(appSettings, *window->translation()->session(), window.get());
    QStringList shown;
    for (int i = 0; i < child<QComboBox>(dialog, "cmbLang")->count(); ++i)
        shown.append(child<QComboBox>(dialog, "cmbLang")->itemText(i));
    EXPECT_EQ(shown, listed);
    // Only the last extension is removed, so Pt.BR.lng lists as Pt.BR. A leading dot does not hide
    // a file; ".hidden" sorts first.
    EXPECT_EQ(listed, (QStringList{".hidden", "English", "Pt.BR", "UPPER"}));
    writeLanguage(QStringLiteral("aragonés.lng"));
    // Sorting ignores case: aragonés comes right after .hidden and before English, though
    // lower-case letters follow capitals in code order.
    EXPECT_EQ(OptionsDialog::listLanguages().first(2), (QStringList{".hidden", QStringLiteral("aragonés")}))
        << "whatever the case";
}

TEST_F(OptionsDialogTest, WithoutALanguagesFolderTheListIsEmptyAndClosingKeepsTheSavedLanguage) {
    writeSettings("[General]\nDisplayLanguage=Spanish\n");
    start();
    runOptions([&](OptionsDialog& d) {
        // Without a Languages folder the list is empty and nothing is selected.
        EXPECT_EQ(child<QComboBox>(d, "cmbLang")->count(), 0);
        EXPECT_EQ(child<QComboBox>(d, "cmbLang")->currentIndex(), -1);
        click(child<QPushButton>(d, "btnOk"));
    });
    // OK without a selection keeps the saved Spanish name, not an empty one.
    EXPECT_EQ(rawSetting(QStringLiteral("DisplayLanguage")), QStringLiteral("Spanish"));
    EXPECT_EQ(appSettings.languageFile(), u"./Languages/English.lng") << "shown in English meanwhile";
    // A first start without the folder writes English, never an empty name.
    QFile::remove(dir.settingsFile());
    // The window is reset before start() runs again, so the second run begins with no settings
    // file at all.
    window.reset();
    start();
    runOptions([&](OptionsDialog& d) { click(child<QPushButton>(d, "btnOk")); });
    EXPECT_EQ(rawSetting(QStringLiteral("DisplayLanguage")), QStringLiteral("English"));
}

struct SelectionCase {
    const char* name;
    const char* displayLanguage;
    const char* selected;   // nullptr: no selection
    const char* savedAfter; // DisplayLanguage after closing without a selection
};

class OptionsLanguageSelection : public OptionsDialogTest,
                                 public ::testing::WithParamInterface<SelectionCase> {};

TEST_P(OptionsLanguageSelection, SelectsTheMatchingEntryIgnoringCase) {
    const SelectionCase& c = GetParam();
    writeLanguage(QStringLiteral("English.lng"));
    writeLanguage(QStringLiteral("Deutsch.lng"));
    start();
    // Set in memory after start(), so the dialog reads this value when it opens. The file still
    // holds what start() wrote.
    appSettings.setDisplayLanguage(QString::fromUtf8(c.displayLanguage));
    runOptions([&](OptionsDialog& d) {
        if (c.selected) {
            EXPECT_EQ(child<QComboBox>(d, "cmbLang")->currentText(), QLatin1String(c.selected));
        } else {
            EXPECT_EQ(child<QComboBox>(d, "cmbLang")->currentIndex(), -1);
        }
        click(child<QPushButton>(d, "btnOk"));
    });
    // Without a selection the saved choice stays.
    EXPECT_EQ(rawSetting(QStringLiteral("DisplayLanguage")),
              QString::fromUtf8(c.selected ? c.selected : c.savedAfter));
}

// Matching ignores case, so dEUTSCH selects Deutsch. An unknown or empty name selects nothing, and
// OK leaves English, the value start() wrote.
INSTANTIATE_TEST_SUITE_P(Cases, OptionsLanguageSelection,
                         ::testing::Values(SelectionCase{"exact", "Deutsch", "Deutsch", nullptr},
                                           SelectionCase{"other_case", "dEUTSCH", "Deutsch", nullptr},
                                           SelectionCase{"unmatched", "Klingon", nullptr, "English"},
                                           SelectionCase{"empty", "", nullptr, "English"}),
                         [](const ::testing::TestParamInfo<SelectionCase>& row) {
                             return std::string(row.param.name);
                         });

struct DefaultCase {
    const char* name;
    QStringList files;
    const char* selected; // nullptr: no selection
};

class OptionsDefault : public OptionsDialogTest, public ::testing::WithParamInterface<DefaultCase> {};

TEST_P(OptionsDefault, ResetsTheControlsWithoutWriting) {
    const DefaultCase& c = GetParam();
    for (const QString& file : c.files)
        writeLanguage(file);
    // Every setting here differs from its default, so Default visibly changes each control.
    writeSettings("[General]\nAutoPaste=1\nAutoCopy=1\nSystemClipboard=0\nDisplayLanguage=Deutsch\n"
                  "LiveTranslate=1\nKeepInTray=1\nEngine=2\nOfflineFallback=0\n[Connection]\nNoProxy=0\n"
                  "Address=proxy\nPort=81\n[LibreTranslate]\nURL=https://lt.lan\n");
    start();
    const QString languageBefore = appSettings.languageFile();
    runOptions([&](OptionsDialog& d) {
        EXPECT_EQ(child<QComboBox>(d, "cmbLang")->currentText(), u"Deutsch");
        // Taken inside the dialog, so only Default's effect is compared.
        const QByteArray before = settingsBytes();
        click(child<QPushButton>(d, "btnDefault"));
        EXPECT_FALSE(child<QCheckBox>(d, "chkAutoPaste")->isChecked());
        EXPECT_FALSE(child<QCheckBox>(d, "chkAutoCopy")->isChecked());
        EXPECT_TRUE(child<QCheckBox>(d, "chkSystemClipboard")->isChecked()) << "its default is on";
        EXPECT_FALSE(child<QCheckBox>(d, "chkLiveTranslate")->isChecked());
        EXPECT_FALSE(child<QCheckBox>(d, "chkKeepInTray")->isChecked());
        if (c.selected) {
            EXPECT_EQ(child<QComboBox>(d, "cmbLang")->currentText(), QLatin1String(c.selected));
        } else {
            EXPECT_EQ(child<QComboBox>(d, "cmbLang")->currentIndex(), -1);
        }
        EXPECT_TRUE(child<QRadioButton>(d, "rbNoProxy")->isChecked());
        EXPECT_FALSE(child<QRadioButton>(d, "rbManuallyProxy")->isChecked());
        EXPECT_TRUE(looksReadOnly(child<QLineEdit>(d, "edtAddress")));
        // Default switches to no proxy but keeps the typed address in the locked edit.
        EXPECT_EQ(child<QLineEdit>(d, "edtAddress")->text(), u"proxy");
        // Every setting with a default takes it; addresses and names stay as typed.
        Settings defaults(dir.path() + QStringLiteral("/absent.ini"));
        defaults.load();
        Settings shown(appSettings.file());
        // Reads the controls into a separate Settings object. The unchanged bytes checked below
        // show that this writes nothing.
        d.copySettingsTo(shown);
        EXPECT_EQ(shown.autoPaste(), defaults.autoPaste());
        EXPECT_EQ(shown.autoCopy(), defaults.autoCopy());
        EXPECT_EQ(shown.systemClipboard(), defaults.systemClipboard());
        EXPECT_EQ(shown.liveTranslate(), defaults.liveTranslate());
        EXPECT_EQ(shown.keepInTray(), defaults.keepInTray());
        EXPECT_EQ(shown.engine(), defaults.engine());
        EXPECT_EQ(shown.offlineFallback(), defaults.offlineFallback());
        EXPECT_EQ(shown.noProxy(), defaults.noProxy());
        EXPECT_EQ(shown.proxyPort(), u"81");
        EXPECT_EQ(shown.libreUrl(), u"https://lt.lan");
        EXPECT_EQ(settingsBytes(), before); // nothing written yet
        EXPECT_EQ(appSettings.languageFile(), languageBefore);
        click(child<QPushButton>(d, "btnOk"));
    });
    // Without an English file nothing is selected, and the saved choice stays.
    EXPECT_EQ(rawSetting(QStringLiteral("DisplayLanguage")),
              QString::fromUtf8(c.selected ? c.selected : "Deutsch"));
    EXPECT_EQ(setting(General, QStringLiteral("AutoPaste")), u"0");
    EXPECT_EQ(setting(Connection, QStringLiteral("NoProxy")), u"1");
    EXPECT_EQ(setting(Connection, QStringLiteral("Address")), u"proxy");
    EXPECT_EQ(setting(Connection, QStringLiteral("Port")), u"81");
    // The language chosen by Default is written but not resolved.
    EXPECT_EQ(appSettings.languageFile(), languageBefore);
}

// Default selects an English file matched without regard to case, here english.lng, and selects
// nothing when no English file is listed.
INSTANTIATE_TEST_SUITE_P(
    Cases, OptionsDefault,
    ::testing::Values(DefaultCase{"english_listed", {"Deutsch.lng", "english.lng"}, "english"},
                      DefaultCase{"english_missing", {"Deutsch.lng"}, nullptr}),
    [](const ::testing::TestParamInfo<DefaultCase>& row) { return std::string(row.param.name); });

// Keep running in the tray: shown and saved like the other boxes; where the desktop has no tray
// it cannot be changed and its tip says why.
struct KeepInTrayCase {
    const char* name;
    bool trayAvailable;
    const char* inFile; // nullptr: not in the file
    // Whether the test clicks the box before OK.
    bool click;
    // The check state expected when the dialog opens.
    bool shown;
    const char* saved; // nullptr: still not in the file
};

class OptionsKeepInTray : public OptionsDialogTest, public ::testing::WithParamInterface<KeepInTrayCase> {};

TEST_P(OptionsKeepInTray, ShowsAndSavesTheChoiceAndIsDisabledWithoutATray) {
    const KeepInTrayCase& c = GetParam();
    // Forces tray availability for this test. The destructor removes the override at scope exit,
    // also when an assertion returns early.
    struct Fake {
        explicit Fake(bool available) { TrayIcon::setAvailableForTesting(available); }
        ~Fake() { TrayIcon::setAvailableForTesting(std::nullopt); }
    } fake(c.trayAvailable);
    // The KeepInTray key is written only when the row gives a value.
    writeSettings(QByteArray("[General]\n") + (c.inFile ? QByteArray("KeepInTray=") + c.inFile + "\n" : ""));
    start();
    runOptions([&](OptionsDialog& d) {
        QCheckBox* box = child<QCheckBox>(d, "chkKeepInTray");
        EXPECT_EQ(box->isEnabled(), c.trayAvailable);
        EXPECT_EQ(box->toolTip(),
                  c.trayAvailable ? QString() : QStringLiteral("This desktop has no system tray."));
        EXPECT_EQ(box->isChecked(), c.shown);
        if (c.click)
            clickOnPage(d, 0, box);
        click(child<QPushButton>(d, "btnOk"));
    });
    EXPECT_EQ(rawSetting(QStringLiteral("KeepInTray")),
              c.saved ? std::optional<QString>(QLatin1String(c.saved)) : std::nullopt);
    // In memory the option is on only when the saved value is 1.
    EXPECT_EQ(appSettings.keepInTray(), c.saved && QLatin1String(c.saved) == u"1");
}

// Without a tray, a click does nothing and the stored value, or its absence, stays. With a tray, a
// click toggles the box and OK writes 0 or 1.
INSTANTIATE_TEST_SUITE_P(
    Cases, OptionsKeepInTray,
    ::testing::Values(KeepInTrayCase{"no_tray_untouched", false, nullptr, false, false, nullptr},
                      KeepInTrayCase{"no_tray_kept_on", false, "1", false, true, "1"},
                      KeepInTrayCase{"no_tray_click_ignored", false, nullptr, true, false, nullptr},
                      KeepInTrayCase{"tray_turned_on", true, nullptr, true, false, "1"},
                      KeepInTrayCase{"tray_turned_off", true, "1", true, true, "0"},
                      KeepInTrayCase{"tray_left_off", true, "0", false, false, "0"}),
    [](const ::testing::TestParamInfo<KeepInTrayCase>& row) { return std::string(row.param.name); });

// Without a tray, the tip is read in the interface language.
TEST_F(OptionsDialogTest, TheNoTrayTipIsInTheInterfaceLanguage) {
    // Copies the Spanish language file from the build directory's Languages folder, so the tip and
    // caption come from the real translations.
    QFile spanish(TempAppDir::buildDirectory() + QStringLiteral("/Languages/Spanish.lng"));
    ASSERT_TRUE(spanish.open(QIODevice::ReadOnly));
    writeLanguage(QStringLiteral("Spanish.lng"), spanish.readAll());
    writeSettings("[General]\nDisplayLanguage=Spanish\n");
    start();
    runOptions([&](OptionsDialog& d) {
        EXPECT_FALSE(child<QCheckBox>(d, "chkKeepInTray")->isEnabled());
        EXPECT_EQ(child<QCheckBox>(d, "chkKeepInTray")->toolTip(),
                  QStringLiteral("Este escritorio no tiene bandeja del sistema."));
        EXPECT_EQ(child<QCheckBox>(d, "chkKeepInTray")->text(),
                  QStringLiteral("Seguir en la bandeja del sistema al cerrar la ventana"));
        d.close();
    });
}

TEST_F(OptionsDialogTest, PickingALanguageShowsItAndOkSavesIt) {
    writeLanguage(QStringLiteral("English.lng"));
    writeLanguage(QStringLiteral("Deutsch.lng"));
    // Manual proxy with an empty address, so the first OK is refused and puts the focus on the
    // address edit.
    writeSettings("[General]\nDisplayLanguage=English\n[Connection]\nNoProxy=0\nAddress=\nPort=\n");
    start();
    runOptions([&](OptionsDialog& d) {
        EXPECT_FALSE(rawSetting(QStringLiteral("AutoPaste")).has_value());
        const QByteArray before = settingsBytes();
        // The pick resolves the language file at once but writes nothing until OK.
        pickLanguage(d, QStringLiteral("Deutsch"));
        EXPECT_EQ(settingsBytes(), before) << "saved with OK";
        EXPECT_EQ(appSettings.languageFile(), u"./Languages/Deutsch.lng");
        click(child<QPushButton>(d, "btnOk"));
        EXPECT_TRUE(d.isVisible());
        EXPECT_EQ(d.focusWidget(), child<QLineEdit>(d, "edtAddress"));
        type(d, child<QLineEdit>(d, "edtAddress"), QStringLiteral("proxy"));
        type(d, child<QLineEdit>(d, "edtPort"), QStringLiteral("8080"));
        click(child<QPushButton>(d, "btnOk"));
        EXPECT_FALSE(d.isVisible());
    });
    EXPECT_EQ(appSettings.displayLanguage(), u"Deutsch");
    EXPECT_EQ(setting(General, QStringLiteral("DisplayLanguage")), u"Deutsch");
    EXPECT_EQ(appSettings.proxyAddress(), u"proxy");
}

// A selection from code, unlike a pick by the user, must leave the file untouched.
TEST_F(OptionsDialogTest, SelectingALanguageFromCodeWritesNothing) {
    writeLanguage(QStringLiteral("English.lng"));
    writeLanguage(QStringLiteral("Deutsch.lng"));
    start();
    runOptions([&](OptionsDialog& d) {
        const QByteArray before = settingsBytes();
        child<QComboBox>(d, "cmbLang")->setCurrentIndex(child<QComboBox>(d, "cmbLang")->findText(QStringLiteral("Deutsch")));
        EXPECT_EQ(settingsBytes(), before);
        click(child<QPushButton>(d, "btnOk"));
    });
}

TEST_F(OptionsDialogTest, ARefusedSaveOfAPickedLanguageIsShownAndThePickIsInForce) {
    writeLanguage(QStringLiteral("English.lng"));
    writeLanguage(QStringLiteral("Deutsch.lng"), "[TfrmOptions]\nchkAutoPaste_Caption=Automatisch einfuegen\n"
                                                 "[TfrmMain]\nlabFrom_Caption=Uebersetzen aus :\n");
    writeSettings("[General]\nDisplayLanguage=English\n");
    start();
    runOptions([&](OptionsDialog& d) {
        // Write access is removed while the dialog is open, after start() has read the file.
        QFile::setPermissions(dir.settingsFile(), QFileDevice::ReadOwner);
        pickLanguage(d, QStringLiteral("Deutsch"));
        EXPECT_TRUE(messages.isEmpty()) << "nothing written before OK";
        EXPECT_EQ(appSettings.languageFile(), u"./Languages/Deutsch.lng");
        EXPECT_EQ(child<QCheckBox>(d, "chkAutoPaste")->text(), u"Automatisch einfuegen");
        click(child<QPushButton>(d, "btnOk"));
        EXPECT_FALSE(d.isVisible());
    });
    // The save fails with one message. Yet the picked language is in force in the main window and
    // in memory, while the file keeps English.
    EXPECT_EQ(messages, QStringList{QStringLiteral("Parlivo: Unable to write to ") + dir.settingsFile()});
    EXPECT_EQ(child<QLabel>(*window, "labFrom")->text(), u"Uebersetzen aus :");
    EXPECT_EQ(appSettings.displayLanguage(), u"Deutsch");
    EXPECT_EQ(settingsBytes(), QByteArray("[General]\nDisplayLanguage=English\n"));
}

// ---------------------------------------------------------------------------------------------
// The language of the dialog and of the main window.

TEST_F(OptionsDialogTest, PickedLanguageAppliesAtOnceEverywhereAndCancelTakesItBack) {
    // Both files translate a dialog check box and a main-window label. Deutsch also translates the
    // Connection tab, the title, and two proxy labels with longer captions.
    writeLanguage(QStringLiteral("English.lng"), "[TfrmOptions]\nchkAutoPaste_Caption=Auto paste\n"
                                                 "[TfrmMain]\nlabFrom_Caption=Translate from :\n");
    writeLanguage(QStringLiteral("Deutsch.lng"),
                  "[TfrmOptions]\nchkAutoPaste_Caption=Automatisch einfuegen\n"
                  "tsConnection_Caption=Verbindung\nfrmOptions_Caption=Optionen\n"
                  "labAddress_Caption=Adresse des Proxyservers :\n"
                  "labPort_Caption=Anschlussnummer :\n"
                  "[TfrmMain]\nlabFrom_Caption=Uebersetzen aus :\n");
    writeSettings("[General]\nDisplayLanguage=English\n");
    start();
    ASSERT_EQ(child<QLabel>(*window, "labFrom")->text(), u"Translate from :");
    runOptions([&](OptionsDialog& d) {
        EXPECT_EQ(child<QCheckBox>(d, "chkAutoPaste")->text(), u"Auto paste");
        pickLanguage(d, QStringLiteral("Deutsch"));
        EXPECT_EQ(child<QCheckBox>(d, "chkAutoPaste")->text(), u"Automatisch einfuegen");
        // Texts the file lacks are the built-in ones, never the button box's own.
        EXPECT_EQ(child<QPushButton>(d, "btnDefault")->text(), u"Default");
        EXPECT_EQ(child<QPushButton>(d, "btnOk")->text(), u"&OK");
        EXPECT_EQ(child<QTabWidget>(d, "PageControl1")->tabText(1), u"Verbindung");
        // Longer captions widen their labels, each still right before its edit, and the dialog
        // grows when the page needs more room.
        child<QTabWidget>(d, "PageControl1")->setCurrentIndex(1);
        SettleLayouts();
        EXPECT_EQ(child<QLabel>(d, "labAddress")->text(), u"Adresse des Proxyservers :");
        // Each label is at least as wide as its text needs. Its right edge ends 7 pixels before
        // its edit, give or take 2.
        for (auto [label, edit] : {std::pair{child<QLabel>(d, "labAddress"), child<QLineEdit>(d, "edtAddress")}, std::pair{child<QLabel>(d, "labPort"), child<QLineEdit>(d, "edtPort")}}) {
            EXPECT_GE(label->width(), label->sizeHint().width());
            EXPECT_NEAR(label->geometry().right() + 7, edit->x(), 2);
        }
        // The longer address label must not push the address edit into the port label, and the
        // group box must stay within its page.
        EXPECT_LT(child<QLineEdit>(d, "edtAddress")->geometry().right(), child<QLabel>(d, "labPort")->x());
        EXPECT_LE(child<QGroupBox>(d, "rgProxySettings")->geometry().right(), child<QWidget>(d, "tsConnection")->width());
        EXPECT_EQ(d.windowTitle(), u"Optionen"); // the title follows the language
        EXPECT_EQ(child<QLabel>(*window, "labFrom")->text(), u"Uebersetzen aus :") << "the main window too";
        click(child<QPushButton>(d, "btnCancel"));
    });
    EXPECT_EQ(child<QLabel>(*window, "labFrom")->text(), u"Translate from :") << "Cancel brings English back";
    // Reopening shows English again, so Cancel also reverted the dialog's texts; this time OK
    // keeps Deutsch.
    runOptions([&](OptionsDialog& d) {
        EXPECT_EQ(child<QCheckBox>(d, "chkAutoPaste")->text(), u"Auto paste");
        pickLanguage(d, QStringLiteral("Deutsch"));
        click(child<QPushButton>(d, "btnOk"));
    });
    EXPECT_EQ(child<QLabel>(*window, "labFrom")->text(), u"Uebersetzen aus :");
}

// Qt's own translations, which a language with a locale brings, reach the dialog too: its buttons
// keep the language file's texts, not Qt's.
TEST_F(OptionsDialogTest, ButtonsKeepTheLanguageFilesTextsWhenQtsTranslationsComeIn) {
    writeLanguage(QStringLiteral("English.lng"));
    // The Spanish file sets a locale and captions for all three buttons.
    writeLanguage(QStringLiteral("Spanish.lng"), "[TfrmMain]\nstrLocale=es\n"
                                                 "[TfrmOptions]\nbtnDefault_Caption=Restablecer\n"
                                                 "btnCancel_Caption=Cancelar\nbtnOk_Caption=&Aceptar\n");
    writeSettings("[General]\nDisplayLanguage=English\n");
    start();
    runOptions([&](OptionsDialog& d) {
        pickLanguage(d, QStringLiteral("Spanish"));
        QCoreApplication::processEvents(); // the language change Qt posts for its translations
        EXPECT_EQ(child<QPushButton>(d, "btnDefault")->text(), u"Restablecer");
        EXPECT_EQ(child<QPushButton>(d, "btnCancel")->text(), u"Cancelar");
        EXPECT_EQ(child<QPushButton>(d, "btnOk")->text(), u"&Aceptar");
        d.close();
    });
    EXPECT_EQ(child<QPushButton>(*window, "btnTranslate")->text(), u"&Translate") << "Cancel brings English back";
}

TEST_F(OptionsDialogTest, OpeningResolvesTheLanguageFile) {
    writeLanguage(QStringLiteral("English.lng"));
    writeLanguage(QStringLiteral("Deutsch.lng"));
    writeSettings("[General]\nDisplayLanguage=English\n");
    start();
    ASSERT_EQ(appSettings.languageFile(), u"./Languages/English.lng");
    // Written behind the program's back: the next opening takes it up.
    IniFile::writeString(dir.settingsFile(), General, QStringLiteral("DisplayLanguage"), QStringLiteral("Deutsch"));
    runOptions([&](OptionsDialog& d) {
        EXPECT_EQ(appSettings.languageFile(), u"./Languages/Deutsch.lng");
        d.close();
    });
}

} // namespace

namespace {

// ---------------------------------------------------------------------------------------------
// The keyboard and screen readers.

// Tab goes through the shown page's controls, then the buttons, and back to the page tabs.
TEST_F(OptionsDialogTest, TabOrderOfEachPage) {
    start();
    runOptions([&](OptionsDialog& d) {
        // Tab only moves focus inside the active window, so the test waits for activation first.
        d.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&d));
        // For each page, the widgets Tab visits after the tab bar. Only the checked radio button
        // of each group is a stop: rbNoProxy and rbEngineWeb by default.
        const QList<QList<QWidget*>> pages = {
            {child<QCheckBox>(d, "chkAutoPaste"), child<QCheckBox>(d, "chkAutoCopy"),
             child<QCheckBox>(d, "chkSystemClipboard"), child<QComboBox>(d, "cmbLang"),
             child<QKeySequenceEdit>(d, "kseSelectionShortcut"),
             child<QCheckBox>(d, "chkKeepHistory"), child<QComboBox>(d, "cmbForgetHistory"),
             child<QPushButton>(d, "btnClearHistory")},
            {child<QRadioButton>(d, "rbNoProxy"), child<QLineEdit>(d, "edtAddress"),
             child<QLineEdit>(d, "edtPort"), child<QLineEdit>(d, "edtUserName"),
             child<QLineEdit>(d, "edtPassword")},
            {child<QRadioButton>(d, "rbEngineWeb"), child<QLineEdit>(d, "edtLibreUrl"),
             child<QPushButton>(d, "btnLibreTest"), child<QLineEdit>(d, "edtLibreKey"),
             child<QCheckBox>(d, "chkOfflineFallback"), child<QCheckBox>(d, "chkLiveTranslate"),
             child<QCheckBox>(d, "chkRecogniseDirection")},
        };
        for (int page = 0; page < pages.size(); ++page) {
            SCOPED_TRACE(page);
            child<QTabWidget>(d, "PageControl1")->setCurrentIndex(page);
            // Focus starts on the tab bar, with a Tab reason, as if the user had tabbed there.
            child<QTabWidget>(d, "PageControl1")->tabBar()->setFocus(Qt::TabFocusReason);
            QList<QWidget*> expected = pages[page];
            // After the page's controls come the buttons in screen order, then the tab bar again,
            // which closes the cycle.
            expected << buttonsInPlace(d) << child<QTabWidget>(d, "PageControl1")->tabBar();
            for (QWidget* next : expected) {
                // Each Tab is sent to whatever has the focus now, so one wrong step shifts every
                // later comparison.
                QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
                EXPECT_EQ(QApplication::focusWidget(), next) << next->objectName().toStdString();
            }
        }
        d.close();
    });
}

// Edits and the list are named by their labels, buttons and boxes by their captions.
TEST_F(OptionsDialogTest, ScreenReadersReadEachControlByItsCaption) {
    start();
    runOptions([&](OptionsDialog& d) {
        // Edits and the list are named by their buddy labels, trailing colon included. OK's name
        // drops the ampersand of its "&OK" caption.
        const std::pair<QWidget*, const char*> rows[] = {
            {child<QComboBox>(d, "cmbLang"), "Please select a default Language :"},
            {child<QLineEdit>(d, "edtAddress"), "Address :"},
            {child<QLineEdit>(d, "edtPort"), "Port :"},
            {child<QLineEdit>(d, "edtUserName"), "User name :"},
            {child<QLineEdit>(d, "edtPassword"), "Password :"},
            {child<QLineEdit>(d, "edtLibreUrl"), "Server :"},
            {child<QLineEdit>(d, "edtLibreKey"), "API key :"},
            {child<QCheckBox>(d, "chkAutoPaste"), "Auto paste from clipboard in source language."},
            {child<QRadioButton>(d, "rbManuallyProxy"), "Manually enter proxy settings"},
            {child<QPushButton>(d, "btnLibreTest"), "Test"},
            {child<QPushButton>(d, "btnOk"), "OK"},
        };
        for (auto [control, name] : rows) {
            // The interface comes from Qt's accessibility layer, the one screen readers query.
            QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(control);
            ASSERT_NE(accessible, nullptr);
            EXPECT_EQ(accessible->text(QAccessible::Name), QString::fromUtf8(name))
                << control->objectName().toStdString();
        }
        d.close();
    });
}

} // namespace
