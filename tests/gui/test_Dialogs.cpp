/*
 * Tests two Dialogs helpers: converting "description|patterns" filter strings into Qt's
 * "description (patterns);;…" form, and showing that on the offscreen platform each modal helper
 * returns at once with an empty or negative result.
 */
#include "gui/Dialogs.h"

#include <QDialog>
#include <QGuiApplication>
#include <QPrinter>
#include <gtest/gtest.h>

namespace {

TEST(Dialogs, FiltersInQtForm) {
    // A description that names its patterns already shows them once.
    EXPECT_EQ(Dialogs::toQtFilter(QStringLiteral("Text Documents(*.txt)|*.txt")),
              QStringLiteral("Text Documents(*.txt)"));
    EXPECT_EQ(Dialogs::toQtFilter(QStringLiteral("Text documents|*.txt|All files|*")),
              QStringLiteral("Text documents (*.txt);;All files (*)"));
    // Semicolons between patterns become spaces inside the parentheses.
    EXPECT_EQ(Dialogs::toQtFilter(QStringLiteral("HTML files|*.html;*.htm")),
              QStringLiteral("HTML files (*.html *.htm)"));
    EXPECT_EQ(Dialogs::toQtFilter(QStringLiteral("A|*.a|B|*.b")), QStringLiteral("A (*.a);;B (*.b)"));
}

// With nobody to answer (the offscreen platform) no question may wait forever.
TEST(Dialogs, OffscreenNeverWaitsOnAModalQuestion) {
    // Asserts offscreen, because on a real display these calls would block waiting for a user.
    ASSERT_EQ(QGuiApplication::platformName(), QStringLiteral("offscreen"));
    Dialogs::FileRequest request;
    EXPECT_EQ(Dialogs::getFileName(request), QString());
    QPrinter printer;
    EXPECT_FALSE(Dialogs::print(nullptr, printer));
    QDialog dialog;
    EXPECT_EQ(Dialogs::execModal(dialog), int(QDialog::Rejected));
    // The message is expected to go to the error stream and return at once, without waiting.
    Dialogs::showMessage(nullptr, QStringLiteral("Parlivo"), QStringLiteral("shown on the error stream"));
}

} // namespace
