// The message resource: its list, GetMsg, and how an apply rewrites the list in place.

#include "LangTestSupport.h"

#include "gui/SMLMsgLangRes.h"
#include "platform/Exception.h"

#include <QFileInfo>

#include <gtest/gtest.h>

using namespace LangTest;

namespace {

// Each test gets its own temporary directory, a window with the section name TfrmTest, and a
// message resource built with that window as its owner argument.
class MsgLangResTest : public ::testing::Test {
protected:
    TempAppDir dir;
    LocalizedWindow form{"TfrmTest"};
    TsmlMsgLangRes* res = new TsmlMsgLangRes(&form);

    // Writes the body under a [TfrmTest] header, then points the resource at the file; when the
    // resource is active, that file-name change is what applies the translations (see the later
    // GetMsg checks).
    void use(const char* file, const QByteArray& body) {
        dir.write(QLatin1String(file), "[TfrmTest]\n" + body);
        res->setLangFileName(QLatin1String(file));
    }
};

// The name is the text before the first '=' and the value is everything after it, so strFormula
// gives "a=b". STRENGLISH matches strEnglish before strenglish, so the first match wins. A line
// with no '=' has no name, so looking up its whole text gives an empty string, as a missing name
// does.
TEST_F(MsgLangResTest, GetMsgFindsTheFirstLineByNameWithoutRegardToCase) {
    res->setMsgList({QStringLiteral("strInfomation=Information"), QStringLiteral("strEnglish=English"),
                     QStringLiteral("strenglish=Second"), QStringLiteral("strFormula=a=b"),
                     QStringLiteral("no name here")});
    EXPECT_EQ(res->GetMsg(QStringLiteral("STRENGLISH")), QStringLiteral("English"));
    EXPECT_EQ(res->GetMsg(QStringLiteral("strFormula")), QStringLiteral("a=b"));
    EXPECT_EQ(res->GetMsg(QStringLiteral("strMissing")), QString());
    EXPECT_EQ(res->GetMsg(QStringLiteral("no name here")), QString());
    EXPECT_FALSE(res->Updating());
}

// Active is set before any file is named; the later use() calls apply the translations.
TEST_F(MsgLangResTest, TranslationsReplaceTheLinesAndOutliveFilesThatLackThem) {
    res->setAutoCreateMode(false);
    res->setMsgList({QStringLiteral("strInfomation=Information"), QStringLiteral("strEnglish=English"),
                     QStringLiteral("strSpanish=Spanish")});
    res->setActive(true);
    // The key case is ignored (STRSPANISH), the angle brackets around a value are stripped, and an
    // empty value leaves the line's text as it was.
    use("es.lng", "strEnglish=Inglés\nSTRSPANISH=<Español>\nstrInfomation=\n");
    EXPECT_EQ(res->GetMsg(QStringLiteral("strEnglish")), QStringLiteral("Inglés"));
    EXPECT_EQ(res->GetMsg(QStringLiteral("strSpanish")), QStringLiteral("Español"));
    EXPECT_EQ(res->GetMsg(QStringLiteral("strInfomation")), QStringLiteral("Information"));
    // The list is rewritten in place as name=translation, and it keeps its three lines.
    EXPECT_EQ(res->MsgList().Strings(1), QStringLiteral("strEnglish=Inglés"));
    EXPECT_EQ(res->MsgList().Lines.size(), 3);

    // Because es.lng rewrote the list, a file lacking a usable strEnglish ("<>" is empty once
    // stripped) leaves "Inglés", not the original "English".
    use("de.lng", "strSpanish=Spanisch\nstrEnglish=<>\n");
    EXPECT_EQ(res->GetMsg(QStringLiteral("strEnglish")), QStringLiteral("Inglés"));
    EXPECT_EQ(res->GetMsg(QStringLiteral("strSpanish")), QStringLiteral("Spanisch"));
    EXPECT_FALSE(res->Updating());
}

// Auto-create is left on, so applying writes each named message with its current text; "=nameless"
// and "no equals sign" have no name and get no key.
TEST_F(MsgLangResTest, AutoCreateWritesEachMessageWithItsText) {
    res->setMsgList({QStringLiteral("strInfomation=Information"),
                     QStringLiteral("strFormat=Unable to write to %s"), QStringLiteral("strEmpty="),
                     QStringLiteral("=nameless"), QStringLiteral("no equals sign")});
    res->setLangFileName(QStringLiteral("auto.lng"));
    res->setActive(true);
    const QByteArray written = dir.read(QStringLiteral("auto.lng"));
    EXPECT_EQ(sectionLines(written, QStringLiteral("TfrmTest")),
              (KeyValues{{"strInfomation", "Information"},
                         {"strFormat", "Unable to write to %s"},
                         {"strEmpty", ""}}));
    EXPECT_EQ(res->GetMsg(QStringLiteral("strFormat")), QStringLiteral("Unable to write to %s"));

    // With IgnoreEmptyString, an empty message gets no key.
    QFile::remove(dir.file(QStringLiteral("auto.lng")));
    // Changing IgnoreEmptyString applies again and so recreates the file that was just removed.
    res->setIgnoreEmptyString(true);
    EXPECT_FALSE(sectionKeys(dir.read(QStringLiteral("auto.lng")), QStringLiteral("TfrmTest"))
                     .contains(QStringLiteral("strEmpty")));
}

// While active, each change to the list (setMsgList, AddMsg, or setStrings through MsgList())
// applies the file again, so an edited line is translated back at once.
TEST_F(MsgLangResTest, ChangingTheListAppliesAgain) {
    res->setAutoCreateMode(false);
    res->setActive(true);
    use("es.lng", "strEnglish=Inglés\nstrSpanish=Español\n");
    res->setMsgList({QStringLiteral("strEnglish=English")});
    EXPECT_EQ(res->GetMsg(QStringLiteral("strEnglish")), QStringLiteral("Inglés"));
    res->AddMsg(QStringLiteral("strSpanish=Spanish"));
    EXPECT_EQ(res->GetMsg(QStringLiteral("strSpanish")), QStringLiteral("Español"));
    res->MsgList().setStrings(0, QStringLiteral("strEnglish=English again"));
    EXPECT_EQ(res->GetMsg(QStringLiteral("strEnglish")), QStringLiteral("Inglés"));

    // Once inactive, edits to the list stay as written.
    res->setActive(false);
    res->MsgList().setStrings(0, QStringLiteral("strEnglish=English"));
    EXPECT_EQ(res->GetMsg(QStringLiteral("strEnglish")), QStringLiteral("English"));
}

TEST_F(MsgLangResTest, ARefusedWriteLeavesTheListReportingChanges) {
    dir.write(QStringLiteral("ro.lng"), "[TfrmTest]\nstrOne=Eins\n");
    // Owner-read-only permission makes the auto-create write fail after the read has already
    // translated strOne.
    QFile::setPermissions(dir.file(QStringLiteral("ro.lng")), QFileDevice::ReadOwner);
    res->setMsgList({QStringLiteral("strOne=One"), QStringLiteral("strTwo=Two")});
    res->setLangFileName(QStringLiteral("ro.lng"));
    EXPECT_THROW(res->setActive(true), EIniFileException);
    EXPECT_FALSE(res->Updating());
    EXPECT_EQ(res->GetMsg(QStringLiteral("strOne")), QStringLiteral("Eins"));

    // Turning auto-create off applies again by itself, so the next file name change applies
    // without writing anything.
    res->setAutoCreateMode(false); // applies again, without writing
    dir.write(QStringLiteral("rw.lng"), "[TfrmTest]\nstrTwo=Zwei\n");
    res->setLangFileName(QStringLiteral("rw.lng"));
    EXPECT_EQ(res->GetMsg(QStringLiteral("strTwo")), QStringLiteral("Zwei"));
}

} // namespace
