/*
 * Checks the main window through GoogleTest and Qt Test: its design-time look, the Help menu, URL
 * commands, layout growth, saved placement, tab order, keys, error handling and skins. Each test
 * builds a window with the fixture's create or createAndShow, then finds controls by object name
 * and compares geometry, texts and state with fixed expectations. The fixture's directory,
 * settings file, window pointer and collected messages are shared by all the tests. A new window
 * can only be created after window.reset() has destroyed the previous one, and application-wide
 * state such as the style sheet, URL handlers and PATH is put back before the test ends.
 */
#include "BuildConfig.h"
#include "gui/HelpMenu.h"
#include "gui/MainWindow.h"
#include "gui/Dialogs.h"
#include "platform/Exception.h"
#include "gui/TranslationPane.h"
#include "settings/Settings.h"
#include "support/Layouts.h"
#include "support/MainWindowFixture.h"

#include <QAction>
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QLayout>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QSignalSpy>
#include <QStatusBar>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include "support/Controls.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

// Fixture that adds an untyped lookup by object name, for rows whose control may not be a widget.
class MainWindowTest : public MainWindowFixture {
protected:
    // findChild searches every descendant of the window, not just direct children, and returns
    // nullptr when no object has the name, which ControlsTable asserts against before casting.
    QObject* component(const char* name) const {
        return window->findChild<QObject*>(QLatin1String(name));
    }
};

TEST_F(MainWindowTest, WindowPropertiesAndStatusBar) {
    MainWindow& w = createAndShow();
    EXPECT_EQ(w.objectName(), QStringLiteral("frmMain"));
    EXPECT_EQ(w.windowTitle(), QStringLiteral("FREE Parlivo"));
    // 528 by 545 is the designed default size; the next check proves the minimum is smaller, so
    // the window is not fixed at this size.
    EXPECT_EQ(w.size(), QSize(528, 545));
    EXPECT_LT(w.minimumSizeHint().height(), 545) << "the window can be made smaller and larger";
    EXPECT_TRUE(w.windowFlags() & Qt::WindowMaximizeButtonHint);
    EXPECT_TRUE(w.windowFlags() & Qt::WindowMinimizeButtonHint);
    EXPECT_EQ(w.font().family(), QStringLiteral("Tahoma"));
    EXPECT_EQ(w.font().pixelSize(), 12);
    EXPECT_EQ(child<QStatusBar>(w, "Bar")->findChild<QLabel*>()->text(), QLatin1String(BuildConfig::Copyright));
    EXPECT_TRUE(child<QPushButton>(w, "btnTranslate")->isDefault());
    EXPECT_FALSE(child<QPushButton>(w, "btnHelp")->isDefault());
    // The loading indicator starts empty, with neither a still picture nor an animation set.
    EXPECT_TRUE(child<QLabel>(w, "ImgLoad")->pixmap().isNull());
    EXPECT_EQ(child<QLabel>(w, "ImgLoad")->movie(), nullptr);
    // A default-constructed Settings resolves to the settings file inside the fixture's directory.
    EXPECT_EQ(Settings().file(), dir.settingsFile()) << "the program's settings, as the application makes them";
}

// Every control of the window, by the name the language files use.
TEST_F(MainWindowTest, ControlsTable) {
    // The design texts, before any language file replaces them.
    QDir(dir.file(QStringLiteral("Languages"))).removeRecursively();
    // Built and shown in two steps because the language folder had to be removed before the window
    // reads it.
    create().show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    EXPECT_EQ(window->size(), WindowPlacement::DefaultSize);
    // One expected control: an empty hint means no tooltip, a zero width means the size is not
    // checked, and a left of -1 means x is not checked.
    struct Row {
        const char* name;
        const char* caption; // nullptr: not checked
        const char* hint;
        int tag; // -1: none
        QRect geometry;
    };
    const Row rows[] = {
        {"labFrom", "Translate from :", "", -1, {9, 17, 0, 0}},
        {"labFromLang", "English", "", -1, {-1, 17, 0, 0}},
        {"E1", nullptr, "", -1, {8, 37, 478, 180}},
        {"labTo", "Translate into :", "", -1, {9, 223, 0, 0}},
        {"labToLang", "Spanish", "", -1, {-1, 223, 0, 0}},
        {"ImgLoad", nullptr, "", -1, {-1, 223, 16, 13}},
        {"e2", nullptr, "", -1, {8, 245, 478, 180}},
        {"btnOpen", nullptr, "Open", 0, {491, 52, 25, 25}},
        {"btnClear", nullptr, "Clear", 0, {491, 82, 25, 25}},
        {"btnSave", nullptr, "Save", 0, {491, 112, 25, 25}},
        {"btnCopy", nullptr, "Copy To Clipboard", 0, {491, 142, 25, 25}},
        {"btnPaste", nullptr, "Paste From Clipboard", 0, {491, 172, 25, 25}},
        {"btnSwap", nullptr, "Swap", -1, {491, 215, 25, 25}},
        {"btnClear2", nullptr, "Clear", 1, {491, 260, 25, 25}},
        {"btnSave2", nullptr, "Save", 1, {491, 290, 25, 25}},
        {"btnCopy2", nullptr, "Copy To Clipboard", 1, {491, 320, 25, 25}},
        {"btnPaste2", nullptr, "Paste From Clipboard", 1, {491, 350, 25, 25}},
        {"btnPrint", nullptr, "Print", -1, {491, 380, 25, 25}},
        {"btnListen", nullptr, "Listen", 0, {-1, 15, 20, 20}},
        {"btnListen2", nullptr, "Listen", 1, {-1, 218, 20, 20}},
        {"rgDirection", "Translation Direction", "", -1, {12, 429, 475, 48}},
        {"rbEngToChn", "Translate English to Spanish", "", -1, {27, 20, 203, 17}},
        {"rbChnToEng", "Translate Spanish to English", "", -1, {251, 20, 203, 17}},
        {"btnHelp", "&Help", "", -1, {13, 488, 88, 25}},
        {"btnTranslate", "&Translate", "", -1, {373, 488, 113, 25}},
        {"Bar", nullptr, "", -1, {0, 523, 528, 22}},
    };
    // Failures carry the row's name through SCOPED_TRACE, so a wrong pixel points at its control.
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        QObject* object = component(row.name);
        ASSERT_NE(object, nullptr);
        // qobject_cast yields nullptr for objects that are not widgets, such as actions or menus.
        auto* widget = qobject_cast<QWidget*>(object);
        ASSERT_NE(widget, nullptr);
        EXPECT_EQ(widget->toolTip(), QLatin1String(row.hint));
        // Laid out at the default size as the window was designed, within a few pixels; a left
        // of -1: behind its caption, wherever that ends. Inside the direction box, relative to it.
        QWidget* frame = widget->parentWidget() == child<QGroupBox>(*window, "rgDirection")
                             ? static_cast<QWidget*>(child<QGroupBox>(*window, "rgDirection"))
                             : window.get();
        // Positions are taken in the frame's coordinates, so rbEngToChn is expected at (27, 20)
        // inside the direction box rather than at window coordinates.
        const QPoint at = widget == frame ? QPoint() : widget->mapTo(frame, QPoint(0, 0));
        // With a slack of 4, btnOpen's expected top of 52 passes anywhere from 48 to 56.
        constexpr int Slack = 4;
        if (row.geometry.left() >= 0) {
            EXPECT_NEAR(at.x(), row.geometry.left(), Slack);
        }
        EXPECT_NEAR(at.y(), row.geometry.top(), Slack);
        // Rows with zero width, the captioned labels, get their size checked against sizeHint
        // further down instead.
        if (row.geometry.width() > 0) {
            EXPECT_NEAR(widget->width(), row.geometry.width(), Slack);
            EXPECT_NEAR(widget->height(), row.geometry.height(), Slack);
        }
        // The caption is read by widget kind: label text, group box title, or button text, which
        // also covers the radio buttons.
        if (row.caption) {
            if (auto* label = qobject_cast<QLabel*>(widget)) {
                EXPECT_EQ(label->text(), QLatin1String(row.caption));
            } else if (auto* box = qobject_cast<QGroupBox*>(widget)) {
                EXPECT_EQ(box->title(), QLatin1String(row.caption));
            } else if (auto* button = qobject_cast<QAbstractButton*>(widget)) {
                EXPECT_EQ(button->text(), QLatin1String(row.caption));
            }
        }
        // Every tool button must be iconic, flat until hovered, reachable by Tab and named for
        // screen readers by its tip.
        if (auto* tool = qobject_cast<QToolButton*>(widget)) {
            EXPECT_EQ(tool->focusPolicy(), Qt::TabFocus) << "reached with Tab, not taken by a click";
            EXPECT_EQ(tool->accessibleName(), tool->toolTip()) << "read by what it does";
            EXPECT_TRUE(tool->autoRaise());
            EXPECT_FALSE(tool->icon().isNull());
        }
        // Only labels with a caption row are styled captions; ImgLoad has none and is skipped.
        if (auto* label = qobject_cast<QLabel*>(widget); label && row.caption) {
            EXPECT_TRUE(label->font().bold());
            EXPECT_EQ(label->textFormat(), Qt::PlainText) << "captions are never read as markup";
            EXPECT_EQ(label->palette().color(QPalette::WindowText), QColor(0x80, 0, 0));
            EXPECT_GE(label->width(), label->sizeHint().width()) << "labels fit their caption";
            EXPECT_GE(label->height(), label->sizeHint().height());
        }
    }
    // The push buttons are not tool buttons, so their icons are checked here, outside the loop.
    EXPECT_FALSE(child<QPushButton>(*window, "btnHelp")->icon().isNull());
    EXPECT_FALSE(child<QPushButton>(*window, "btnTranslate")->icon().isNull());
    EXPECT_TRUE(child<QRadioButton>(*window, "rbEngToChn")->isChecked());
}

TEST_F(MainWindowTest, HelpMenuEntriesAndPosition) {
    MainWindow& w = createAndShow();
    const QList<QAction*> actions = child<QMenu>(w, "pmHelp")->actions();
    // Six entries: four commands and two separators.
    ASSERT_EQ(actions.size(), 6);
    const char* names[] = {"miOptions", "", "miWebSite", "miContactUs", "", "miAbout"};
    const char* captions[] = {"Options", "", "Visit Home", "Contact Us", "", "About"};
    for (int i = 0; i < 6; ++i) {
        EXPECT_EQ(actions[i]->objectName(), QLatin1String(names[i]));
        // An empty caption marks where a separator is expected.
        EXPECT_EQ(actions[i]->isSeparator(), captions[i][0] == '\0');
        if (!actions[i]->isSeparator()) {
            EXPECT_EQ(actions[i]->text(), QLatin1String(captions[i]));
        }
    }
    // With room below, the menu opens 2 pixels under the button: its left 13, and its top 488 plus
    // height 25 plus 2, giving 515 in window coordinates.
    EXPECT_EQ(w.helpMenu()->positionFor(child<QPushButton>(w, "btnHelp")), w.mapToGlobal(QPoint(13, 515)));
    w.showHelpMenu();
    EXPECT_TRUE(child<QMenu>(w, "pmHelp")->isVisible());
    // Icons are present only once the menu has been shown; each command has one and no separator
    // does.
    for (QAction* action : actions) // the pictures come with the menu
        EXPECT_EQ(action->icon().isNull(), action->isSeparator()) << action->objectName().toStdString();
    child<QMenu>(w, "pmHelp")->hide();

    // With no room below the button (a window down to the screen's bottom), it opens above it.
    const QRect screen = w.screen()->availableGeometry();
    // The window's y minus its frame's y is the title bar offset; moving by it puts the frame's
    // bottom 5 pixels above the available area's bottom, leaving no room below the button.
    w.move(w.x(), screen.bottom() - w.frameGeometry().height() + 1 + (w.y() - w.frameGeometry().y()) - 5);
    SettleLayouts();
    const QPoint above = w.helpMenu()->positionFor(child<QPushButton>(w, "btnHelp"));
    // Above the button, the menu's bottom plus the same 2-pixel gap meets the button's top edge.
    EXPECT_EQ(above.y() + child<QMenu>(w, "pmHelp")->sizeHint().height() + 2, child<QPushButton>(w, "btnHelp")->mapToGlobal(QPoint()).y());
    w.showHelpMenu();
    EXPECT_TRUE(child<QMenu>(w, "pmHelp")->isVisible());
    // Opened upward, the menu still lies wholly within the screen's available area.
    EXPECT_TRUE(screen.contains(child<QMenu>(w, "pmHelp")->geometry()));
    EXPECT_EQ(child<QMenu>(w, "pmHelp")->activeAction(), child<QAction>(w, "miOptions"));
    child<QMenu>(w, "pmHelp")->hide();
}

// Collects every URL handed to it, in order, in place of a browser or mail program.
class UrlRecorder : public QObject {
    Q_OBJECT
public:
    QList<QUrl> urls;
public Q_SLOTS:
    // A slot, so QDesktopServices can call it by the name "open"; the moc include at the end of
    // the file makes the Q_OBJECT class work.
    void open(const QUrl& url) { urls.append(url); }
};

TEST_F(MainWindowTest, WebSiteAndContactOpenTheirAddresses) {
    MainWindow& w = create();
    // A desktop with a browser and a mail program, as xdg-utils tells it.
    dir.write(QStringLiteral("bin/xdg-mime"), "#!/bin/sh\necho handler.desktop\n");
    // The stub xdg-open does nothing and succeeds, so no real program starts.
    dir.write(QStringLiteral("bin/xdg-open"), "#!/bin/sh\nexit 0\n");
    for (const char* name : {"bin/xdg-mime", "bin/xdg-open"})
        QFile::setPermissions(dir.file(QLatin1String(name)), QFileDevice::ReadOwner | QFileDevice::ExeOwner);
    const QByteArray path = qgetenv("PATH");
    // The stub directory goes first in PATH so its scripts are found before any installed ones;
    // the old PATH is put back below.
    qputenv("PATH", QFile::encodeName(dir.file(QStringLiteral("bin"))) + ':' + path);
    UrlRecorder recorder;
    // Both schemes are redirected to the recorder, so the triggered actions open nothing outside
    // the test.
    QDesktopServices::setUrlHandler(QStringLiteral("mailto"), &recorder, "open");
    QDesktopServices::setUrlHandler(QStringLiteral("https"), &recorder, "open");
    child<QAction>(w, "miContactUs")->trigger();
    child<QAction>(w, "miWebSite")->trigger();
    // Handlers and PATH are restored before any ASSERT, so an early return cannot leave them
    // changed for later tests.
    QDesktopServices::unsetUrlHandler(QStringLiteral("mailto"));
    QDesktopServices::unsetUrlHandler(QStringLiteral("https"));
    qputenv("PATH", path);
    // Neither action reported an error.
    EXPECT_TRUE(messages.isEmpty());
    ASSERT_EQ(recorder.urls.size(), 2);
    // Contact Us was triggered first, so its mail URL is the first recorded; the subject's spaces
    // are encoded as %20.
    EXPECT_EQ(recorder.urls[0].toString(QUrl::FullyEncoded),
              QStringLiteral("mailto:") + QLatin1String(BuildConfig::SupportMail) +
                  QStringLiteral("?subject=Question%20for%20Parlivo"));
    EXPECT_EQ(recorder.urls[1], QUrl(QLatin1String(BuildConfig::HomePageUrl)));
}

TEST_F(MainWindowTest, NamesFollowTheirCaptions) {
    MainWindow& w = createAndShow();
    SettleLayouts();
    // Each name sits 4 pixels after its caption's right edge.
    EXPECT_EQ(child<QLabel>(w, "labFromLang")->x(), child<QLabel>(w, "labFrom")->x() + child<QLabel>(w, "labFrom")->width() + 4);
    // Each speaker button follows the language it reads.
    EXPECT_EQ(child<QToolButton>(w, "btnListen")->x(), child<QLabel>(w, "labFromLang")->x() + child<QLabel>(w, "labFromLang")->width() + 4);
    EXPECT_EQ(child<QToolButton>(w, "btnListen2")->x(), child<QLabel>(w, "labToLang")->x() + child<QLabel>(w, "labToLang")->width() + 4);
    // The loading picture sits 20 pixels after the second speaker button.
    EXPECT_EQ(child<QLabel>(w, "ImgLoad")->x(), child<QToolButton>(w, "btnListen2")->x() + child<QToolButton>(w, "btnListen2")->width() + 20);
    const int before = child<QLabel>(w, "labFromLang")->x();
    // A longer caption must push the language name right, proving the position follows the caption
    // rather than being fixed.
    child<QLabel>(w, "labFrom")->setText(QStringLiteral("A much longer caption for translate from :"));
    SettleLayouts();
    EXPECT_GT(child<QLabel>(w, "labFromLang")->x(), before);
    EXPECT_EQ(child<QLabel>(w, "labFromLang")->x(), child<QLabel>(w, "labFrom")->x() + child<QLabel>(w, "labFrom")->width() + 4);
    EXPECT_GE(child<QLabel>(w, "labFrom")->width(), child<QLabel>(w, "labFrom")->sizeHint().width());
}

// Resized, the panes take the room; the button column, the direction box and the buttons below
// keep their size and stay beside and below the panes.
TEST_F(MainWindowTest, PanesGrowWithTheWindow) {
    MainWindow& w = createAndShow();
    SettleLayouts();
    const QSize paneBefore = w.sourcePane()->size();
    const int directionHeight = child<QGroupBox>(w, "rgDirection")->height();
    w.resize(900, 800);
    SettleLayouts();
    for (TranslationPane* pane : {w.sourcePane(), w.resultPane()}) {
        // The window grew by 900 minus 528, that is 372 pixels, and each pane takes all of that
        // extra width.
        EXPECT_EQ(pane->width(), paneBefore.width() + 900 - 528) << pane->objectName().toStdString();
        // The window grew by 800 minus 545, that is 255 pixels, shared between the two panes, so
        // each gains more than 100.
        EXPECT_GT(pane->height(), paneBefore.height() + 100);
    }
    EXPECT_NEAR(w.sourcePane()->height(), w.resultPane()->height(), 30) << "the panes share the height";
    const QPoint open = child<QToolButton>(w, "btnOpen")->mapTo(&w, QPoint());
    EXPECT_EQ(child<QToolButton>(w, "btnOpen")->size(), QSize(25, 25));
    // The button column stays 5 pixels right of the pane's edge.
    EXPECT_EQ(open.x(), w.sourcePane()->mapTo(&w, QPoint()).x() + w.sourcePane()->width() + 5);
    EXPECT_EQ(child<QGroupBox>(w, "rgDirection")->height(), directionHeight);
    EXPECT_EQ(child<QPushButton>(w, "btnTranslate")->size(), QSize(113, 25));
    // The status bar ends exactly at the window's new bottom of 800.
    EXPECT_EQ(child<QStatusBar>(w, "Bar")->mapTo(&w, QPoint()).y() + child<QStatusBar>(w, "Bar")->height(), 800) << "the status bar at the bottom";
    EXPECT_GT(child<QGroupBox>(w, "rgDirection")->mapTo(&w, QPoint()).y(), w.resultPane()->mapTo(&w, QPoint()).y() + w.resultPane()->height());
}

// Frames are moved, then shrunk, to fit the available area; the size is kept whenever it fits.
TEST(WindowPlacement, FitWithinTheAvailableArea) {
    const QRect screen(0, 0, 1280, 1024);
    const struct {
        QRect frame;
        QRect fitted;
    } rows[] = {
        {{100, 100, 528, 575}, {100, 100, 528, 575}},   // fits: stays
        {{-400, -300, 528, 575}, {0, 0, 528, 575}},     // off the top left: brought back, title bar first
        {{3000, 2000, 528, 575}, {752, 449, 528, 575}}, // off the bottom right
        {{0, 0, 1056, 1120}, {0, 0, 1056, 1024}},       // taller than the screen (scale factor 2)
        {{50, 50, 2000, 2000}, {0, 0, 1280, 1024}},
    };
    // Off the bottom right: x becomes 1280 minus 528, that is 752, and y becomes 1024 minus 575,
    // that is 449. Too large for both sides: clipped to 1280 by 1024 at the origin.
    for (const auto& row : rows)
        EXPECT_EQ(WindowPlacement::fitWithin(row.frame, screen), row.fitted)
            << row.frame.x() << "," << row.frame.y();
    // The area's own origin counts, so a frame at (0, 0) moves to the second screen's top left at
    // (1280, 24).
    EXPECT_EQ(WindowPlacement::fitWithin({0, 0, 528, 575}, {1280, 24, 1024, 744}), QRect(1280, 24, 528, 575))
        << "the area of a second screen";
}

// The place, size and pane split are kept across runs, written only when they changed; one off
// every screen comes back onto the screen.
TEST_F(MainWindowTest, PlacementIsKeptAndBroughtBackOnScreen) {
    // Settings without a stored geometry, so restore starts from the default placement.
    dir.write(QStringLiteral("Parlivo.ini"), "[General]\nDisplayLanguage=English\n");
    {
        MainWindow& w = create();
        w.placement()->restore();
        w.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
        // settings() gives the raw file bytes, so any rewrite, even an identical one, is seen as a
        // change only if the content differs.
        const QByteArray before = settings();
        w.close();
        EXPECT_EQ(settings(), before) << "nothing changed, nothing written";
        // The window is destroyed, saving on close, before the next one is created.
        window.reset();
    }
    {
        MainWindow& w = create();
        w.placement()->restore();
        w.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
        w.setGeometry(40, 60, 700, 650);
        SettleLayouts();
        w.close();
        window.reset();
    }
    // The geometry is saved as x,y,width,height separated by commas.
    EXPECT_TRUE(settings().contains("WindowGeometry=40,60,700,650")) << settings().toStdString();
    EXPECT_TRUE(settings().contains("PaneHeights=")) << settings().toStdString();
    {
        MainWindow& w = create();
        w.placement()->restore();
        // restore applies the saved geometry before the window is shown.
        EXPECT_EQ(w.geometry(), QRect(40, 60, 700, 650));
        window.reset();
    }
    dir.write(QStringLiteral("Parlivo.ini"),
              "[General]\nDisplayLanguage=English\nWindowGeometry=-5000,-5000,600,500\n");
    MainWindow& w = create();
    w.placement()->restore();
    const QRect available = QGuiApplication::primaryScreen()->availableGeometry();
    EXPECT_TRUE(available.contains(w.geometry())) << "brought back on screen";
    // The window is moved back, but its saved size of 600 by 500 is kept.
    EXPECT_EQ(w.size(), QSize(600, 500));
}

TEST_F(MainWindowTest, TabOrder) {
    MainWindow& w = createAndShow();
    w.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
    w.sourcePane()->setFocus();
    // The list ends with the source pane, so Tab cycles back to its start; only the checked radio
    // button takes a stop, and btnHistory sits between Help and Translate.
    QWidget* expected[] = {child<QToolButton>(w, "btnOpen"),  child<QToolButton>(w, "btnClear"),   child<QToolButton>(w, "btnSave"),    child<QToolButton>(w, "btnCopy"),  child<QToolButton>(w, "btnPaste"),     child<QToolButton>(w, "btnListen"),
                           child<QToolButton>(w, "btnSwap"),  w.resultPane(),         child<QToolButton>(w, "btnClear2"),  child<QToolButton>(w, "btnSave2"), child<QToolButton>(w, "btnCopy2"),     child<QToolButton>(w, "btnPaste2"),
                           child<QToolButton>(w, "btnPrint"), child<QToolButton>(w, "btnListen2"), child<QRadioButton>(w, "rbEngToChn"), child<QPushButton>(w, "btnHelp"),  child<QToolButton>(w, "btnHistory"), child<QPushButton>(w, "btnTranslate"), w.sourcePane()};
    for (QWidget* next : expected) {
        // Each Tab is sent to whatever has focus now, so one wrong stop makes every later
        // comparison fail as well.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        EXPECT_EQ(QApplication::focusWidget(), next) << next->objectName().toStdString();
    }
}

// Each pane command has its key, named in the button's tip; F1 and Alt+H open the Help menu with
// its first item ready for Enter.
TEST_F(MainWindowTest, KeysForThePaneCommandsAndHelp) {
    MainWindow& w = createAndShow();
    w.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
    // toolTipText adds the command's key in parentheses after the tip.
    EXPECT_EQ(MainWindow::toolTipText(child<QToolButton>(w, "btnOpen")), QStringLiteral("Open (Ctrl+O)"));
    EXPECT_EQ(MainWindow::toolTipText(child<QToolButton>(w, "btnSave")), QStringLiteral("Save (Ctrl+Shift+S)"));
    // Translate has no key suffix check; its built text is empty exactly when its tip is.
    EXPECT_EQ(MainWindow::toolTipText(child<QPushButton>(w, "btnTranslate")).isEmpty(), child<QPushButton>(w, "btnTranslate")->toolTip().isEmpty());
    // The stored tip is left as the language file gave it; the key is added only when the tip is
    // built.
    EXPECT_EQ(child<QToolButton>(w, "btnOpen")->toolTip(), QStringLiteral("Open")) << "the hint stays the language file's";
    // The source pane is named for screen readers by its caption and language joined with a space.
    EXPECT_EQ(w.sourcePane()->accessibleName(), QStringLiteral("Translate from : English"));

    const struct {
        QKeyCombination key;
        QToolButton* button;
    } keys[] = {{Qt::CTRL | Qt::Key_O, child<QToolButton>(w, "btnOpen")},
                {Qt::CTRL | Qt::Key_S, child<QToolButton>(w, "btnSave2")},
                {Qt::CTRL | Qt::SHIFT | Qt::Key_S, child<QToolButton>(w, "btnSave")},
                {Qt::CTRL | Qt::Key_P, child<QToolButton>(w, "btnPrint")},
                {Qt::CTRL | Qt::SHIFT | Qt::Key_X, child<QToolButton>(w, "btnSwap")},
                {Qt::CTRL | Qt::Key_L, child<QToolButton>(w, "btnClear")}};
    for (const auto& k : keys) {
        SCOPED_TRACE(k.button->objectName().toStdString());
        QSignalSpy clicked(k.button, &QToolButton::clicked);
        w.sourcePane()->setFocus();
        // The keys are typed into the source editor, so they must work while it has focus; Ctrl+S
        // saves the result pane and Ctrl+Shift+S the source.
        QTest::keyClick(w.sourcePane(), k.key.key(), k.key.keyboardModifiers());
        // clicked may already have fired during keyClick, when wait would time out, so a count of
        // exactly one also passes.
        EXPECT_TRUE(clicked.wait(2000) || clicked.count() == 1);
    }

    for (const bool f1 : {true, false}) {
        if (f1)
            QTest::keyClick(&w, Qt::Key_F1);
        else
            QTest::keyClick(&w, Qt::Key_H, Qt::AltModifier);
        // The menu may open after the key event returns, so the test waits up to 2 seconds for it.
        ASSERT_TRUE(QTest::qWaitFor([&] { return child<QMenu>(w, "pmHelp")->isVisible(); }, 2000)) << f1;
        EXPECT_EQ(child<QMenu>(w, "pmHelp")->activeAction(), child<QAction>(w, "miOptions")) << "Enter runs the first item";
        child<QMenu>(w, "pmHelp")->hide();
    }
}

TEST_F(MainWindowTest, CtrlReturnTranslates) {
    MainWindow& w = createAndShow();
    w.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
    // With an empty source there is nothing to send, and Translate only moves the focus to the
    // result.
    w.sourcePane()->showPlainText(QString()); // nothing to send: Translate moves the focus to the result
    w.sourcePane()->setFocus();
    QTest::keyClick(w.sourcePane(), Qt::Key_Return, Qt::ControlModifier);
    EXPECT_EQ(QApplication::focusWidget(), w.resultPane());
    // Ctrl+Return must not also insert a line break into the source.
    EXPECT_EQ(w.sourcePane()->toPlainText(), QString()) << "no line break typed";
}

TEST_F(MainWindowTest, ErrorsLeavingAHandlerAreShownAndTheProgramGoesOn) {
    create();
    bool after = false;
    // The exception escapes a timer slot; the second timer still firing proves the event loop went
    // on.
    QTimer::singleShot(0, [] { throw Exception(QStringLiteral("Something broke")); });
    QTimer::singleShot(0, [&after] { after = true; });
    QTest::qWait(20);
    EXPECT_TRUE(after);
    // The error is shown once, its text prefixed with the program's name.
    EXPECT_EQ(messages, QStringList{QStringLiteral("Parlivo: Something broke")});
}

TEST_F(MainWindowTest, SkinFileBesideTheProgramStylesTheProgram) {
    const QByteArray sheet = "QPushButton { color: #123456; }";
    // A skin file named aero.she in the fixture's directory is applied as the application's style
    // sheet when the window is created.
    dir.write(QStringLiteral("aero.she"), sheet);
    create();
    EXPECT_EQ(qApp->styleSheet(), QString::fromUtf8(sheet));
    window.reset();
    // The style sheet belongs to the application and outlives the window, so it is cleared by hand
    // before the next window is created.
    qApp->setStyleSheet(QString());
    QFile::remove(dir.file(QStringLiteral("aero.she")));
    create();
    EXPECT_EQ(qApp->styleSheet(), QString()) << "without a skin the system look stays";
}

TEST_F(MainWindowTest, EscapeDoesNotCloseTheWindow) {
    MainWindow& w = createAndShow();
    // Escape is sent to the window itself and must leave it open.
    QTest::keyClick(&w, Qt::Key_Escape);
    EXPECT_TRUE(w.isVisible());
}

} // namespace

#include "test_MainWindow.moc"
