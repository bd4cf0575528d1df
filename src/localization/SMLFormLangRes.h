#pragma once

#include "localization/SMLLangRes.h"

#include <QStringList>

// Translates a window: its font, its own text properties, and the texts of the components it
// owns (captions, hints, string lists, list views, tree views, header controls, data grids).
class TsmlFormLangRes : public TsmlLangRes {
    Q_OBJECT
public:
    explicit TsmlFormLangRes(QObject* owner);

    // Each setter copies the lines; every change of a list applies again.
    QStringList StringProperties() const { return m_stringProperties; }
    void setStringProperties(const QStringList& lines);
    QStringList StringsProperties() const { return m_stringsProperties; }
    void setStringsProperties(const QStringList& lines);
    QStringList IgnoreControls() const { return m_ignoreControls; }
    void setIgnoreControls(const QStringList& lines);
    // List edits that notify like the original string lists did.
    void AddStringProperty(const QString& line);
    void AddStringsProperty(const QString& line);
    void AddIgnoreControl(const QString& line);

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
    QStringList m_stringProperties{QStringLiteral("Caption")};
    QStringList m_stringsProperties{QStringLiteral("Tabs"), QStringLiteral("Items")};
    QStringList m_ignoreControls;
    bool m_ignoreFormCaption = false;
    bool m_includeListViewItems = false;
    bool m_includeListViewHead = false;
    bool m_includeTreeViewItems = false;
};
