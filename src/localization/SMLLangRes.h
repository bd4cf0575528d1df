#pragma once

#include <QList>
#include <QObject>
#include <QString>

#include <optional>

class QAction;
class TDataModule;
class TFrame;
class TfrmRoot;

// The common base of the language-resource components a window carries. It knows one language
// file (an INI file whose sections are window class names and whose keys are built from
// component and property names) and applies it to what its descendant covers. In auto-create
// mode it writes every key the file lacks, with the text as it stands, so one apply against an
// empty file lists everything a window can translate.
class TsmlLangRes : public QObject {
    Q_OBJECT
public:
    // `owner` must be a form (TfrmRoot), a data module or a frame; anything else, and no owner,
    // raises Exception("Owner must be a Form or a DataModule!").
    explicit TsmlLangRes(QObject* owner);

    // Every setter but setAddBracket applies again, also when the value is unchanged.
    bool Active() const { return m_active; }
    void setActive(bool value);
    // Stored as the program's directory followed by `value` (a path relative to it, "\" read as
    // "/"); reads back the file-name part only.
    QString LangFileName() const;
    void setLangFileName(const QString& value);
    QString LangFilePath() const { return m_langFilePath; }
    bool IgnoreEmptyString() const { return m_ignoreEmptyString; }
    void setIgnoreEmptyString(bool value);
    bool AutoCreateMode() const { return m_autoCreateMode; }
    void setAutoCreateMode(bool value);
    bool AddBracket() const { return m_addBracket; }
    void setAddBracket(bool value) { m_addBracket = value; }

    // Exactly one is set, for the whole life of the component.
    TfrmRoot* OwnerForm() const { return m_ownerForm; }
    TDataModule* OwnerDataModule() const { return m_ownerDataModule; }
    TFrame* OwnerFrame() const { return m_ownerFrame; }

    // "<text>" read from a file stands for text, so "<>" is an empty text and blanks survive.
    QString RemoveBracket(const QString& value) const;
    QString WrapBracket(const QString& value) const;

protected:
    void UpdateLanguage();
    virtual void LoadLanguage() = 0;

    // The lookups, one per kind of text. Each reads the file afresh for every key.
    void LoadFont(QObject* formOrFrame);
    void LoadStringProp(QObject* component, const QString& propName);
    void LoadStringsProp(QObject* component, const QString& propName);
    void LoadHeaderSections(QObject* header);
    void LoadListViewColumns(QObject* listView);
    void LoadListViewItems(QObject* listView);
    void LoadTreeViewItems(QObject* treeView);
    void LoadDBGridColumns(QObject* grid);
    void LoadMenuItem(QAction* item);
    QString GetLangString(const QString& key, const QString& defaultValue);

    // The section: the class name of the owner.
    QString SectionName() const;
    // The components of the owner, in the order of its component list.
    QList<QObject*> OwnerComponents() const;

private:
    // One key by the common rule: the file's text (brackets removed) when it has one; otherwise
    // nothing, after writing the current text when auto-create asks for it.
    std::optional<QString> LookUp(const QString& key, const QString& current);
    std::optional<int> LookUpInteger(const QString& key, int absent, int current);

    bool m_active = false;
    QString m_langFilePath = QStringLiteral("DefLang.ini");
    bool m_ignoreEmptyString = false;
    bool m_autoCreateMode = true;
    bool m_addBracket = false;
    TfrmRoot* m_ownerForm = nullptr;
    TDataModule* m_ownerDataModule = nullptr;
    TFrame* m_ownerFrame = nullptr;
};
