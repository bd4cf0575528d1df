#pragma once

#include "localization/SMLLangRes.h"

#include <QStringList>

// The message list: name=value lines, names compared without regard to case.
class TsmlMsgList {
public:
    QStringList Lines;
    // The value of the first line whose name (the text before its first "=") equals `name`
    // without regard to case; empty when there is none.
    QString Value(const QString& name) const;
};

// Named messages for texts that code builds at run time; the language file translates them.
class TsmlMsgLangRes : public TsmlLangRes {
    Q_OBJECT
public:
    explicit TsmlMsgLangRes(QObject* owner);

    const TsmlMsgList& MsgList() const { return m_msgList; }
    void setMsgList(const QStringList& lines); // copies the lines and applies again
    void AddMsg(const QString& line);          // a list edit: applies again unless Updating
    bool Updating() const { return m_updating; }

    QString GetMsg(const QString& name) const;

protected:
    void LoadLanguage() override;

private:
    void listChanged();
    TsmlMsgList m_msgList;
    bool m_updating = false;
};
