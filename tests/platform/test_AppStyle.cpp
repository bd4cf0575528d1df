#include "platform/AppStyle.h"

#include <QFile>
#include <QGroupBox>
#include <QImage>
#include <QRadioButton>
#include <QStyleFactory>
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
        GTEST_SKIP() << "an earlier test in this process loaded an image plug-in (ctest runs each test alone)";
    AppStyle style;
    paintGroupBox(&style, QStringLiteral("Translate"));
    EXPECT_FALSE(imagePluginLoaded());
}

} // namespace
