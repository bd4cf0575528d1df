// The base language component: settings, one read of the file per pass, the read-or-create rule
// for one key, and each lookup routine on its own.

#include "LangTestSupport.h"

#include "gui/LangProperties.h"
#include "gui/SMLLangRes.h"
#include "platform/Exception.h"

#include <QFileInfo>

#include <gtest/gtest.h>

#include <functional>

using namespace LangTest;

namespace {

// Opens the protected lookups; its own apply only counts and runs what a test hands it.
class Probe : public TsmlLangRes {
public:
    using TsmlLangRes::GetLangString;
    using TsmlLangRes::LoadFont;
    using TsmlLangRes::LoadMenuItem;
    using TsmlLangRes::LoadStringProp;
    using TsmlLangRes::LoadStringsProp;
    using TsmlLangRes::TsmlLangRes;

    // Passes run so far; each LoadLanguage call adds one, which lets tests count which setters
    // start a pass.
    int loads = 0;
    // Called inside each pass when set, so the lookups it makes run against the file as read at
    // the start of that pass.
    std::function<void()> apply;

protected:
    // Does nothing but count and run apply, so a pass touches only what the test hands it.
    void LoadLanguage() override {
        ++loads;
        if (apply)
            apply();
    }
};

class LangResTest : public ::testing::Test {
protected:
    TempAppDir dir;
    TestForm t;
    // Constructed with the form as its QObject parent, as ValuesAfterCreate checks, so it goes
    // with the form; the fixture never deletes it.
    Probe* res = new Probe(t.form.get());

    QString lng() const { return dir.file(QStringLiteral("x.lng")); }
    void writeLng(const QByteArray& body) const { dir.write(QStringLiteral("x.lng"), "[TfrmTest]\n" + body); }
    QStringList writtenKeys() const { return sectionKeys(readFile(lng()), QStringLiteral("TfrmTest")); }
    // Key and value pairs of the section in file order, for checking what auto-create wrote and
    // where.
    KeyValues writtenLines() const { return sectionLines(readFile(lng()), QStringLiteral("TfrmTest")); }
    // Sets the mode before the file name; while res is active each setter may start its own pass,
    // so one call can count as two.
    void point(bool autoCreate) {
        res->setAutoCreateMode(autoCreate);
        res->setLangFileName(QStringLiteral("x.lng"));
    }
};

// Before any file name is set, both the name and the path read back DefLang.ini; auto-create mode
// is on by default.
TEST_F(LangResTest, ValuesAfterCreate) {
    Probe fresh(t.form.get());
    EXPECT_FALSE(fresh.Active());
    EXPECT_EQ(fresh.LangFileName(), QStringLiteral("DefLang.ini"));
    EXPECT_EQ(fresh.LangFilePath(), QStringLiteral("DefLang.ini"));
    EXPECT_FALSE(fresh.IgnoreEmptyString());
    EXPECT_TRUE(fresh.AutoCreateMode());
    EXPECT_FALSE(fresh.AddBracket());
    EXPECT_EQ(fresh.OwnerForm(), t.form.get());
    EXPECT_EQ(fresh.parent(), t.form.get());
}

// Activation runs the first pass; once active, each of the next four calls, even one repeating an
// unchanged value, runs one more: 1 + 4 = 5. AddBracket starts none, and once inactive nothing
// runs.
TEST_F(LangResTest, EverySettingButAddBracketAppliesAgainWhileActive) {
    writeLng("labOne_Caption=Uno\n");
    res->setLangFileName(QStringLiteral("x.lng"));
    res->setIgnoreEmptyString(true);
    res->setAutoCreateMode(false);
    EXPECT_EQ(res->loads, 0); // settings before Active only store
    res->setActive(true);
    EXPECT_EQ(res->loads, 1);
    res->setLangFileName(QStringLiteral("x.lng")); // the same value applies again
    res->setIgnoreEmptyString(true);
    res->setAutoCreateMode(false);
    res->setActive(true);
    EXPECT_EQ(res->loads, 5);
    res->setAddBracket(true);
    EXPECT_EQ(res->loads, 5);
    res->setActive(false);
    res->setLangFileName(QStringLiteral("y.lng"));
    EXPECT_EQ(res->loads, 5);
}

// In read mode a pass over a file that is not there would find nothing and change nothing, so it
// does not run; in auto-create mode it runs, to write the keys.
TEST_F(LangResTest, APassOverAMissingFileRunsOnlyToCreateIt) {
    // before absorbs whatever activation ran. In read mode neither setter runs a pass on the
    // missing x.lng; in auto-create mode the mode and the file name each run one, as Probe writes
    // nothing and the file stays missing. Once the file exists, switching back to read mode runs
    // one more.
    res->setActive(true);
    const int before = res->loads;
    point(false);
    res->setIgnoreEmptyString(false);
    EXPECT_EQ(res->loads, before);
    point(true);
    EXPECT_EQ(res->loads, before + 2); // the mode, then the file name
    writeLng("");
    res->setAutoCreateMode(false);
    EXPECT_EQ(res->loads, before + 3);
}

// A pass reads the file once: what the file holds when the pass starts is what every key of the
// pass finds. The next pass reads it again.
TEST_F(LangResTest, APassReadsTheFileOnce) {
    // The apply rewrites the file between its two lookups, yet the second still finds Dos, the
    // value from when the pass began.
    writeLng("labOne_Caption=Uno\nbtnPush_Caption=Dos\n");
    res->setAutoCreateMode(false);
    res->setLangFileName(QStringLiteral("x.lng"));
    res->apply = [&] {
        res->LoadStringProp(t.labOne, QStringLiteral("Caption"));
        writeLng("labOne_Caption=Eins\nbtnPush_Caption=Zwei\n");
        res->LoadStringProp(t.btnPush, QStringLiteral("Caption"));
    };
    res->setActive(true);
    EXPECT_EQ(t.labOne->text(), QStringLiteral("Uno"));
    EXPECT_EQ(t.btnPush->text(), QStringLiteral("Dos"));
    // The setters came before activation, so they only stored and the whole activation is one
    // pass.
    EXPECT_EQ(res->loads, 1);
    res->apply = [&] { res->LoadStringProp(t.labOne, QStringLiteral("Caption")); };
    writeLng("labOne_Caption=Eins\n");
    res->setActive(true);
    // The next pass reads the file anew and finds Eins.
    EXPECT_EQ(t.labOne->text(), QStringLiteral("Eins"));
}

TEST_F(LangResTest, LangFileNameIsRelativeToTheProgramAndReadsBackItsFileName) {
    dir.write(QStringLiteral("Sub/x.lng"), "[TfrmTest]\nlabOne_Caption=From Sub\n");
    const struct {
        const char* value;
        const char* readBack;
    } cases[] = {{"Sub\\x.lng", "x.lng"}, {"Sub/x.lng", "x.lng"}, {".\\Sub\\x.lng", "x.lng"}};
    for (const auto& c : cases) {
        t.labOne->setText(QStringLiteral("Label"));
        res->setAutoCreateMode(false);
        res->setLangFileName(QLatin1String(c.value));
        EXPECT_EQ(res->LangFileName(), QLatin1String(c.readBack)) << c.value;
        EXPECT_EQ(QFileInfo(res->LangFilePath()).canonicalFilePath(),
                  QFileInfo(dir.file(QStringLiteral("Sub/x.lng"))).canonicalFilePath());
        // The lookup works on an inactive resource and reads the file the path points to.
        res->LoadStringProp(t.labOne, QStringLiteral("Caption"));
        EXPECT_EQ(t.labOne->text(), QStringLiteral("From Sub")) << c.value;
    }
    res->setLangFileName(QStringLiteral("English.ini"));
    // A bare name lands directly in the program folder.
    EXPECT_EQ(res->LangFilePath(), dir.file(QStringLiteral("English.ini")));
}

// RemoveBracket strips only a pair that opens and closes the whole value, and only one layer:
// "<<a>>" gives "<a>", while a lone or inner bracket stays. WrapBracket adds brackets only with
// AddBracket on, even around an empty text.
TEST_F(LangResTest, BracketTransforms) {
    const struct {
        const char* in;
        const char* out;
    } removals[] = {{"<OK>", "OK"}, {"<OK", "<OK"}, {"OK>", "OK>"},   {"<", "<"},
                    {">", ">"},     {"<>", ""},     {"<<a>>", "<a>"}, {"a<b>c", "a<b>c"}};
    for (const auto& c : removals)
        EXPECT_EQ(res->RemoveBracket(QString::fromUtf8(c.in)), QString::fromUtf8(c.out)) << c.in;
    EXPECT_EQ(res->WrapBracket(QStringLiteral("Help")), QStringLiteral("Help"));
    res->setAddBracket(true);
    EXPECT_EQ(res->WrapBracket(QStringLiteral("Help")), QStringLiteral("<Help>"));
    EXPECT_EQ(res->WrapBracket(QString()), QStringLiteral("<>"));
}

// Reading strips one enclosing pair of brackets and keeps the blanks inside, so "<>" sets an empty
// caption, while an empty value counts as absent and leaves "Label". Key names match in any case.
TEST_F(LangResTest, ValueRulesWhenReading) {
    const struct {
        const char* line; // nullptr: no key at all
        const char* caption;
    } cases[] = {
        {"labOne_Caption=<OK>", "OK"},
        {"labOne_Caption=<OK", "<OK"},
        {"labOne_Caption=OK>", "OK>"},
        {"labOne_Caption=<", "<"},
        {"labOne_Caption=<>", ""}, // an explicit empty text
        {"labOne_Caption=<  two blanks >", "  two blanks "},
        {"labOne_Caption=", "Label"},            // empty counts as absent
        {"LABONE_caption=any case", "any case"}, // INI names ignore case
        {nullptr, "Label"},
    };
    for (const auto& c : cases) {
        t.labOne->setText(QStringLiteral("Label"));
        // The absent row still writes the section, with an unrelated key, so only the caption key
        // is missing.
        writeLng(c.line ? QByteArray(c.line) + '\n' : QByteArray("other=1\n"));
        const QByteArray before = readFile(lng());
        point(false);
        res->LoadStringProp(t.labOne, QStringLiteral("Caption"));
        EXPECT_EQ(t.labOne->text(), QString::fromUtf8(c.caption)) << (c.line ? c.line : "(absent)");
        // In read mode the file stays byte for byte as it was.
        EXPECT_EQ(readFile(lng()), before);
    }
}

// In auto-create mode a missing or empty key is written with the control's current text, bracketed
// since AddBracket is on: the empty labOne line is rewritten in place and keeps its first
// position, new keys follow in call order, and an empty text becomes "<>".
TEST_F(LangResTest, AutoCreateWritesMissingKeysWithTheCurrentText) {
    writeLng("labOne_Caption=\n");
    point(true);
    res->setAddBracket(true);
    t.btnPush->setText(QStringLiteral("Help"));
    t.rbOne->setText(QString());
    res->LoadStringProp(t.btnPush, QStringLiteral("Caption"));
    res->LoadStringProp(t.rbOne, QStringLiteral("Caption"));
    res->LoadStringProp(t.labOne, QStringLiteral("Caption")); // present but empty: rewritten
    EXPECT_EQ(
        writtenLines(),
        (KeyValues{{"labOne_Caption", "<Label>"}, {"btnPush_Caption", "<Help>"}, {"rbOne_Caption", "<>"}}));
    EXPECT_EQ(t.btnPush->text(), QStringLiteral("Help")); // nothing read, nothing changed

    // With IgnoreEmptyString, an empty text gets no key.
    res->setIgnoreEmptyString(true);
    t.chkOne->setText(QString());
    res->LoadStringProp(t.chkOne, QStringLiteral("Caption"));
    EXPECT_FALSE(writtenKeys().contains(QStringLiteral("chkOne_Caption")));
}

TEST_F(LangResTest, ReadModeNeverWrites) {
    // Every routine, against a missing file and against a file that lacks every key.
    auto runAll = [&] {
        res->LoadFont(t.form.get());
        res->LoadStringProp(t.labOne, QStringLiteral("Caption"));
        res->LoadStringProp(t.edtOne, QStringLiteral("Hint"));
        res->LoadStringsProp(t.cmbOne, QStringLiteral("Items"));
        res->LoadMenuItem(t.miOne);
        // In read mode a missing string gives an empty result, not the default passed in.
        EXPECT_EQ(res->GetLangString(QStringLiteral("strMissing"), QStringLiteral("Default")), QString());
    };
    // Both IgnoreEmptyString values are run, since that setting decides which empty texts get keys
    // in auto-create mode.
    for (bool ignoreEmpty : {false, true}) {
        QFile::remove(lng());
        point(false);
        res->setIgnoreEmptyString(ignoreEmpty);
        runAll();
        EXPECT_FALSE(QFileInfo::exists(lng()));
        writeLng("unrelated=1\n");
        const QByteArray before = readFile(lng());
        runAll();
        EXPECT_EQ(readFile(lng()), before);
    }
}

// two.lng gives labOne an empty value, which counts as absent, so its text from one.lng stays;
// changing the file name while active runs the pass over two.lng.
TEST_F(LangResTest, ASecondFileLackingKeysKeepsTheFirstFilesTexts) {
    dir.write(QStringLiteral("one.lng"), "[TfrmTest]\nlabOne_Caption=Uno\nbtnPush_Caption=Dos\n");
    dir.write(QStringLiteral("two.lng"), "[TfrmTest]\nbtnPush_Caption=Zwei\nlabOne_Caption=\n");
    res->setAutoCreateMode(false);
    res->apply = [&] {
        res->LoadStringProp(t.labOne, QStringLiteral("Caption"));
        res->LoadStringProp(t.btnPush, QStringLiteral("Caption"));
    };
    res->setLangFileName(QStringLiteral("one.lng"));
    res->setActive(true);
    EXPECT_EQ(t.labOne->text(), QStringLiteral("Uno"));
    EXPECT_EQ(t.btnPush->text(), QStringLiteral("Dos"));
    res->setLangFileName(QStringLiteral("two.lng"));
    EXPECT_EQ(t.labOne->text(), QStringLiteral("Uno"));
    EXPECT_EQ(t.btnPush->text(), QStringLiteral("Zwei"));
}

// Each row starts from a Tahoma form of 12 pixels (9 points) with FontCharset 7. Size 0 and
// charset -1 count as absent, and the charset keeps its low 8 bits (256 gives 0). Numbers may be
// hex (0x86 gives 134, 0xC gives 12), while non-numbers and an empty name count as absent. A
// negative size is a pixel height: -16 is 16 pixels, 12 points.
TEST_F(LangResTest, FontKeys) {
    const struct {
        const char* lines;
        const char* face;
        int points;
        int charset;
    } cases[] = {
        {"frmTest_FontName=Courier\nfrmTest_FontSize=11\nfrmTest_FontCharset=134\n", "Courier", 11, 134},
        {"frmTest_FontName=<Courier New>\n", "Courier New", 9, 7},
        {"frmTest_FontSize=0\nfrmTest_FontCharset=-1\n", "Tahoma", 9, 7}, // both mean absent
        {"frmTest_FontCharset=256\n", "Tahoma", 9, 0},                    // low 8 bits
        {"frmTest_FontCharset=0x86\nfrmTest_FontSize=0xC\n", "Tahoma", 12, 134},
        {"frmTest_FontSize=big\nfrmTest_FontCharset=x\n", "Tahoma", 9, 7}, // not numbers: absent
        {"frmTest_FontName=\n", "Tahoma", 9, 7},
        {"frmTest_FontSize=-16\n", "Tahoma", 12, 7}, // negative: a character height of 16 pixels
    };
    for (const auto& c : cases) {
        QFont design(QStringLiteral("Tahoma"));
        design.setPixelSize(12);
        t.form->setFont(design);
        t.form->setProperty("FontCharset", 7);
        writeLng(c.lines);
        point(false);
        res->LoadFont(t.form.get());
        EXPECT_EQ(t.form->font().family(), QLatin1String(c.face)) << c.lines;
        // fontSize reports points even for a font set in pixels, so the untouched design font
        // reads as 9.
        EXPECT_EQ(LangProperties::fontSize(t.form.get()), c.points) << c.lines;
        EXPECT_EQ(t.form->property("FontCharset").toInt(), c.charset) << c.lines;
    }
    // The size the font already has leaves a font given in pixels as it is.
    QFont design(QStringLiteral("Tahoma"));
    design.setPixelSize(12);
    t.form->setFont(design);
    writeLng("frmTest_FontSize=9\n");
    res->LoadFont(t.form.get());
    // Nine points is already the font's size, so the pixel size of 12 is kept and not switched to
    // points.
    EXPECT_EQ(t.form->font().pixelSize(), 12);
}

TEST_F(LangResTest, FontAutoCreateWritesFaceSizeAndCharset) {
    point(true);
    res->setAddBracket(true);
    // Against a missing file one call writes the three font keys in this order; only the face name
    // gets brackets.
    res->LoadFont(t.form.get());
    // The design font: Tahoma, 12 pixels = 9 points, ANSI; integers are written bare.
    EXPECT_EQ(writtenLines(), (KeyValues{{"frmTest_FontName", "<Tahoma>"},
                                         {"frmTest_FontSize", "9"},
                                         {"frmTest_FontCharset", "0"}}));
}

TEST_F(LangResTest, FontReachesControlsThatTakeTheFormsFont) {
    // This label sets a font of its own and keeps it, while labOne and rbOne, which sits inside
    // the group box, take the form's new font through Qt's font inheritance.
    auto* own = new QLabel(QStringLiteral("own"), t.form.get());
    QFont ownFont(QStringLiteral("DejaVu Serif"));
    ownFont.setPointSize(20);
    own->setFont(ownFont);
    writeLng("frmTest_FontName=DejaVu Sans Mono\nfrmTest_FontSize=14\n");
    point(false);
    res->LoadFont(t.form.get());
    EXPECT_EQ(t.labOne->font().family(), QStringLiteral("DejaVu Sans Mono"));
    EXPECT_EQ(t.labOne->font().pointSize(), 14);
    EXPECT_EQ(t.rbOne->font().family(), QStringLiteral("DejaVu Sans Mono")); // nested in the group box
    EXPECT_EQ(own->font().family(), QStringLiteral("DejaVu Serif"));
    EXPECT_EQ(own->font().pointSize(), 20);
}

// In auto-create mode list lines are read by index. Tab [1] has its brackets stripped, and the
// missing [0] is appended with the tab's current text. The empty cmbOne_Items[1] is rewritten in
// place with "Green", and the Rot line stays as it was.
TEST_F(LangResTest, StringListLines) {
    writeLng("TabControl1_Tabs[1]=<Zwei>\ncmbOne_Items[0]=Rot\ncmbOne_Items[1]=\n");
    point(true);
    res->LoadStringsProp(t.TabControl1, QStringLiteral("Tabs"));
    res->LoadStringsProp(t.cmbOne, QStringLiteral("Items"));
    res->LoadStringsProp(t.labOne, QStringLiteral("Caption")); // no string list: nothing at all
    res->LoadStringsProp(t.cmbOne, QStringLiteral("Tabs"));    // not published by a combo box
    EXPECT_EQ(t.TabControl1->tabText(0), QStringLiteral("One"));
    EXPECT_EQ(t.TabControl1->tabText(1), QStringLiteral("Zwei"));
    EXPECT_EQ(t.cmbOne->itemText(0), QStringLiteral("Rot"));
    EXPECT_EQ(t.cmbOne->itemText(1), QStringLiteral("Green"));
    EXPECT_EQ(writtenLines(), (KeyValues{{"TabControl1_Tabs[1]", "<Zwei>"},
                                         {"cmbOne_Items[0]", "Rot"},
                                         {"cmbOne_Items[1]", "Green"},
                                         {"TabControl1_Tabs[0]", "One"}}));
}

// GetLangString returns the stored text without brackets and matches the key in any case. In
// auto-create mode a missing or empty key is written with the default, and the call returns an
// empty text. With IgnoreEmptyString on, an empty default writes nothing.
TEST_F(LangResTest, GetLangString) {
    writeLng("strHello=<Hola>\nstrEmpty=\n");
    point(true);
    EXPECT_EQ(res->GetLangString(QStringLiteral("STRHELLO"), QStringLiteral("Hello")),
              QStringLiteral("Hola"));
    EXPECT_EQ(res->GetLangString(QStringLiteral("strEmpty"), QStringLiteral("Empty")), QString());
    EXPECT_EQ(res->GetLangString(QStringLiteral("strNew"), QStringLiteral("%s new")), QString());
    res->setIgnoreEmptyString(true);
    EXPECT_EQ(res->GetLangString(QStringLiteral("strBlank"), QString()), QString());
    EXPECT_EQ(writtenLines(),
              (KeyValues{{"strHello", "<Hola>"}, {"strEmpty", "Empty"}, {"strNew", "%s new"}}));
}

TEST_F(LangResTest, ARefusedWriteEndsTheApplyAndKeepsWhatWasDone) {
    writeLng("labOne_Caption=Etikett\n");
    // With write permission removed, writing the missing btnPush key fails. An EIniFileException
    // naming the file leaves setActive, and labOne, set before the failure, keeps Etikett.
    QFile::setPermissions(lng(), QFileDevice::ReadOwner | QFileDevice::ReadGroup);
    point(true);
    res->apply = [&] {
        res->LoadStringProp(t.labOne, QStringLiteral("Caption"));
        res->LoadStringProp(t.btnPush, QStringLiteral("Caption")); // missing: the write is refused
        res->LoadStringProp(t.chkOne, QStringLiteral("Caption"));
    };
    try {
        res->setActive(true);
        ADD_FAILURE() << "no error";
    } catch (const EIniFileException& e) {
        EXPECT_EQ(e.message(), QStringLiteral("Unable to write to ") + lng());
    }
    EXPECT_EQ(t.labOne->text(), QStringLiteral("Etikett"));
}

// A separator is skipped along with all its sub-items, even when it carries a menu, so N1 stays a
// separator and miHidden keeps Hidden. A submenu's items are visited: miDeep reads Tief, and the
// missing miMore caption is written as More.
TEST_F(LangResTest, SeparatorMenuItemsAndEverythingBelowThemAreSkipped) {
    QMenu* pm = t.pmOne;
    QAction* sep = t.form->AddComponent(pm->addSeparator(), "N1");
    auto* under = new QMenu(pm);
    sep->setMenu(under); // a separator that carries sub-items
    t.form->AddComponent(under->addAction(QStringLiteral("Hidden")), "miHidden");
    auto* sub = new QMenu(QStringLiteral("More"), pm);
    QAction* more = t.form->AddComponent(pm->addMenu(sub), "miMore");
    QAction* deep = t.form->AddComponent(sub->addAction(QStringLiteral("Deep")), "miDeep");

    writeLng("N1_Caption=Not a separator\nmiHidden_Caption=Shown\nmiDeep_Caption=Tief\n");
    point(true);
    for (QAction* item : pm->actions())
        res->LoadMenuItem(item);
    EXPECT_TRUE(sep->isSeparator());
    EXPECT_EQ(under->actions().at(0)->text(), QStringLiteral("Hidden"));
    EXPECT_EQ(deep->text(), QStringLiteral("Tief"));
    EXPECT_EQ(more->text(), QStringLiteral("More"));
    // Existing lines keep their places, and the two missing keys are appended in the order pm
    // lists its items, miOne before miMore.
    EXPECT_EQ(writtenKeys(), (QStringList{"N1_Caption", "miHidden_Caption", "miDeep_Caption", "miOne_Caption",
                                          "miMore_Caption"}));
}

} // namespace
