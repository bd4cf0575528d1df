#pragma once

#include "gui/SMLLangRes.h"
#include "gui/TStringList.h"

#include <QStringList>

// Translates a window: its font, its own text properties, and the texts of the components it
// owns (captions, hints, tab and item lines). Menus and menu items are left to the menu resource.
class TsmlFormLangRes : public TsmlLangRes {
    Q_OBJECT
public:
    explicit TsmlFormLangRes(LocalizedWindow* owner);

    // The three lists. Every change of one of them (a setter, or an edit of the live list) applies
    // again; the setters copy the given lines.
    QStringList StringProperties() const { return m_stringProperties.Lines; }
    void setStringProperties(const QStringList& lines) { m_stringProperties.Assign(lines); }
    TStringList& StringPropertiesList() { return m_stringProperties; }
    QStringList StringsProperties() const { return m_stringsProperties.Lines; }
    void setStringsProperties(const QStringList& lines) { m_stringsProperties.Assign(lines); }
    TStringList& StringsPropertiesList() { return m_stringsProperties; }
    // Controls the files do not name, by name ("labStatus"), or one key of a control that the
    // files do not name ("ImgLoad_Caption"); matched letter for letter.
    QStringList IgnoreControls() const { return m_ignoreControls.Lines; }
    void setIgnoreControls(const QStringList& lines) { m_ignoreControls.Assign(lines); }
    TStringList& IgnoreControlsList() { return m_ignoreControls; }
    void AddStringProperty(const QString& line) { m_stringProperties.Add(line); }
    void AddStringsProperty(const QString& line) { m_stringsProperties.Add(line); }
    void AddIgnoreControl(const QString& line) { m_ignoreControls.Add(line); }

    bool IgnoreFormCaption() const { return m_ignoreFormCaption; }
    void setIgnoreFormCaption(bool value);

protected:
    void LoadLanguage() override;

private:
    void LoadProperties(QObject* component);
    bool Ignored(const QString& entry) const;
    TStringList m_stringProperties{QStringLiteral("Caption")};
    TStringList m_stringsProperties{QStringLiteral("Tabs"), QStringLiteral("Items")};
    TStringList m_ignoreControls;
    bool m_ignoreFormCaption = false;
};
