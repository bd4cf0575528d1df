#include "platform/CurlLibrary.h"
#include "platform/ProfDHTMLEdit2.h"
#include "support/LocalHttpServer.h"
#include "support/MainWindowFixture.h"
#include "translation/ServiceAddress.h"

#include <QTest>
#include <gtest/gtest.h>

namespace {

// libcurl and the libraries it needs are loaded by the first translation, not by the start-up.
// Each test case runs in a process of its own, so nothing before it has loaded the library.
class Startup : public MainWindowFixture {
protected:
    void TearDown() override {
        MainWindowFixture::TearDown();
        qunsetenv(ServiceAddress::EnvironmentVariable);
    }
};

TEST_F(Startup, HttpLibraryIsLoadedByTheFirstTranslationOnly) {
    LocalHttpServer service([](const LocalHttpServer::Request&) {
        return LocalHttpServer::Reply::json(R"({"sentences":[{"trans":"Hola"}]})");
    });
    qputenv(ServiceAddress::EnvironmentVariable, service.baseUrl());
    TfrmMain& w = createAndShow();
    EXPECT_FALSE(CurlLibrary::isLoaded());

    w.findChild<TProfDHTMLEdit2*>(QStringLiteral("E1"))->SetPlainText(QStringLiteral("Hello"));
    w.Translate();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !w.Translating(); }, 60000));
    EXPECT_EQ(w.findChild<TProfDHTMLEdit2*>(QStringLiteral("e2"))->GetPlainText(), QStringLiteral("Hola"));
    EXPECT_TRUE(CurlLibrary::isLoaded());
}

} // namespace
