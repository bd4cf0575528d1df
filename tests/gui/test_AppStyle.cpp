#include "gui/AppStyle.h"

#include <QFile>
#include <QGroupBox>
#include <QImage>
#include <QPainter>
#include <QRadioButton>
#include <QStyleFactory>
#include <QStyleOptionToolButton>
#include <QToolButton>
#include <QVBoxLayout>
#include <gtest/gtest.h>

#include <memory>

namespace {

QImage paintGroupBox(QStyle* style, const QString& title) {
    QGroupBox box(title);
    box.setStyle(style);
    auto* layout = new QVBoxLayout(&box);
    for (QRadioButton* button :
         {new QRadioButton(QStringLiteral("One")), new QRadioButton(QStringLiteral("Two"))}) {
        button->setStyle(style);
        layout->addWidget(button);
    }
    box.resize(180, 90);
    return box.grab().toImage();
}

bool imagePluginLoaded() {
    QFile maps(QStringLiteral("/proc/self/maps"));
    return maps.open(QIODevice::ReadOnly) && maps.readAll().contains("/imageformats/");
}

QImage paintToolButton(QStyle* style, bool focused) {
    QToolButton button;
    button.setAutoRaise(true);
    QStyleOptionToolButton option;
    option.initFrom(&button);
    option.rect = QRect(0, 0, 25, 25);
    option.state |= QStyle::State_AutoRaise | (focused ? QStyle::State_HasFocus : QStyle::State_None);
    option.subControls = QStyle::SC_ToolButton;
    QImage image(option.rect.size(), QImage::Format_ARGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    style->drawComplexControl(QStyle::CC_ToolButton, &option, &painter, &button);
    return image;
}

// A tool button with the focus has a frame that Fusion alone does not draw; without the focus it
// looks as in Fusion.
TEST(AppStyle, ToolButtonWithTheFocusHasAFocusFrame) {
    const std::unique_ptr<QStyle> fusion(QStyleFactory::create(QStringLiteral("Fusion")));
    AppStyle style;
    EXPECT_EQ(paintToolButton(&style, false), paintToolButton(fusion.get(), false));
    const QImage focused = paintToolButton(&style, true);
    EXPECT_NE(focused, paintToolButton(fusion.get(), true));
    EXPECT_NE(focused, paintToolButton(&style, false));
}

// The frame is drawn in the very pixels Fusion draws it, with and without a title.
TEST(AppStyle, GroupBoxLooksAsInFusion) {
    const std::unique_ptr<QStyle> fusion(QStyleFactory::create(QStringLiteral("Fusion")));
    AppStyle style;
    ASSERT_EQ(style.baseStyle()->name().toLower(), QStringLiteral("fusion")) << "the offscreen desktop style";
    for (const QString& title : {QStringLiteral("Translate"), QString()}) {
        const QImage expected = paintGroupBox(fusion.get(), title);
        EXPECT_EQ(paintGroupBox(&style, title), expected) << title.toStdString();
    }
}

// Painting a group box loads no image-format plug-in (each test case runs in its own process).
TEST(AppStyle, GroupBoxLoadsNoImagePlugin) {
    if (imagePluginLoaded())
        GTEST_SKIP()
            << "an earlier test in this process loaded an image plug-in (ctest runs each test alone)";
    AppStyle style;
    paintGroupBox(&style, QStringLiteral("Translate"));
    EXPECT_FALSE(imagePluginLoaded());
}

} // namespace
