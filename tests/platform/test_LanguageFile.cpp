/*
 * Checks LanguageFile, which looks up texts by section and key and falls back to the built-in
 * English, along with the < > brackets that keep blanks or an empty text. It also covers
 * MessageText::fill for %s and numbered marks, the per-message fallback of MessageCatalog, and the
 * recording of looked-up texts, which writeRecorded turns into a file that reads back the same.
 * fileWith writes Test.lng into a temporary application folder and reads it in.
 */
#include "platform/Exception.h"
#include "platform/LanguageFile.h"
#include "support/QStringPrinter.h"
#include "support/TempAppDir.h"

#include <gtest/gtest.h>

namespace {

// Returns the LanguageFile read from the content just written into the temporary folder.
LanguageFile fileWith(const TempAppDir& dir, const QByteArray& content) {
    dir.write(QStringLiteral("Test.lng"), content);
    return LanguageFile::read(dir.file(QStringLiteral("Test.lng")));
}

TEST(LanguageFile, TextsComeFromTheFileOrTheBuiltInEnglish) {
    TempAppDir dir;
    const LanguageFile file = fileWith(dir, "[TfrmMain]\n"
                                            "labFrom_Caption=Traducir desde :\n"
                                            "btnOpen_Hint=\n"
                                            "labTo_Caption=<>\n"
                                            "labToLang_Caption=<  espacios  >\n"
                                            "strUnbalanced=<abierto\n"
                                            "[TfrmOptions]\n"
                                            "btnOk_Caption=&Aceptar\n");
    // The file's text wins over the built-in one unless the key is missing or its value is empty.
    // A value wrapped in < and > is taken without the brackets, so "<>" gives an empty text and "<
    // espacios  >" keeps its blanks. "<abierto", which has no closing bracket, is shown as
    // written.
    const struct {
        const char* section;
        const char* key;
        const char* builtIn;
        const char* shown;
    } rows[] = {
        {"TfrmMain", "labFrom_Caption", "Translate from :", "Traducir desde :"},
        {"tfrmmain", "LABFROM_CAPTION", "Translate from :", "Traducir desde :"}, // names without regard to case
        {"TfrmMain", "btnOpen_Hint", "Open", "Open"},                           // empty: the built-in text
        {"TfrmMain", "btnSave_Hint", "Save", "Save"},                           // missing: the built-in text
        {"TfrmMain", "labTo_Caption", "Translate into :", ""},                  // "<>": an empty text
        {"TfrmMain", "labToLang_Caption", "Spanish", "  espacios  "},           // brackets keep the blanks
        {"TfrmMain", "strUnbalanced", "", "<abierto"},
        {"TfrmOptions", "btnOk_Caption", "&OK", "&Aceptar"},
        {"TfrmAbout", "btnOk_Caption", "OK", "OK"}, // another window's section is not read
    };
    // Sections and keys are passed in each row's own case, so the second row checks that lookups
    // ignore case.
    for (const auto& r : rows)
        EXPECT_EQ(file.text(QLatin1String(r.section), QLatin1String(r.key), QString::fromUtf8(r.builtIn)),
                  QString::fromUtf8(r.shown))
            << r.section << " " << r.key;
    // No file at all: everything is built in.
    const LanguageFile missing = LanguageFile::read(dir.file(QStringLiteral("Missing.lng")));
    // Reading a missing file does not throw: every lookup gives the built-in text, and path still
    // names the file that was asked for.
    EXPECT_EQ(missing.text(QStringLiteral("TfrmMain"), QStringLiteral("labFrom_Caption"), QStringLiteral("x")),
              QStringLiteral("x"));
    EXPECT_EQ(missing.path(), dir.file(QStringLiteral("Missing.lng")));
}

TEST(LanguageFile, MarksAreFilledInOnePass) {
    // %s marks take the arguments in turn, and %1 or %2 picks one by number. Filling is a single
    // pass, so marks inside an argument are copied as they are. Surplus marks stay, so "%s%s%s"
    // with a and b gives "ab%s". A % that is not a mark, as in "100%" or at the very end, is kept.
    const struct {
        const char* text;
        QStringList args;
        const char* filled;
    } rows[] = {
        {"Part %s of %s", {"2", "5"}, "Part 2 of 5"},
        {"Copyright (C) %1 %2.", {"2026", "Parlivo"}, "Copyright (C) 2026 Parlivo."},
        {"%2 before %1", {"a", "b"}, "b before a"},
        {"%s and %s", {"%s", "%1"}, "%s and %1"}, // marks an argument brings stay as they are
        {"only %s", {}, "only %s"},               // a mark with nothing to fill stays
        {"100% sure: %s", {"yes"}, "100% sure: yes"},
        {"%s%s%s", {"a", "b"}, "ab%s"},
        {"ends with %", {"x"}, "ends with %"},
    };
    for (const auto& r : rows)
        EXPECT_EQ(MessageText::fill(QString::fromUtf8(r.text), r.args), QString::fromUtf8(r.filled)) << r.text;
}

TEST(LanguageFile, MessageCatalogsFallBackPerMessage) {
    TempAppDir dir;
    const LanguageFile file = fileWith(dir, "[TfrmMain]\nstrPartOf=Parte %s de %s\n");
    // The catalog takes name=text lines for one section; "no name here" has no equals sign and is
    // left out of names.
    const MessageCatalog messages(QStringLiteral("TfrmMain"),
                                  {QStringLiteral("strPartOf=Part %s of %s"), QStringLiteral("strCancel=Cancel"),
                                   QStringLiteral("no name here")});
    EXPECT_EQ(messages.names(), (QStringList{QStringLiteral("strPartOf"), QStringLiteral("strCancel")}));
    // The file has this message, so its text is used and then filled: "Parte %s de %s" with 1 and
    // 3 gives "Parte 1 de 3".
    EXPECT_EQ(messages.text(file, QStringLiteral("strPartOf"), {QStringLiteral("1"), QStringLiteral("3")}),
              QStringLiteral("Parte 1 de 3"));
    // Names match without regard to case, and a message missing from the file falls back to its
    // built-in text.
    EXPECT_EQ(messages.text(file, QStringLiteral("STRCANCEL")), QStringLiteral("Cancel"));
    // A default-built LanguageFile has no texts, so the built-in text is the one that gets filled.
    EXPECT_EQ(messages.text(LanguageFile(), QStringLiteral("strPartOf"), {QStringLiteral("1"), QStringLiteral("3")}),
              QStringLiteral("Part 1 of 3"));
}

TEST(LanguageFile, RecordedTextsWriteALanguageFileThatReadsBackTheSame) {
    TempAppDir dir;
    LanguageFile file = fileWith(dir, "[TfrmMain]\nlabFrom_Caption=Desde :\n");
    // This is looked up before startRecording, so it does not appear in recorded().
    file.text(QStringLiteral("TfrmMain"), QStringLiteral("ignored before recording"), QStringLiteral("x"));
    file.startRecording();
    // Reads through the copy show up in file.recorded(), so the copy records into the same list as
    // the original.
    const LanguageFile copy = file; // the windows read through copies of the file in force
    copy.text(QStringLiteral("TfrmMain"), QStringLiteral("labFrom_Caption"), QStringLiteral("From :"));
    copy.text(QStringLiteral("TfrmMain"), QStringLiteral("btnOpen_Hint"), QStringLiteral("Open"));
    copy.text(QStringLiteral("TfrmOptions"), QStringLiteral("labPort_Caption"), QStringLiteral(" Port : "));
    copy.text(QStringLiteral("TfrmMain"), QStringLiteral("LABFROM_CAPTION"), QStringLiteral("again"));
    copy.text(QStringLiteral("TfrmMain"), QStringLiteral("strBracketed"), QStringLiteral("<b>"));
    copy.text(QStringLiteral("TfrmMain"), QStringLiteral("btnOpen_Caption"), QString());
    // Six lookups give six entries, the repeated key included. Each entry holds the text shown, so
    // labFrom_Caption records the file's "Desde :" and not "From :".
    ASSERT_EQ(file.recorded().size(), 6);

    const QString out = dir.file(QStringLiteral("Written.lng"));
    // Sections are written in first-seen order after a header comment. A text with outer blanks or
    // brackets is wrapped in < and >, so " Port : " becomes "< Port : >" and "<b>" becomes
    // "<<b>>". The repeated key is written only once.
    LanguageFile::writeRecorded(out, file.recorded());
    EXPECT_EQ(dir.read(QStringLiteral("Written.lng")),
              QByteArray("; Parlivo interface language. Encoding: UTF-8.\n\n"
                         "[TfrmMain]\n"
                         "labFrom_Caption=Desde :\n"
                         "btnOpen_Hint=Open\n"
                         "strBracketed=<<b>>\n"
                         "btnOpen_Caption=\n\n"
                         "[TfrmOptions]\n"
                         "labPort_Caption=< Port : >\n"));
    const LanguageFile back = LanguageFile::read(out);
    for (const LanguageFile::Entry& e : file.recorded()) {
        if (e.key == u"LABFROM_CAPTION")
            continue; // one key, written once with its first text
        // An empty text is written as an empty value, which reads back as the built-in "?".
        EXPECT_EQ(back.text(e.section, e.key, QStringLiteral("?")), e.text.isEmpty() ? QStringLiteral("?") : e.text)
            << e.key.toStdString();
    }
    // A path inside a folder that does not exist cannot be written, and the write raises
    // EIniFileException.
    EXPECT_THROW(LanguageFile::writeRecorded(dir.file(QStringLiteral("no/such/folder/x.lng")), file.recorded()),
                 EIniFileException);
}

} // namespace
