// What the desktop sees of the program: its id, the application icon on every window, and
// pictures that stay sharp on screens scaled to 2 or 3 device pixels per point.

#include "gui/AppIdentity.h"
#include "gui/AboutDialog.h"
#include "gui/OptionsDialog.h"
#include "gui/TranslationController.h"
#include "support/MainWindowFixture.h"

#include <QAction>
#include <QApplication>
#include <QDirIterator>
#include <QGuiApplication>
#include <QIcon>
#include <QImage>
#include <QMenu>
#include <QPushButton>
#include <QToolButton>

#include "support/Controls.h"

#include <gtest/gtest.h>

namespace {

QImage render(const QIcon& icon, int size) {
    return icon.pixmap(QSize(size, size)).toImage().convertToFormat(QImage::Format_ARGB32);
}

// The window's icon comes in the hicolor sizes up to 64 pixels; the desktop draws larger ones from
// the installed icon.
TEST(ApplicationIcon, IdAndIconSizes) {
    EXPECT_EQ(QGuiApplication::desktopFileName(), QStringLiteral("net.parlivo.Parlivo"));
    const QIcon icon = AppIdentity::icon();
    ASSERT_FALSE(icon.isNull());
    for (int size : {16, 20, 48, 64}) {
        SCOPED_TRACE(size);
        const QImage image = render(icon, size);
        EXPECT_EQ(image.size(), QSize(size, size));
        EXPECT_EQ(qAlpha(image.pixel(size / 2, size / 2)), 255) << "not blank";
    }
    EXPECT_EQ(render(QApplication::windowIcon(), 64), render(icon, 64))
        << "the application's default window icon";
}

class WindowIcons : public MainWindowFixture {};

TEST_F(WindowIcons, EveryWindowShowsTheApplicationIcon) {
    MainWindow& main = createAndShow();
    OptionsDialog options(appSettings, *main.translation()->session(), &main);
    AboutDialog about(&main);
    const QImage expected = render(AppIdentity::icon(), 32);
    ASSERT_FALSE(expected.isNull());
    for (QWidget* shown :
         {static_cast<QWidget*>(&main), static_cast<QWidget*>(&options), static_cast<QWidget*>(&about)}) {
        SCOPED_TRACE(shown->objectName().toStdString());
        EXPECT_EQ(render(shown->windowIcon(), 32), expected);
    }
}

// A picture is sharp at a scale when the icon yields a pixmap with that many more device pixels,
// instead of a small one the screen would have to blow up.
void expectSharp(const QIcon& icon, const QSize& logical, qreal highest = qApp->devicePixelRatio()) {
    for (qreal scale : {1.0, 2.0, 3.0}) {
        if (scale > highest)
            break;
        SCOPED_TRACE(scale);
        const QPixmap pixmap = icon.pixmap(logical, scale);
        EXPECT_EQ(pixmap.size(), logical * scale);
        EXPECT_EQ(pixmap.devicePixelRatio(), scale);
    }
}

TEST(Pictures, EveryBuiltInPictureIsScalable) {
    QDirIterator it(QStringLiteral(":/resources/icons"), {QStringLiteral("*.svg")});
    int count = 0;
    while (it.hasNext()) {
        const QString path = it.next();
        SCOPED_TRACE(path.toStdString());
        expectSharp(QIcon(path), QSize(16, 16));
        ++count;
    }
    EXPECT_EQ(count, 18) << "seventeen button and menu pictures and the application icon";
}

// A picture holds the renderings up to the screens' scale, and only those (each is read when the
// picture is made).
TEST(Pictures, SharpUpToTheScaleAskedFor) {
    const struct {
        qreal scale;
        QList<QSize> sizes;
    } rows[] = {{1.0, {QSize(16, 16)}},
                {1.5, {QSize(16, 16), QSize(32, 32)}},
                {2.0, {QSize(16, 16), QSize(32, 32)}},
                {3.0, {QSize(16, 16), QSize(32, 32), QSize(48, 48)}}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.scale);
        const QIcon icon = AppIdentity::picture("copy", row.scale);
        EXPECT_EQ(icon.availableSizes(), row.sizes);
        expectSharp(icon, QSize(16, 16), row.scale);
    }
}

TEST_F(WindowIcons, PaneButtonsMenuAndButtonsAreSharpWhenScaled) {
    MainWindow& w = create();
    for (QToolButton* button :
         {child<QToolButton>(w, "btnOpen"), child<QToolButton>(w, "btnClear"), child<QToolButton>(w, "btnSave"), child<QToolButton>(w, "btnCopy"), child<QToolButton>(w, "btnPaste"), child<QToolButton>(w, "btnSwap"), child<QToolButton>(w, "btnClear2"), child<QToolButton>(w, "btnSave2"),
          child<QToolButton>(w, "btnCopy2"), child<QToolButton>(w, "btnPaste2"), child<QToolButton>(w, "btnPrint"), child<QToolButton>(w, "btnListen"), child<QToolButton>(w, "btnListen2")}) {
        SCOPED_TRACE(button->objectName().toStdString());
        ASSERT_FALSE(button->icon().isNull());
        expectSharp(button->icon(), button->iconSize());
    }
    for (QPushButton* button : {child<QPushButton>(w, "btnHelp"), child<QPushButton>(w, "btnTranslate")}) {
        SCOPED_TRACE(button->objectName().toStdString());
        expectSharp(button->icon(), button->iconSize());
    }
    // The menu's pictures come as it first opens.
    QMenu* menu = child<QMenu>(w, "pmHelp");
    menu->popup(QPoint(0, 0));
    menu->hide();
    for (QAction* item : menu->actions()) {
        if (item->isSeparator())
            continue;
        SCOPED_TRACE(item->objectName().toStdString());
        expectSharp(item->icon(), QSize(16, 16));
    }
}

} // namespace
