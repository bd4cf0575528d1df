#pragma once

#include "gui/SMLLangRes.h"
#include "gui/SMLMsgList.h"

#include <QStringList>

// Named messages for texts that code builds at run time; the language file translates them.
// Each line of the list is name=text; an apply replaces the texts in place, so a later file that
// lacks a name keeps the earlier translation.
class TsmlMsgLangRes : public TsmlLangRes {
    Q_OBJECT
public:
    explicit TsmlMsgLangRes(LocalizedWindow* owner);

    // The live list: every change of it applies again, except while the apply itself rewrites it.
    TsmlMsgList& MsgList() { return m_msgList; }
    const TsmlMsgList& MsgList() const { return m_msgList; }
    void setMsgList(const QStringList& lines) { m_msgList.Assign(lines); }
    void AddMsg(const QString& line) { m_msgList.Add(line); }
    bool Updating() const { return m_updating; }

    // The text of the first line named `name` (without regard to case); empty when none. Reads
    // the list only, never the file.
    QString GetMsg(const QString& name) const { return m_msgList.Values(name); }

protected:
    void LoadLanguage() override;

private:
    TsmlMsgList m_msgList;
    bool m_updating = false;
};
