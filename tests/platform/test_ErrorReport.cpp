#include "platform/Dialogs.h"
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
    void TearDown() override {
        ErrorReport::setHandler(saved);
        Dialogs::setMessageHook({});
    }
    ErrorReport::Handler saved = ErrorReport::handler();
};

TEST_F(ErrorReportTest, TryOrShowHandsTheErrorToTheHandlerAndGoesOn) {
    QStringList seen;
    ErrorReport::setHandler(
        [&seen](const std::exception& error) { seen << QString::fromUtf8(error.what()); });
    EXPECT_TRUE(ErrorReport::tryOrShow([] {}));
    EXPECT_FALSE(ErrorReport::tryOrShow([] { throw Exception(QStringLiteral("broken ñ")); }));
    EXPECT_FALSE(ErrorReport::tryOrShow([] { throw std::runtime_error("plain"); }));
    EXPECT_EQ(seen, (QStringList{QStringLiteral("broken ñ"), QStringLiteral("plain")}));
}

TEST_F(ErrorReportTest, WithoutAHandlerTheTextGoesToAMessageBox) {
    QStringList shown;
    Dialogs::setMessageHook([&shown](const QString& caption, const QString& text) {
        shown << caption + QStringLiteral(": ") + text;
    });
    ErrorReport::setHandler({});
    ErrorReport::show(Exception(QStringLiteral("broken ñ")));
    ErrorReport::show(std::runtime_error("plain"));
    EXPECT_EQ(shown, (QStringList{QStringLiteral("Parlivo: broken ñ"), QStringLiteral("Parlivo: plain")}));
}

} // namespace
