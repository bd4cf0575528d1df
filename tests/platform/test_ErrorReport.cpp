/*
 * Checks that ErrorReport hands each caught exception to the installed handler and, once the
 * handler is cleared, writes the exception's text as a Qt warning. The fixture keeps the handler
 * that was in force and restores it after every test.
 */
#include "platform/ErrorReport.h"
#include "platform/Exception.h"
#include "support/QStringPrinter.h"

#include <QStringList>
#include <gtest/gtest.h>

#include <stdexcept>

namespace {

// Each test puts the application's handler back.
class ErrorReportTest : public ::testing::Test {
protected:
    void TearDown() override { ErrorReport::setHandler(saved); }
    // Set when the fixture is built, so it holds the handler from before the test body replaces
    // it.
    ErrorReport::Handler saved = ErrorReport::handler();
};

TEST_F(ErrorReportTest, TryOrShowHandsTheErrorToTheHandlerAndGoesOn) {
    QStringList seen;
    ErrorReport::setHandler(
        [&seen](const std::exception& error) { seen << QString::fromUtf8(error.what()); });
    EXPECT_TRUE(ErrorReport::tryOrShow([] {}));
    // The non-ASCII text shows that the message comes back through what() unchanged as UTF-8.
    EXPECT_FALSE(ErrorReport::tryOrShow([] { throw Exception(QStringLiteral("broken ñ")); }));
    EXPECT_FALSE(ErrorReport::tryOrShow([] { throw std::runtime_error("plain"); }));
    EXPECT_EQ(seen, (QStringList{QStringLiteral("broken ñ"), QStringLiteral("plain")}));
}

// This is a global because qInstallMessageHandler takes a plain function pointer, so the lambda
// below cannot capture the list.
QStringList* warnings = nullptr; // where the message handler below collects the warnings

TEST_F(ErrorReportTest, WithoutAHandlerTheTextGoesToTheErrorStream) {
    QStringList shown;
    warnings = &shown;
    const QtMessageHandler previous =
        qInstallMessageHandler([](QtMsgType type, const QMessageLogContext&, const QString& text) {
            if (type == QtWarningMsg)
                *warnings << text;
        });
    ErrorReport::setHandler({});
    ErrorReport::show(Exception(QStringLiteral("broken ñ")));
    ErrorReport::show(std::runtime_error("plain"));
    // The previous handler goes back before warnings is reset to null, so no later warning reaches
    // the local list after it is gone.
    qInstallMessageHandler(previous);
    warnings = nullptr;
    EXPECT_EQ(shown, (QStringList{QStringLiteral("broken ñ"), QStringLiteral("plain")}));
}

} // namespace
