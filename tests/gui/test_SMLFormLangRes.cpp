// The form resource: which keys it reads for which kind of component, the property names mapped
// onto Qt classes, its lists and switches, and the window's stated section.

#include "LangTestSupport.h"

#include "gui/LangProperties.h"
#include "gui/SMLFormLangRes.h"
#include "gui/SMLMsgLangRes.h"

#include <QFileInfo>

#include <gtest/gtest.h>

using namespace LangTest;

namespace {

// Each test builds a fresh temp program folder and test form; the form resource joins the form as
// "smlFormLangRes1" and the constructor adds a message resource, so key collection runs with both
// language components among the form's components and has to pass over them.
class FormLangResTest : public ::testing::Test {
protected:
    TempAppDir dir;
    TestForm t;
    // Members initialize in declaration order, so t.form already exists when this runs; moving res
    // above t would hand the resource a form not yet built.
    TsmlFormLangRes* res = t.form->AddComponent(new TsmlFormLangRes(t.form.get()), "smlFormLangRes1");

    FormLangResTest() { t.form->AddComponent(new TsmlMsgLangRes(t.form.get()), "smlMsgLangRes1"); }
    QString lng() const { return dir.file(QStringLiteral("x.lng")); }
    // Every body goes under [TfrmTest], the section the resource reads for this form, so tests
    // pass only the key lines.
    void writeLng(const QByteArray& body) const { dir.write(QStringLiteral("x.lng"), "[TfrmTest]\n" + body); }
    // Keys of that section in file order, which after an auto-create pass is the order the pass
    // reached them.
    QStringList writtenKeys() const { return sectionKeys(readFile(lng()), QStringLiteral("TfrmTest")); }
    // Applies once, in auto-create mode with empty texts written, against an empty file.
    QStringList keysRead() {
        // Removing the file makes every key missing, so the pass writes one line per key it reads
        // and the result lists exactly this pass's keys. Deactivating first lets the setters below
        // only store, so the final setActive runs a single pass. With empty texts written, the
        // edit's empty tip still yields edtOne_Hint.
        QFile::remove(lng());
        res->setActive(false);
        res->setIgnoreEmptyString(false);
        res->setAutoCreateMode(true);
        res->setLangFileName(QStringLiteral("x.lng"));
        res->setActive(true);
        return writtenKeys();
    }
    // There is no deactivation here: on a resource that has not been active, only setActive runs
    // the pass, which sets texts from x.lng and writes nothing.
    void readMode() {
        res->setAutoCreateMode(false);
        res->setLangFileName(QStringLiteral("x.lng"));
        res->setActive(true);
    }
};

// A second resource built on the stack shows the defaults: Caption as the only single-text
// property, Tabs and Items as lists, nothing ignored, inactive.
TEST_F(FormLangResTest, ValuesAfterCreate) {
    TsmlFormLangRes fresh(t.form.get());
    EXPECT_EQ(fresh.StringProperties(), QStringList{"Caption"});
    EXPECT_EQ(fresh.StringsProperties(), (QStringList{"Tabs", "Items"}));
    EXPECT_TRUE(fresh.IgnoreControls().isEmpty());
    EXPECT_FALSE(fresh.IgnoreFormCaption());
    EXPECT_FALSE(fresh.Active());
}

// Adding Hint makes each component's Hint key read after its Caption. The form's keys come first
// (font name, size and charset, then its texts in list order). Controls follow, each with only the
// properties its class maps, and list properties with one key per index.
TEST_F(FormLangResTest, KeysReadForEachKindOfComponent) {
    res->setStringProperties({QStringLiteral("Caption"), QStringLiteral("Hint")});
    const QStringList form{"frmTest_FontName", "frmTest_FontSize", "frmTest_FontCharset", "frmTest_Caption",
                           "frmTest_Hint"};
    const QStringList controls{
        "labOne_Caption",      "labOne_Hint",         "btnSpeed_Caption", "btnSpeed_Hint", "btnPush_Caption",
        "btnPush_Hint",        "rgBox_Caption",       "rgBox_Hint",       "rbOne_Caption", "rbOne_Hint",
        "chkOne_Caption",      "chkOne_Hint",         "edtOne_Hint",      "cmbOne_Hint",   "cmbOne_Items[0]",
        "cmbOne_Items[1]",     "PageControl1_Hint",   "tsFirst_Caption",  "tsFirst_Hint",  "TabControl1_Hint",
        "TabControl1_Tabs[0]", "TabControl1_Tabs[1]", "imgOne_Caption",   "imgOne_Hint",   "sbOne_Hint",
        // pmOne and miOne are the menu resource's; dgOne, tmOne and the language components are no
        // controls.
    };
    EXPECT_EQ(keysRead(), form + controls);

    // IgnoreFormCaption spares the form's own Caption only.
    res->setIgnoreFormCaption(true);
    QStringList withoutCaption = form;
    withoutCaption.removeAll(QStringLiteral("frmTest_Caption"));
    EXPECT_EQ(keysRead(), withoutCaption + controls);

    // One key of a control can be left out: a picture shows no caption.
    res->setIgnoreControls({QStringLiteral("imgOne_Caption")});
    QStringList withoutImageCaption = controls;
    withoutImageCaption.removeAll(QStringLiteral("imgOne_Caption"));
    EXPECT_EQ(keysRead(), withoutCaption + withoutImageCaption);
}

// What a property name of the files is on a control follows from its Qt class.
TEST_F(FormLangResTest, PropertyNamesByQtClass) {
    using LangProperties::Kind;
    // Parented to the form but not inside a tab widget, so Caption has nothing on it to map to.
    QWidget loose(t.form.get()); // a plain widget, not a tab page
    const struct {
        QObject* component;
        const char* prop;
        Kind kind;
        const char* text; // what reading it gives
    } cases[] = {
        {t.form.get(), "caption", Kind::Text, "Test"}, // a window: its title
        {t.form.get(), "Tabs", Kind::None, ""},
        {t.labOne, "CAPTION", Kind::Text, "Label"},
        {t.btnPush, "Caption", Kind::Text, "&Push"},
        {t.rgBox, "Caption", Kind::Text, "Box"},     // a group box: its title
        {t.tsFirst, "Caption", Kind::Text, "First"}, // a tab page: its tab's text
        {&loose, "Caption", Kind::None, ""},
        {t.edtOne, "Caption", Kind::None, ""}, // the typed text is no caption
        {t.edtOne, "Hint", Kind::Text, ""},
        {t.btnSpeed, "hint", Kind::Text, "Speed"},
        {t.cmbOne, "Items", Kind::Strings, ""},
        {t.PageControl1, "Tabs", Kind::None, ""},
        {t.TabControl1, "tabs", Kind::Strings, ""},
        {t.miOne, "Caption", Kind::Text, "Item"},
        {t.miOne, "Hint", Kind::Text, ""}, // a menu item's status tip
        {t.dgOne, "Hint", Kind::None, ""},
        {res, "Caption", Kind::None, ""},
        {t.labOne, "Text", Kind::None, ""}, // Qt's own name is not the files' name
        {t.labOne, "Font", Kind::None, ""},
        {nullptr, "Caption", Kind::None, ""},
    };
    // The trace names the row's component, or "(none)" for the null one, plus the property, so a
    // failing row can be found.
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.component ? qPrintable(c.component->objectName()) : "(none)") + " " +
                     c.prop);
        // Names match in any letter case, as the "CAPTION", "hint" and "tabs" rows show; an
        // unmapped name or a null component gives Kind::None.
        EXPECT_EQ(LangProperties::kind(c.component, QLatin1String(c.prop)), c.kind);
        // Rows of kind None read as an empty text, and so do the Strings rows here.
        EXPECT_EQ(LangProperties::text(c.component, QLatin1String(c.prop)), QString::fromUtf8(c.text));
    }
    // The menu item's Hint writes over the status tip it already had.
    t.miOne->setStatusTip(QStringLiteral("Status"));
    LangProperties::setText(t.miOne, QStringLiteral("Hint"), QStringLiteral("Estado"));
    EXPECT_EQ(t.miOne->statusTip(), QStringLiteral("Estado"));
    // A tab page's Caption lives on its tab widget, so the text lands at tab 0 of PageControl1.
    LangProperties::setText(t.tsFirst, QStringLiteral("Caption"), QStringLiteral("Erste"));
    EXPECT_EQ(t.PageControl1->tabText(0), QStringLiteral("Erste"));
    // Writing a property of kind None is ignored, so the edit keeps its typed text.
    LangProperties::setText(t.edtOne, QStringLiteral("Caption"), QStringLiteral("never"));
    EXPECT_EQ(t.edtOne->text(), QStringLiteral("typed"));
}

TEST_F(FormLangResTest, TextsLandWhereEachKindShowsThem) {
    res->setStringProperties({QStringLiteral("Caption"), QStringLiteral("Hint")});
    // The pmOne and miOne lines sit in the section but are the menu resource's keys, so this
    // resource leaves them unread.
    writeLng(R"(frmTest_Caption=Fenster
frmTest_Hint=Formtip
labOne_Caption=Etikett
btnSpeed_Caption=S
btnSpeed_Hint=Schnell
btnPush_Caption=&Drücken
rgBox_Caption=Gruppe
rbOne_Caption=Funk
chkOne_Caption=Prüfen
edtOne_Hint=Eingabe
cmbOne_Items[1]=Grün
tsFirst_Caption=Erste
TabControl1_Tabs[0]=Eins
imgOne_Hint=Bild
sbOne_Hint=Leiste
pmOne_Hint=never read
miOne_Caption=never read
)");
    readMode();
    EXPECT_EQ(t.form->windowTitle(), QStringLiteral("Fenster"));
    EXPECT_EQ(t.form->toolTip(), QStringLiteral("Formtip"));
    EXPECT_EQ(t.labOne->text(), QStringLiteral("Etikett"));
    EXPECT_EQ(t.btnSpeed->text(), QStringLiteral("S"));
    EXPECT_EQ(t.btnSpeed->toolTip(), QStringLiteral("Schnell"));
    EXPECT_EQ(t.btnPush->text(), QStringLiteral("&Drücken"));
    EXPECT_EQ(t.rgBox->title(), QStringLiteral("Gruppe"));
    EXPECT_EQ(t.rbOne->text(), QStringLiteral("Funk"));
    EXPECT_EQ(t.chkOne->text(), QStringLiteral("Prüfen"));
    EXPECT_EQ(t.edtOne->toolTip(), QStringLiteral("Eingabe"));
    // No key maps to the edit's typed text, so it stays as it was.
    EXPECT_EQ(t.edtOne->text(), QStringLiteral("typed"));
    // Only item 1 has a line; item 0 keeps its text.
    EXPECT_EQ(t.cmbOne->itemText(1), QStringLiteral("Grün"));
    EXPECT_EQ(t.PageControl1->tabText(0), QStringLiteral("Erste"));
    EXPECT_EQ(t.TabControl1->tabText(0), QStringLiteral("Eins"));
    EXPECT_EQ(t.imgOne->toolTip(), QStringLiteral("Bild"));
    // The picture has no imgOne_Caption line, so its text stays empty while its tip is set.
    EXPECT_TRUE(t.imgOne->text().isEmpty());
    EXPECT_EQ(t.sbOne->toolTip(), QStringLiteral("Leiste"));
    EXPECT_TRUE(t.pmOne->toolTip().isEmpty()); // menus are the menu resource's
    // The miOne_Caption line is not applied by the form resource.
    EXPECT_EQ(t.miOne->text(), QStringLiteral("Item"));
}

TEST_F(FormLangResTest, IgnoreFormCaptionKeepsTheWindowTitle) {
    writeLng("frmTest_Caption=Fenster\nlabOne_Caption=Etikett\n");
    // The flag is set before activation, so the one pass readMode starts skips frmTest_Caption yet
    // still reads labOne_Caption.
    res->setIgnoreFormCaption(true);
    readMode();
    EXPECT_EQ(t.form->windowTitle(), QStringLiteral("Test"));
    EXPECT_EQ(t.labOne->text(), QStringLiteral("Etikett"));
    // Only the exact line "Caption" is spared.
    res->setStringProperties({QStringLiteral("caption")});
    // Replacing the list while active ran a new pass, and the caption key read under the lowercase
    // name was not spared.
    EXPECT_EQ(t.form->windowTitle(), QStringLiteral("Fenster"));
}

TEST_F(FormLangResTest, IgnoreControlsLeavesNamedControlsAlone) {
    res->setStringProperties({QStringLiteral("Caption"), QStringLiteral("Hint")});
    writeLng("labOne_Caption=Etikett\nlabOne_Hint=Tipp\nbtnPush_Caption=Drücken\nchkOne_Caption=Prüfen\n"
             "rbOne_Caption=Funk\nrbOne_Hint=Hinweis\n");
    // A bare control name spares every key of that control, and a name with its property spares
    // just that key; BTNPUSH spares nothing.
    res->setIgnoreControls(
        {QStringLiteral("labOne"), QStringLiteral("BTNPUSH"), QStringLiteral("rbOne_Caption")});
    readMode();
    EXPECT_EQ(t.labOne->text(), QStringLiteral("Label"));
    EXPECT_TRUE(t.labOne->toolTip().isEmpty());
    EXPECT_EQ(t.btnPush->text(), QStringLiteral("Drücken")); // names match letter for letter
    EXPECT_EQ(t.chkOne->text(), QStringLiteral("Prüfen"));
    EXPECT_EQ(t.rbOne->text(), QStringLiteral("Radio")); // one key left out, the other read
    EXPECT_EQ(t.rbOne->toolTip(), QStringLiteral("Hinweis"));
    // Taking the line out of the list applies again at once.
    res->IgnoreControlsList().Delete(0);
    EXPECT_EQ(t.labOne->text(), QStringLiteral("Etikett"));
}

TEST_F(FormLangResTest, EditingAListAppliesAgain) {
    writeLng("labOne_Hint=Tipp\nTabControl1_Tabs[1]=Zwei\n");
    // With no list properties, Tabs keys are not read on activation.
    res->setStringsProperties({});
    readMode();
    EXPECT_TRUE(t.labOne->toolTip().isEmpty());
    // Adding a line to the live list starts a pass at once, without any setter call.
    res->StringPropertiesList().Add(QStringLiteral("Hint"));
    EXPECT_EQ(t.labOne->toolTip(), QStringLiteral("Tipp"));
    res->AddStringsProperty(QStringLiteral("Tabs"));
    EXPECT_EQ(t.TabControl1->tabText(1), QStringLiteral("Zwei"));

    // Replacing a line applies as well; while inactive, edits only store.
    t.labOne->setToolTip(QString());
    res->StringPropertiesList().setStrings(1, QStringLiteral("hint"));
    EXPECT_EQ(t.labOne->toolTip(), QStringLiteral("Tipp"));
    // Once inactive, the list still changes but no pass runs, so the cleared tip stays empty.
    res->setActive(false);
    t.labOne->setToolTip(QString());
    res->StringPropertiesList().Add(QStringLiteral("Hint"));
    EXPECT_TRUE(t.labOne->toolTip().isEmpty());
}

TEST_F(FormLangResTest, LabelsThatSizeThemselvesFollowTheirCaption) {
    // The AutoSize property marks labOne as sizing itself; labFixed is not marked and keeps its
    // size of 40 by 14.
    t.labOne->setProperty("AutoSize", true);
    t.labOne->adjustSize();
    auto* fixed = t.form->AddComponent(new QLabel(QStringLiteral("Fixed"), t.form.get()), "labFixed");
    fixed->resize(40, 14);
    const int before = t.labOne->width();
    writeLng("labOne_Caption=A much longer caption than before\nlabFixed_Caption=A much longer caption\n");
    readMode();
    // Growth is checked against the width before the pass, and the final size against sizeHint.
    EXPECT_GT(t.labOne->width(), before);
    EXPECT_EQ(t.labOne->size(), t.labOne->sizeHint());
    EXPECT_EQ(fixed->size(), QSize(40, 14));
}

} // namespace
