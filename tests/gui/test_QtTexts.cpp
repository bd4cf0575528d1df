#include "gui/QtTranslations.h"
#include "support/MainWindowFixture.h"
#include "support/QStringPrinter.h"

#include <QFile>
#include <QLibraryInfo>
#include <QMessageBox>
#include <QPushButton>
#include <gtest/gtest.h>

namespace {

class QtTexts : public MainWindowFixture {
protected:
    void TearDown() override {
        MainWindowFixture::TearDown();
        QtTranslations::use(QString());
    }
    // The OK button of a message box, as the user would see it now.
    static QString okButton() {
        QMessageBox box;
        box.setStandardButtons(QMessageBox::Ok);
        return box.button(QMessageBox::Ok)->text().remove(u'&');
    }
};

// Qt's own texts follow the interface language, and go back to Qt's English with it.
TEST_F(QtTexts, FollowTheInterfaceLanguage) {
    const QString translations = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
    if (!QFile::exists(translations + QStringLiteral("/qtbase_es.qm")))
        GTEST_SKIP() << "Qt's translations (qt6-translations-l10n) are not installed";
    const struct {
        const char* language;
        const char* ok;
    } rows[] = {
        {"Spanish", "Aceptar"}, {"Chinese-Trad", "確定"}, {"English", "OK"}, {"Chinese-Simp", "确定"}};
    for (const auto& row : rows) {
        window.reset();
        dir.write(QStringLiteral("Parlivo.ini"),
                  QByteArray("[General]\nDisplayLanguage=") + row.language + "\n");
        createAndShow();
        EXPECT_EQ(okButton(), QString::fromUtf8(row.ok)) << row.language;
    }
    EXPECT_TRUE(messages.isEmpty()) << messages.join(u'|').toStdString();
}

// A language file that names no locale, or one Qt has no translation for, leaves Qt's English.
TEST_F(QtTexts, AnUnknownLocaleLeavesQtsEnglish) {
    EXPECT_FALSE(QtTranslations::use(QStringLiteral("tlh")));
    EXPECT_EQ(QtTranslations::inUse(), QString());
    EXPECT_EQ(okButton(), QStringLiteral("OK"));
}

} // namespace
