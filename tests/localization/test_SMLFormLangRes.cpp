// The form resource: which keys it reads for which kind of component, its lists and switches,
// and frames and data modules as owners.

#include "LangTestSupport.h"

#include "localization/SMLFormLangRes.h"
#include "localization/SMLMsgLangRes.h"
#include "localization/SMLPublic.h"
#include "localization/TDataModule.h"
#include "localization/TFrame.h"

#include <QFileInfo>

#include <gtest/gtest.h>

using namespace LangTest;

namespace {

// Fixture around a TestForm with one list view, one tree view, a message resource and the form
// resource under test, each registered through AddComponent with an object name and a class name.
// Members are built in declaration order, so the temporary folder exists before the form and the
// resource is added after both views.
class FormLangResTest : public ::testing::Test {
protected:
    TempAppDir dir;
    TestForm t;
    // The key test expects two column captions, one item caption and one sub-item caption from
    // this view.
    QTreeWidget* lvOne = addListView(t.form.get(), "lvOne", 1, 1);
    QTreeWidget* tvOne = t.form->AddComponent(new QTreeWidget(t.form.get()), "tvOne", "TTreeView");
    TsmlFormLangRes* res =
        t.form->AddComponent(new TsmlFormLangRes(t.form.get()), "smlFormLangRes1", "TsmlFormLangRes");

    // The tree gets one top-level node so that its item key has something to read. Both views get
    // a hint, so a later test can see which hint is kept ("List") and which is replaced ("Tree"
    // becomes "Baum").
    FormLangResTest() {
        t.form->AddComponent(new TsmlMsgLangRes(t.form.get()), "smlMsgLangRes1", "TsmlMsgLangRes");
        tvOne->addTopLevelItem(new QTreeWidgetItem({QStringLiteral("Node")}));
        tvOne->setToolTip(QStringLiteral("Tree"));
        lvOne->setToolTip(QStringLiteral("List"));
    }
    QString lng() const { return dir.file(QStringLiteral("x.lng")); }
    // Every body is written under the form's class section, which is the section the resource
    // reads and writes for this form.
    void writeLng(const QByteArray& body) const { dir.write(QStringLiteral("x.lng"), "[TfrmRoot]\n" + body); }
    QStringList writtenKeys() const { return sectionKeys(readFile(lng()), QStringLiteral("TfrmRoot")); }
    // Applies once, in auto-create mode with empty texts written, against an empty file.
    QStringList keysRead() {
        // Removing the file first means the keys found afterwards are exactly those written by
        // this one activation.
        QFile::remove(lng());
        // The resource is deactivated before the switches change, so that only the activation at
        // the end applies. Edits made while active apply again at once.
        res->setActive(false);
        res->setIgnoreEmptyString(false);
        res->setAutoCreateMode(true);
        res->setLangFileName(QStringLiteral("x.lng"));
        res->setActive(true);
        return writtenKeys();
    }
    // Turns auto-create off so the file is only read, then activates, which applies the texts
    // already in the file.
    void readMode() {
        res->setAutoCreateMode(false);
        res->setLangFileName(QStringLiteral("x.lng"));
        res->setActive(true);
    }
};

// Uses a newly constructed resource rather than the fixture's, so no fixture setting affects the
// defaults checked here.
TEST_F(FormLangResTest, ValuesAfterCreate) {
    TsmlFormLangRes fresh(t.form.get());
    EXPECT_EQ(fresh.StringProperties(), QStringList{"Caption"});
    EXPECT_EQ(fresh.StringsProperties(), (QStringList{"Tabs", "Items"}));
    EXPECT_TRUE(fresh.IgnoreControls().isEmpty());
    EXPECT_FALSE(fresh.IgnoreFormCaption());
    EXPECT_FALSE(fresh.IncludeListViewItems());
    EXPECT_FALSE(fresh.IncludeListViewHead());
    EXPECT_FALSE(fresh.IncludeTreeViewItems());
    EXPECT_FALSE(fresh.Active());
}

// Hint and all three view switches are turned on so that every kind of component contributes keys.
// Keys take the form name_Property, with [n] for list entries and SubItem[i]Caption[j] for
// sub-items. The form's three font keys come before its string properties.
TEST_F(FormLangResTest, KeysReadForEachKindOfComponent) {
    res->setStringProperties({QStringLiteral("Caption"), QStringLiteral("Hint")});
    res->setIncludeListViewHead(true);
    res->setIncludeListViewItems(true);
    res->setIncludeTreeViewItems(true);
    const QStringList form{"frmTest_FontName", "frmTest_FontSize", "frmTest_FontCharset", "frmTest_Caption",
                           "frmTest_Hint"};
    const QStringList controls{
        "labOne_Caption",      "labOne_Hint",         "btnSpeed_Caption", "btnSpeed_Hint", "btnPush_Caption",
        "btnPush_Hint",        "rgBox_Caption",       "rgBox_Hint",       "rbOne_Caption", "rbOne_Hint",
        "chkOne_Caption",      "chkOne_Hint",         "edtOne_Hint",      "cmbOne_Hint",   "cmbOne_Items[0]",
        "cmbOne_Items[1]",     "PageControl1_Hint",   "tsFirst_Caption",  "tsFirst_Hint",  "TabControl1_Hint",
        "TabControl1_Tabs[0]", "TabControl1_Tabs[1]", "imgOne_Hint",      "sbOne_Hint",
        // pmOne, miOne, dgOne, tmOne and the language components have nothing to read.
    };
    const QStringList views{"lvOne_ColumnCaption[0]", "lvOne_ColumnCaption[1]", "lvOne_ItemCaption[0]",
                            "lvOne_SubItem[0]Caption[0]", "tvOne_ItemText[0]"};
    // The lists are compared in order, so the order in which components and properties are visited
    // is checked as well as the set of keys.
    EXPECT_EQ(keysRead(), form + controls + views);

    // A list view with both switches off reads nothing, not even its hint; a tree view with its
    // switch off is an ordinary control.
    res->setIncludeListViewHead(false);
    res->setIncludeListViewItems(false);
    res->setIncludeTreeViewItems(false);
    EXPECT_EQ(keysRead(), form + controls + QStringList{"tvOne_Hint"});

    // IgnoreFormCaption spares the form's own Caption only.
    res->setIgnoreFormCaption(true);
    // Copies the form keys and removes only the caption key, leaving the font and hint keys
    // expected.
    QStringList withoutCaption = form;
    withoutCaption.removeAll(QStringLiteral("frmTest_Caption"));
    EXPECT_EQ(keysRead(), withoutCaption + controls + QStringList{"tvOne_Hint"});
}

// Property names match regardless of case ("caption", "FONT", "tabs"). The answer depends on the
// component's class: the form has Font but a label does not, an image has Hint but no Caption, a
// page control has no Tabs but a tab control does, and pmOne and dgOne have no Hint while miOne
// has one.
TEST_F(FormLangResTest, HasPropertyAnswersByClass) {
    const struct {
        QObject* component;
        const char* prop;
        bool has;
    } cases[] = {
        {t.form.get(), "caption", true}, {t.form.get(), "FONT", true}, {t.form.get(), "Tabs", false},
        {t.labOne, "Caption", true},     {t.imgOne, "Caption", false}, {t.imgOne, "Hint", true},
        {t.edtOne, "Caption", false},    {t.cmbOne, "Items", true},    {t.PageControl1, "Tabs", false},
        {t.TabControl1, "tabs", true},   {t.pmOne, "Hint", false},     {t.miOne, "Hint", true},
        {t.dgOne, "Hint", false},        {t.labOne, "Text", false},    {res, "Caption", false},
        {tvOne, "Caption", false},       {tvOne, "Hint", true},        {t.labOne, "Font", false},
    };
    // The streamed name and property identify the failing row, since all rows share one assertion.
    for (const auto& c : cases)
        EXPECT_EQ(HasProperty(c.component, QLatin1String(c.prop)), c.has)
            << c.component->objectName().toStdString() << " " << c.prop;
    // A bare QObject registered under no class name has no property at all.
    QObject anonymous;
    EXPECT_FALSE(HasProperty(&anonymous, QStringLiteral("Caption")));
}

// Each property is mapped to the widget text that shows it. Caption becomes the window title of
// the form, the text of labels and buttons, the title of the group box and the tab text of a
// sheet. Hint becomes the tool tip. Components without the property keep their own text, as the
// edit's "typed" and the image's empty text show.
TEST_F(FormLangResTest, TextsLandWhereEachKindShowsThem) {
    res->setStringProperties({QStringLiteral("Caption"), QStringLiteral("Hint")});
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
lvOne_Hint=never read
tvOne_Hint=Baum
)");
    // Reading happens on activation, so the file has to be written before this call.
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
    EXPECT_EQ(t.edtOne->text(), QStringLiteral("typed"));
    // Only the indexed entry Items[1] is replaced. Entry 0 has no key in the file.
    EXPECT_EQ(t.cmbOne->itemText(1), QStringLiteral("Grün"));
    EXPECT_EQ(t.PageControl1->tabText(0), QStringLiteral("Erste"));
    EXPECT_EQ(t.TabControl1->tabText(0), QStringLiteral("Eins"));
    EXPECT_EQ(t.imgOne->toolTip(), QStringLiteral("Bild"));
    EXPECT_TRUE(t.imgOne->text().isEmpty());
    EXPECT_EQ(t.sbOne->toolTip(), QStringLiteral("Leiste"));
    EXPECT_EQ(lvOne->toolTip(), QStringLiteral("List")); // a list view keeps its hint
    EXPECT_EQ(tvOne->toolTip(), QStringLiteral("Baum"));
}

TEST_F(FormLangResTest, IgnoreFormCaptionKeepsTheWindowTitle) {
    writeLng("frmTest_Caption=Fenster\nlabOne_Caption=Etikett\n");
    res->setIgnoreFormCaption(true);
    readMode();
    // "Test" is the title the form had before anything was applied.
    EXPECT_EQ(t.form->windowTitle(), QStringLiteral("Test"));
    EXPECT_EQ(t.labOne->text(), QStringLiteral("Etikett"));
    // Only the exact line "Caption" is spared.
    res->setStringProperties({QStringLiteral("caption")});
    // Setting the list while the resource is active applies the texts again without a new
    // activation. The lower-case "caption" is not spared, so the title now follows the file.
    EXPECT_EQ(t.form->windowTitle(), QStringLiteral("Fenster"));
}

// The names "labOne" and "BTNPUSH" are listed, but only labOne matches exactly. Both its Caption
// and its Hint stay untouched, while btnPush, which does not match, is translated.
TEST_F(FormLangResTest, IgnoreControlsLeavesNamedControlsAlone) {
    res->setStringProperties({QStringLiteral("Caption"), QStringLiteral("Hint")});
    writeLng("labOne_Caption=Etikett\nlabOne_Hint=Tipp\nbtnPush_Caption=Drücken\nchkOne_Caption=Prüfen\n");
    res->setIgnoreControls({QStringLiteral("labOne"), QStringLiteral("BTNPUSH")});
    readMode();
    EXPECT_EQ(t.labOne->text(), QStringLiteral("Label"));
    EXPECT_TRUE(t.labOne->toolTip().isEmpty());
    EXPECT_EQ(t.btnPush->text(), QStringLiteral("Drücken")); // names match letter for letter
    EXPECT_EQ(t.chkOne->text(), QStringLiteral("Prüfen"));
    // Taking the line out of the list applies again at once.
    res->IgnoreControlsList().Delete(0);
    // Deleting entry 0, "labOne", through the list object applies again, so the label now takes
    // its text from the file.
    EXPECT_EQ(t.labOne->text(), QStringLiteral("Etikett"));
}

// StringsProperties starts empty and Hint is not yet in StringProperties, so neither key is read
// by the first activation.
TEST_F(FormLangResTest, EditingAListAppliesAgain) {
    writeLng("labOne_Hint=Tipp\nTabControl1_Tabs[1]=Zwei\n");
    res->setStringsProperties({});
    readMode();
    EXPECT_TRUE(t.labOne->toolTip().isEmpty());
    // Adding through the list object and adding through AddStringsProperty both apply again
    // immediately.
    res->StringPropertiesList().Add(QStringLiteral("Hint"));
    EXPECT_EQ(t.labOne->toolTip(), QStringLiteral("Tipp"));
    res->AddStringsProperty(QStringLiteral("Tabs"));
    EXPECT_EQ(t.TabControl1->tabText(1), QStringLiteral("Zwei"));

    // Replacing a line applies as well; while inactive, edits only store.
    t.labOne->setToolTip(QString());
    // Entry 1 is the "Hint" added above. Because the tool tip was cleared beforehand, its return
    // shows that the replacement applied again.
    res->StringPropertiesList().setStrings(1, QStringLiteral("hint"));
    EXPECT_EQ(t.labOne->toolTip(), QStringLiteral("Tipp"));
    // Once inactive, list edits are only stored, so the tool tip that was cleared stays empty.
    res->setActive(false);
    t.labOne->setToolTip(QString());
    res->StringPropertiesList().Add(QStringLiteral("Hint"));
    EXPECT_TRUE(t.labOne->toolTip().isEmpty());
}

// A label with the AutoSize property set is resized to its size hint after its caption changes.
// The label created without that property keeps its 40×14 size.
TEST_F(FormLangResTest, LabelsThatSizeThemselvesFollowTheirCaption) {
    t.labOne->setProperty("AutoSize", true);
    t.labOne->adjustSize();
    auto* fixed =
        t.form->AddComponent(new QLabel(QStringLiteral("Fixed"), t.form.get()), "labFixed", "TLabel");
    fixed->resize(40, 14);
    const int before = t.labOne->width();
    writeLng("labOne_Caption=A much longer caption than before\nlabFixed_Caption=A much longer caption\n");
    readMode();
    EXPECT_GT(t.labOne->width(), before);
    EXPECT_EQ(t.labOne->size(), t.labOne->sizeHint());
    EXPECT_EQ(fixed->size(), QSize(40, 14));
}

// A frame writes and reads under its own class section, TFrame, uses its object name for its own
// keys and translates the components it owns. Its keys have no Caption, only the font keys and
// Hint. Auto-create is on after construction, so activating writes f.lng.
TEST(FormLangResOwners, AFrameTranslatesItselfAndItsComponents) {
    TempAppDir dir;
    TfrmRoot form;
    auto* frame = new TFrame(&form);
    frame->setObjectName(QStringLiteral("Frame1"));
    auto* label = frame->AddComponent(new QLabel(QStringLiteral("In frame"), frame), "labInFrame", "TLabel");
    auto* res = frame->AddComponent(new TsmlFormLangRes(frame), "smlFormLangRes1", "TsmlFormLangRes");
    res->setStringProperties({QStringLiteral("Caption"), QStringLiteral("Hint")});
    res->setLangFileName(QStringLiteral("f.lng"));
    res->setActive(true);
    EXPECT_EQ(sectionKeys(dir.read(QStringLiteral("f.lng")), QStringLiteral("TFrame")),
              (QStringList{"Frame1_FontName", "Frame1_FontSize", "Frame1_FontCharset", "Frame1_Hint",
                           "labInFrame_Caption", "labInFrame_Hint"}));

    dir.write(QStringLiteral("g.lng"),
              "[TFrame]\nFrame1_FontName=DejaVu Serif\nFrame1_Hint=Rahmen\nlabInFrame_Caption=Im Rahmen\n");
    // Changing the file name while active applies the new file at once. The font family set on the
    // frame also reaches the label inside it.
    res->setAutoCreateMode(false);
    res->setLangFileName(QStringLiteral("g.lng"));
    EXPECT_EQ(frame->font().family(), QStringLiteral("DejaVu Serif"));
    EXPECT_EQ(label->font().family(), QStringLiteral("DejaVu Serif"));
    EXPECT_EQ(frame->toolTip(), QStringLiteral("Rahmen"));
    EXPECT_EQ(label->text(), QStringLiteral("Im Rahmen"));
}

// On a data module, activating with auto-create on, which is the state after construction, writes
// no file. The resource is deleted with the data module that parents it.
TEST(FormLangResOwners, OnADataModuleNothingIsApplied) {
    TempAppDir dir;
    TDataModule dataModule;
    dataModule.AddComponent(new QTimer(&dataModule), "Timer1", "TTimer");
    auto* res = new TsmlFormLangRes(&dataModule);
    res->setLangFileName(QStringLiteral("d.lng"));
    res->setActive(true); // auto-create is on after Create
    EXPECT_FALSE(QFileInfo::exists(dir.file(QStringLiteral("d.lng"))));
}

} // namespace
