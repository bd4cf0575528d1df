/*
 * Applies an INI language file to the texts of the components its owner carries. A descendant's
 * LoadLanguage calls the Load helpers. Each helper builds a key from the component's objectName
 * plus a property or indexed suffix, and passes it through LookUp or LookUpInteger, which read the
 * section named after the owner's class. A value found replaces the text. A value not found leaves
 * the text alone and, in auto-create mode, writes the current text back so the file gains the key.
 * The owner's kind is fixed at construction and picks both the section and the component list; the
 * setters re-run UpdateLanguage.
 */
#include "localization/SMLLangRes.h"

#include "localization/LangBracket.h"
#include "localization/TDataModule.h"
#include "localization/TFrame.h"
#include "localization/frm_Root.h"
#include "platform/AppPaths.h"
#include "platform/Exception.h"
#include "platform/IniFile.h"
#include "platform/Published.h"

#include <QAbstractItemModel>
#include <QAction>
#include <QFileInfo>
#include <QHeaderView>
#include <QMenu>
#include <QTableView>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>

namespace {

// Runs inside the base-class initializer, so a wrong owner throws before QObject is built with it;
// qobject_cast of a null pointer yields null, so no owner throws too.
QObject* checkedOwner(QObject* owner) {
    if (qobject_cast<TfrmRoot*>(owner) || qobject_cast<TDataModule*>(owner) || qobject_cast<TFrame*>(owner))
        return owner;
    throw Exception(QStringLiteral("Owner must be a Form or a DataModule!"));
}

// For example indexed("grdMain_ColumnsCaption", 2) gives "grdMain_ColumnsCaption[2]".
QString indexed(const QString& key, int index) {
    return key + u'[' + QString::number(index) + u']';
}

} // namespace

// Tested in the same order as checkedOwner, so exactly one of the three owner pointers ends up
// set.
TsmlLangRes::TsmlLangRes(QObject* owner) : QObject(checkedOwner(owner)) {
    if (auto* form = qobject_cast<TfrmRoot*>(owner))
        m_ownerForm = form;
    else if (auto* dataModule = qobject_cast<TDataModule*>(owner))
        m_ownerDataModule = dataModule;
    else
        m_ownerFrame = qobject_cast<TFrame*>(owner);
}

void TsmlLangRes::setActive(bool value) {
    m_active = value;
    UpdateLanguage();
}

QString TsmlLangRes::LangFileName() const {
    // lastIndexOf gives -1 when there is no "/", and the +1 then slices from 0, returning the
    // whole stored value; "/opt/app/English.ini" reads back as "English.ini".
    return m_langFilePath.sliced(m_langFilePath.lastIndexOf(u'/') + 1);
}

void TsmlLangRes::setLangFileName(const QString& value) {
    m_langFilePath = AppPaths::resolveDataFile(value);
    UpdateLanguage();
}

void TsmlLangRes::setIgnoreEmptyString(bool value) {
    m_ignoreEmptyString = value;
    UpdateLanguage();
}

void TsmlLangRes::setAutoCreateMode(bool value) {
    m_autoCreateMode = value;
    UpdateLanguage();
}

QString TsmlLangRes::RemoveBracket(const QString& value) const {
    return RemoveBracketValue(value);
}

QString TsmlLangRes::WrapBracket(const QString& value) const {
    // "Hello" becomes "<Hello>" and an empty text becomes "<>", so a written empty text still
    // reads back as a non-empty value.
    return m_addBracket ? u'<' + value + u'>' : value;
}

void TsmlLangRes::UpdateLanguage() {
    // In read mode a pass over a file that is not there finds no key and changes nothing: one look
    // at the file instead of a failed open per text (the windows are first built against the
    // default "English.ini", which the program does not ship).
    if (m_active && (m_autoCreateMode || QFileInfo::exists(m_langFilePath)))
        LoadLanguage();
}

// Empty only without an owner, which the constructor rules out.
QString TsmlLangRes::SectionName() const {
    if (m_ownerForm)
        return m_ownerForm->ClassName();
    if (m_ownerFrame)
        return m_ownerFrame->ClassName();
    return m_ownerDataModule ? m_ownerDataModule->ClassName() : QString();
}

QList<QObject*> TsmlLangRes::OwnerComponents() const {
    if (m_ownerForm)
        return m_ownerForm->Components();
    if (m_ownerFrame)
        return m_ownerFrame->Components();
    return m_ownerDataModule ? m_ownerDataModule->Components() : QList<QObject*>();
}

// The empty default makes a key present with an empty value behave like a missing key: in
// auto-create mode it is written over with the current text. With key "btnOk_Caption" absent and
// current "OK", the file gains "btnOk_Caption=OK" ("<OK>" with AddBracket) and the caller keeps
// "OK". An empty current text under IgnoreEmptyString writes nothing.
std::optional<QString> TsmlLangRes::LookUp(const QString& key, const QString& current) {
    const QString section = SectionName();
    const QString value = IniFile::readString(m_langFilePath, section, key, QString());
    if (!value.isEmpty())
        return RemoveBracket(value);
    if (current.isEmpty() && m_ignoreEmptyString)
        return std::nullopt;
    if (m_autoCreateMode)
        IniFile::writeString(m_langFilePath, section, key, WrapBracket(current));
    return std::nullopt;
}

// `absent` serves as the not-found marker, so a file value equal to it counts as missing. With
// `absent` 0, a stored font size of 0 is ignored, and in auto-create mode it is overwritten with
// the current size.
std::optional<int> TsmlLangRes::LookUpInteger(const QString& key, int absent, int current) {
    const QString section = SectionName();
    const int value = IniFile::readInteger(m_langFilePath, section, key, absent);
    if (value != absent)
        return value;
    if (m_autoCreateMode)
        IniFile::writeInteger(m_langFilePath, section, key, current);
    return std::nullopt;
}

// Reads three keys under the object's name: "_FontName", "_FontSize" and "_FontCharset". Objects
// with no font property are left untouched.
void TsmlLangRes::LoadFont(QObject* formOrFrame) {
    if (!Published::hasFont(formOrFrame))
        return;
    const QString name = formOrFrame->objectName();

    const QString nameKey = name + QStringLiteral("_FontName");
    const QString section = SectionName();
    const QString face = IniFile::readString(m_langFilePath, section, nameKey, QString());
    if (!face.isEmpty())
        Published::setFontName(formOrFrame, RemoveBracket(face));
    else if (m_autoCreateMode) // a face name is never empty, so no empty rule here
        IniFile::writeString(m_langFilePath, section, nameKey, WrapBracket(Published::fontName(formOrFrame)));

    if (const auto size =
            LookUpInteger(name + QStringLiteral("_FontSize"), 0, Published::fontSize(formOrFrame)))
        Published::setFontSize(formOrFrame, *size);
    // -1 marks the charset as absent so that a stored charset 0 is still applied. The mask keeps
    // the low byte, so 300 is applied as 44.
    if (const auto charset =
            LookUpInteger(name + QStringLiteral("_FontCharset"), -1, Published::fontCharset(formOrFrame)))
        Published::setFontCharset(formOrFrame, *charset & 0xFF);
}

// The key is the object name and the property name joined by "_", e.g. "lblTitle_Caption".
void TsmlLangRes::LoadStringProp(QObject* component, const QString& propName) {
    const QString key = component->objectName() + u'_' + propName;
    if (const auto text = LookUp(key, Published::text(component, propName)))
        Published::setText(component, propName, *text);
}

// Each line gets its own key, "memLines_Lines[0]", "memLines_Lines[1]" and so on. The component's
// current line count bounds the loop, so extra keys in the file add no lines.
void TsmlLangRes::LoadStringsProp(QObject* component, const QString& propName) {
    if (Published::propertyKind(component, propName) != Published::Kind::Strings)
        return;
    const QString key = component->objectName() + u'_' + propName;
    const int count = Published::stringsCount(component, propName);
    for (int i = 0; i < count; ++i) {
        if (const auto text = LookUp(indexed(key, i), Published::stringsLine(component, propName, i)))
            Published::setStringsLine(component, propName, i, *text);
    }
}

// Header texts come from the model the view shows, and they are written back through
// setHeaderData; without a model there is nothing to read.
void TsmlLangRes::LoadHeaderSections(QObject* header) {
    auto* view = qobject_cast<QHeaderView*>(header);
    QAbstractItemModel* model = view ? view->model() : nullptr;
    if (!model)
        return;
    const QString key = header->objectName() + QStringLiteral("_SectionsText");
    const Qt::Orientation orientation = view->orientation();
    const int count = view->count();
    for (int i = 0; i < count; ++i) {
        if (const auto text = LookUp(indexed(key, i), model->headerData(i, orientation).toString()))
            model->setHeaderData(i, orientation, *text);
    }
}

// Column titles live in the tree widget's header item, one key per column from 0 to columnCount-1.
void TsmlLangRes::LoadListViewColumns(QObject* listView) {
    auto* view = qobject_cast<QTreeWidget*>(listView);
    if (!view)
        return;
    const QString key = listView->objectName() + QStringLiteral("_ColumnCaption");
    QTreeWidgetItem* head = view->headerItem();
    const int count = view->columnCount();
    for (int i = 0; i < count; ++i) {
        if (const auto text = LookUp(indexed(key, i), head->text(i)))
            head->setText(i, *text);
    }
}

// Only top-level items are covered. Item 2's caption uses "lvFiles_ItemCaption[2]", and its text
// in column 1 uses "lvFiles_SubItem[2]Caption[0]".
void TsmlLangRes::LoadListViewItems(QObject* listView) {
    auto* view = qobject_cast<QTreeWidget*>(listView);
    if (!view)
        return;
    const QString name = listView->objectName();
    const int count = view->topLevelItemCount();
    for (int i = 0; i < count; ++i) {
        QTreeWidgetItem* item = view->topLevelItem(i);
        if (const auto text = LookUp(indexed(name + QStringLiteral("_ItemCaption"), i), item->text(0)))
            item->setText(0, *text);
        // Sub-items are the texts after the caption, one per further column.
        const QString subKey = indexed(name + QStringLiteral("_SubItem"), i) + QStringLiteral("Caption");
        const int subCount = item->columnCount() - 1;
        for (int j = 0; j < subCount; ++j) {
            if (const auto text = LookUp(indexed(subKey, j), item->text(j + 1)))
                item->setText(j + 1, *text);
        }
    }
}

// A node's key index is its place in pre-order. With root A holding B and C, then root D, the
// indices are A0, B1, C2, D3. Inserting a node therefore shifts the keys of every node after it.
void TsmlLangRes::LoadTreeViewItems(QObject* treeView) {
    auto* view = qobject_cast<QTreeWidget*>(treeView);
    if (!view)
        return;
    // Absolute order: each node followed by all of its descendants.
    QList<QTreeWidgetItem*> nodes;
    for (QTreeWidgetItemIterator it(view); *it; ++it)
        nodes.append(*it);
    const QString key = treeView->objectName() + QStringLiteral("_ItemText");
    for (int i = 0; i < nodes.size(); ++i) {
        if (const auto text = LookUp(indexed(key, i), nodes.at(i)->text(0)))
            nodes.at(i)->setText(0, *text);
    }
}

// Covers horizontal header sections only, counted by the model's columns.
void TsmlLangRes::LoadDBGridColumns(QObject* grid) {
    auto* view = qobject_cast<QTableView*>(grid);
    QAbstractItemModel* model = view ? view->model() : nullptr;
    if (!model)
        return;
    const QString key = grid->objectName() + QStringLiteral("_ColumnsCaption");
    const int count = model->columnCount();
    for (int i = 0; i < count; ++i) {
        if (const auto text = LookUp(indexed(key, i), model->headerData(i, Qt::Horizontal).toString()))
            model->setHeaderData(i, Qt::Horizontal, *text);
    }
}

// Recurses depth-first through submenus. The key is the action's objectName plus "_Caption", so
// actions sharing an objectName share one key.
void TsmlLangRes::LoadMenuItem(QAction* item) {
    // A separator stands for itself and for everything below it.
    if (Published::text(item, QStringLiteral("Caption")) == u"-")
        return;
    LoadStringProp(item, QStringLiteral("Caption"));
    if (QMenu* sub = item->menu()) {
        const QList<QAction*> subItems = sub->actions();
        for (QAction* subItem : subItems)
            LoadMenuItem(subItem);
    }
}

// Returns an empty string, not defaultValue, when the file has no text. defaultValue only supplies
// what auto-create writes: with "msgHi" absent, GetLangString("msgHi", "Hello") returns "" and
// records "msgHi=Hello".
QString TsmlLangRes::GetLangString(const QString& key, const QString& defaultValue) {
    return LookUp(key, defaultValue).value_or(QString());
}

#include "moc_SMLLangRes.cpp"
