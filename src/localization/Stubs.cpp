/*
 * Gives the language components bodies that only store what they are given. No setter reads a
 * language file, and LoadLanguage does nothing, so texts stay as built. The constructors accept
 * any owner and leave every owner pointer null. LangFileName returns the stored value unchanged.
 * The message list keeps its lines and answers GetMsg from them directly.
 */
#include "localization/SMLFormLangRes.h"
#include "localization/SMLMenuLangRes.h"
#include "localization/SMLMsgLangRes.h"
#include "localization/SMLPublic.h"

// Placeholder bodies; the language components are completed separately.
TsmlLangRes::TsmlLangRes(QObject* owner) : QObject(owner) {}
void TsmlLangRes::setActive(bool value) { m_active = value; }
QString TsmlLangRes::LangFileName() const { return m_langFilePath; }
void TsmlLangRes::setLangFileName(const QString& value) { m_langFilePath = value; }
void TsmlLangRes::setIgnoreEmptyString(bool value) { m_ignoreEmptyString = value; }
void TsmlLangRes::setAutoCreateMode(bool value) { m_autoCreateMode = value; }
TsmlFormLangRes::TsmlFormLangRes(QObject* owner) : TsmlLangRes(owner) {}
void TsmlFormLangRes::setStringProperties(const QStringList& lines) { m_stringProperties = lines; }
void TsmlFormLangRes::setStringsProperties(const QStringList& lines) { m_stringsProperties = lines; }
void TsmlFormLangRes::setIgnoreFormCaption(bool value) { m_ignoreFormCaption = value; }
void TsmlFormLangRes::setIncludeListViewHead(bool value) { m_includeListViewHead = value; }
void TsmlFormLangRes::LoadLanguage() {}
TsmlMsgLangRes::TsmlMsgLangRes(QObject* owner) : TsmlLangRes(owner) {}
void TsmlMsgLangRes::setMsgList(const QStringList& lines) { m_msgList.Lines = lines; }
// Lines without "=" are skipped. For "Hello=World" and name "hello", eq is 5, "Hello" matches
// regardless of case, and the result is "World".
QString TsmlMsgList::Value(const QString& name) const {
    for (const QString& line : Lines) {
        const qsizetype eq = line.indexOf(u'=');
        if (eq >= 0 && line.first(eq).compare(name, Qt::CaseInsensitive) == 0)
            return line.sliced(eq + 1);
    }
    return {};
}
QString TsmlMsgLangRes::GetMsg(const QString& name) const { return m_msgList.Value(name); }
void TsmlMsgLangRes::LoadLanguage() {}
TsmlMenuLangRes::TsmlMenuLangRes(QObject* owner) : TsmlLangRes(owner) {}
void TsmlMenuLangRes::setMenu(QMenu* menu) { m_menu = menu; }
void TsmlMenuLangRes::LoadLanguage() {}
