#pragma once

#include "localization/SMLLangRes.h"
#include "localization/TStringList.h"

#include <QStringList>

// Translates a window or frame: its font, its own text properties, and the texts of the
// components it owns (captions, hints, string lists, list views, tree views, header controls,
// data grids). Menu items are left to the menu resource.
class TsmlFormLangRes : public TsmlLangRes {
    Q_OBJECT
public:
    explicit TsmlFormLangRes(QObject* owner);

    // The three lists. Every change of one of them (a setter, or an edit of the live list) applies
    // again; the setters copy the given lines.
    QStringList StringProperties() const { return m_stringProperties.Lines; }
    void setStringProperties(const QStringList& lines) { m_stringProperties.Assign(lines); }
    TStringList& StringPropertiesList() { return m_stringProperties; }
    QStringList StringsProperties() const { return m_stringsProperties.Lines; }
    void setStringsProperties(const QStringList& lines) { m_stringsProperties.Assign(lines); }
    TStringList& StringsPropertiesList() { return m_stringsProperties; }
    QStringList IgnoreControls() const { return m_ignoreControls.Lines; }
    void setIgnoreControls(const QStringList& lines) { m_ignoreControls.Assign(lines); }
    TStringList& IgnoreControlsList() { return m_ignoreControls; }
    void AddStringProperty(const QString& line) { m_stringProperties.Add(line); }
    void AddStringsProperty(const QString& line) { m_stringsProperties.Add(line); }
    void AddIgnoreControl(const QString& line) { m_ignoreControls.Add(line); }

    bool IgnoreFormCaption() const { return m_ignoreFormCaption; }
    void setIgnoreFormCaption(bool value);
    bool IncludeListViewItems() const { return m_includeListViewItems; }
    void setIncludeListViewItems(bool value);
    bool IncludeListViewHead() const { return m_includeListViewHead; }
    void setIncludeListViewHead(bool value);
    bool IncludeTreeViewItems() const { return m_includeTreeViewItems; }
    void setIncludeTreeViewItems(bool value);

protected:
    void LoadLanguage() override;

private:
    void LoadComponent(QObject* component);
    TStringList m_stringProperties{QStringLiteral("Caption")};
    TStringList m_stringsProperties{QStringLiteral("Tabs"), QStringLiteral("Items")};
    TStringList m_ignoreControls;
    bool m_ignoreFormCaption = false;
    bool m_includeListViewItems = false;
    bool m_includeListViewHead = false;
    bool m_includeTreeViewItems = false;
};
