// Every caption of the three windows fits its control in every shipped interface language, and
// the titles and the copyright line follow the language. With PARLIVO_SCREENSHOTS=<folder> the
// windows are also saved there as pictures, one per window and language, to look at.

#include "gui/MainWindow.h"
#include "gui/Dialogs.h"
#include "settings/Settings.h"
#include "gui/AboutDialog.h"
#include "gui/OptionsDialog.h"
#include "gui/TranslationController.h"
#include "support/Layouts.h"
#include "support/TempAppDir.h"

#include <QAbstractButton>
#include <QDir>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QStatusBar>
#include <QStyle>
#include <QStyleOptionGroupBox>
#include <QTabWidget>
#include <QTest>

#include "support/Controls.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

// name is both the DisplayLanguage value and the .lng file's stem; the other three fields are
// texts expected in that language.
struct Language {
    const char* name;
    const char* optionsTitle;
    const char* aboutTitle;
    const char* copyrightStart; // how the copyright line begins
};

// Each entry becomes one instance of InEveryWindow.
const Language Languages[] = {
    {"English", "Options", "About", "Copyright (C) 2026 Parlivo Software. All rights reserved."},
    {"Spanish", "Opciones", "Acerca de", "Copyright (C) 2026 Parlivo Software. Todos los derechos"},
    {"Chinese-Simp", "选项", "关于", "版权所有 (C) 2026 Parlivo Software"},
    {"Chinese-Trad", "選項", "關於", "版權所有 (C) 2026 Parlivo Software"},
};

// Prints a parameter by its language name.
void PrintTo(const Language& language, std::ostream* os) {
    *os << language.name;
}

// The room a control's text needs beyond what it has, in pixels; 0 when it fits.
int overflow(QWidget* widget) {
    // For a group box, overflow is the label's left edge plus the title's width, minus the box's
    // width: a label at 8 with a 180 px title in a 180 px box gives 8.
    if (auto* box = qobject_cast<QGroupBox*>(widget)) {
        QStyleOptionGroupBox option;
        option.initFrom(box);
        option.text = box->title();
        option.subControls = QStyle::SC_GroupBoxLabel;
        const QRect label =
            box->style()->subControlRect(QStyle::CC_GroupBox, &option, QStyle::SC_GroupBoxLabel, box);
        const int needed = box->fontMetrics().horizontalAdvance(box->title());
        return std::max(0, label.left() + needed - box->width());
    }
    if (auto* button = qobject_cast<QPushButton*>(widget)) {
        // The style's preferred width has a floor of its own; what counts is the text and icon.
        QString text = button->text();
        // Strips mnemonic ampersands: the pattern removes each & not followed by another, so
        // "&File" becomes "File" and "&&" becomes one literal "&".
        text.remove(QRegularExpression(QStringLiteral("&(?!&)")));
        const QStyle* style = button->style();
        // Text width plus the button margin and two frame widths: 60 + 6 + 2·2 = 70 fits a 75 px
        // button.
        int needed = button->fontMetrics().horizontalAdvance(text) +
                     style->pixelMetric(QStyle::PM_ButtonMargin) +
                     2 * style->pixelMetric(QStyle::PM_DefaultFrameWidth);
        // An icon adds its width plus 4 px of spacing.
        if (!button->icon().isNull())
            needed += button->iconSize().width() + 4;
        return std::max(0, needed - button->width());
    }
    // A word-wrapped label overflows only if one word is wider than the label, or if the wrapped
    // text needs more height than the label has.
    if (auto* label = qobject_cast<QLabel*>(widget); label && label->wordWrap()) {
        const QStringList words = label->text().split(u' ');
        int widest = 0;
        for (const QString& word : words)
            widest = std::max(widest, label->fontMetrics().horizontalAdvance(word));
        return std::max(
            {0, widest - label->width(), label->heightForWidth(label->width()) - label->height()});
    }
    // Other buttons and unwrapped labels are compared with their size hint's width.
    if (qobject_cast<QAbstractButton*>(widget) || qobject_cast<QLabel*>(widget))
        return std::max(0, widget->sizeHint().width() - widget->width());
    return 0;
}

// Only buttons, labels and group boxes with non-empty text are checked; any other widget counts as
// having none.
bool hasText(QWidget* widget) {
    if (auto* button = qobject_cast<QAbstractButton*>(widget))
        return !button->text().isEmpty();
    if (auto* label = qobject_cast<QLabel*>(widget))
        return !label->text().isEmpty();
    if (auto* box = qobject_cast<QGroupBox*>(widget))
        return !box->title().isEmpty();
    return false;
}

void expectCaptionsFit(QWidget& window) {
    // What shows: the other pages of a tab widget are checked when they are the current one.
    for (QWidget* widget : window.findChildren<QWidget*>()) {
        // Widgets on hidden tab pages report not visible, so each page is checked only while it is
        // the current one.
        if (!hasText(widget) || !widget->isVisible())
            continue;
        // Unnamed widgets are reported by their class name.
        const QString name = widget->objectName().isEmpty()
                                 ? QString::fromLatin1(widget->metaObject()->className())
                                 : widget->objectName();
        EXPECT_EQ(overflow(widget), 0)
            << window.objectName().toStdString() << "." << name.toStdString() << " cuts its caption";
        // Widened controls stay inside what holds them and clear of their neighbours.
        QWidget* parent = widget->parentWidget();
        // Children of the status bar get only the caption check, with no bounds or overlap checks.
        if (!parent || qobject_cast<QStatusBar*>(parent))
            continue;
        EXPECT_GE(widget->x(), 0) << window.objectName().toStdString() << "." << name.toStdString();
        // right() is x + width − 1, so the widget must end within its parent's width.
        EXPECT_LE(widget->geometry().right(), parent->width() - 1)
            << window.objectName().toStdString() << "." << name.toStdString() << " leaves its parent";
        // Compares only against visible, named, direct siblings that are not windows.
        for (QWidget* sibling : parent->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
            if (sibling == widget || sibling->isWindow() || sibling->isHidden() ||
                sibling->objectName().isEmpty())
                continue;
            EXPECT_FALSE(widget->geometry().intersects(sibling->geometry()))
                << window.objectName().toStdString() << "." << name.toStdString() << " overlaps "
                << sibling->objectName().toStdString();
        }
    }
}

void saveScreenshot(QWidget& window, const char* language) {
    const QString folder = qEnvironmentVariable("PARLIVO_SCREENSHOTS");
    // Without the variable, nothing is saved.
    if (folder.isEmpty())
        return;
    QDir().mkpath(folder);
    // Saves as <window object name>-<language>.png; Options pages add the page number, as in
    // "Spanish-1".
    window.grab().save(folder + u'/' + window.objectName() + u'-' + QLatin1String(language) +
                       QStringLiteral(".png"));
}

class CaptionsFit : public ::testing::TestWithParam<Language> {
protected:
    // Any message the program shows becomes a test failure, so a language that triggers a message
    // box fails.
    void SetUp() override {
        Dialogs::setMessageHook(
            [](const QString&, const QString& text) { ADD_FAILURE() << text.toStdString(); });
    }
    void TearDown() override { Dialogs::setMessageHook({}); }
    TempAppDir dir{true};
};

TEST_P(CaptionsFit, InEveryWindow) {
    const Language& language = GetParam();
    dir.write(QStringLiteral("Parlivo.ini"),
              QByteArray("[General]\nDisplayLanguage=") + language.name + "\n");
    Settings settings;
    MainWindow main(settings);
    main.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&main));
    ASSERT_EQ(settings.languageFile(), QStringLiteral("./Languages/") + QLatin1String(language.name) + ".lng");
    EXPECT_TRUE(child<QStatusBar>(main, "Bar")->findChild<QLabel*>()->text().startsWith(QString::fromUtf8(language.copyrightStart)))
        << child<QStatusBar>(main, "Bar")->findChild<QLabel*>()->text().toStdString();
    expectCaptionsFit(main);
    saveScreenshot(main, language.name);
    // The other direction has the other texts in its labels.
    child<QRadioButton>(main, "rbChnToEng")->setChecked(true);
    expectCaptionsFit(main);

    OptionsDialog options(settings, *main.translation()->session(), &main);
    options.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&options));
    EXPECT_EQ(options.windowTitle(), QString::fromUtf8(language.optionsTitle));
    // Selects each page, then lets layouts settle, so a page is laid out before it is measured.
    for (int page = 0; page < child<QTabWidget>(options, "PageControl1")->count(); ++page) {
        child<QTabWidget>(options, "PageControl1")->setCurrentIndex(page);
        SettleLayouts();
        expectCaptionsFit(options);
        saveScreenshot(options, (std::string(language.name) + "-" + std::to_string(page)).c_str());
    }

    AboutDialog about(&main);
    about.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&about));
    SettleLayouts();
    EXPECT_EQ(about.windowTitle(), QString::fromUtf8(language.aboutTitle));
    EXPECT_TRUE(child<QLabel>(about, "labCopy")->text().startsWith(QString::fromUtf8(language.copyrightStart)))
        << child<QLabel>(about, "labCopy")->text().toStdString();
    expectCaptionsFit(about);
    saveScreenshot(about, language.name);
}

// Removes the hyphen because GoogleTest names allow only letters, digits and underscores:
// "Chinese-Simp" becomes "ChineseSimp".
INSTANTIATE_TEST_SUITE_P(ShippedLanguages, CaptionsFit, ::testing::ValuesIn(Languages),
                         [](const ::testing::TestParamInfo<Language>& row) {
                             return QString::fromLatin1(row.param.name).remove(u'-').toStdString();
                         });

} // namespace
