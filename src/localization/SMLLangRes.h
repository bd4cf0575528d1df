#pragma once

#include <QObject>
#include <QPointer>
#include <QString>

class QAction;

// The common base of the language-resource components a window carries. It knows one language
// file (an INI file whose sections are window class names and whose keys are built from
// component and property names) and applies it to what its descendant covers.
class TsmlLangRes : public QObject {
    Q_OBJECT
public:
    // `owner` must be a form (TfrmRoot), a data module or a frame; anything else raises
    // Exception("Owner must be a Form or a DataModule!").
    explicit TsmlLangRes(QObject* owner);

    bool Active() const { return m_active; }
    void setActive(bool value);
    // Stored as the program's directory followed by `value`; reads back the file-name part.
    QString LangFileName() const;
    void setLangFileName(const QString& value);
    QString LangFilePath() const { return m_langFilePath; }
    bool IgnoreEmptyString() const { return m_ignoreEmptyString; }
    void setIgnoreEmptyString(bool value);
    bool AutoCreateMode() const { return m_autoCreateMode; }
    void setAutoCreateMode(bool value);
    bool AddBracket() const { return m_addBracket; }
    void setAddBracket(bool value) { m_addBracket = value; }

    QObject* OwnerForm() const { return m_ownerForm; }
    QObject* OwnerDataModule() const { return m_ownerDataModule; }
    QObject* OwnerFrame() const { return m_ownerFrame; }

    QString RemoveBracket(const QString& value) const;
    QString WrapBracket(const QString& value) const;

protected:
    void UpdateLanguage();
    virtual void LoadLanguage() = 0;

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
    // The owner's components, in the order of its component list.
    QList<QObject*> OwnerComponents() const;

private:
    bool m_active = false;
    QString m_langFilePath;
    bool m_ignoreEmptyString = false;
    bool m_autoCreateMode = true;
    bool m_addBracket = false;
    QObject* m_ownerForm = nullptr;
    QObject* m_ownerDataModule = nullptr;
    QObject* m_ownerFrame = nullptr;
};
