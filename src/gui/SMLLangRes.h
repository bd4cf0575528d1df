#pragma once

#include "platform/IniFile.h"

#include <QList>
#include <QObject>
#include <QString>

#include <optional>

class QAction;
class QWidget;
class LocalizedWindow;

// The common base of the language-resource components a window carries. It knows one language
// file (an INI file whose sections are the windows' language sections and whose keys are built
// from component and property names) and applies it to what its descendant covers. In
// auto-create mode it writes every key the file lacks, with the text as it stands, so one apply
// against an empty file lists everything a window can translate.
class TsmlLangRes : public QObject {
    Q_OBJECT
public:
    // `owner` is the window whose section it reads; the component is the window's child.
    explicit TsmlLangRes(LocalizedWindow* owner);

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

    LocalizedWindow* OwnerForm() const { return m_ownerForm; }

    // "<text>" read from a file stands for text, so "<>" is an empty text and blanks survive.
    QString RemoveBracket(const QString& value) const;
    QString WrapBracket(const QString& value) const;

protected:
    // One localizing pass: the file is read and parsed once, then LoadLanguage looks up its keys.
    void UpdateLanguage();
    virtual void LoadLanguage() = 0;

    // The lookups, one per kind of text. Outside a pass each reads the file for itself.
    void LoadFont(QWidget* window);
    void LoadStringProp(QObject* component, const QString& propName);
    void LoadStringsProp(QObject* component, const QString& propName);
    void LoadMenuItem(QAction* item);
    QString GetLangString(const QString& key, const QString& defaultValue);

    // The section: the language section the owner states.
    QString SectionName() const;
    // The components of the owner, in the order of its component list.
    QList<QObject*> OwnerComponents() const;

private:
    // One key by the common rule: the file's text (brackets removed) when it has one; otherwise
    // nothing, after writing the current text when auto-create asks for it.
    std::optional<QString> LookUp(const QString& key, const QString& current);
    std::optional<int> LookUpInteger(const QString& key, int absent, int current);
    QString ReadKey(const QString& key);
    void WriteKey(const QString& key, const QString& value);

    bool m_active = false;
    QString m_langFilePath = QStringLiteral("DefLang.ini");
    bool m_ignoreEmptyString = false;
    bool m_autoCreateMode = true;
    bool m_addBracket = false;
    LocalizedWindow* m_ownerForm = nullptr;
    // The file as the pass under way read it; empty between passes.
    std::optional<IniFile::Parsed> m_file;
    int m_passDepth = 0;
};
