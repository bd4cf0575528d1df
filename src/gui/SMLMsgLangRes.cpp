#include "gui/SMLMsgLangRes.h"

TsmlMsgLangRes::TsmlMsgLangRes(LocalizedWindow* owner) : TsmlLangRes(owner) {
    m_msgList.setOnChange([this] {
        if (!m_updating)
            UpdateLanguage();
    });
}

void TsmlMsgLangRes::LoadLanguage() {
    m_updating = true;
    // A refused write ends the apply; the list must still report later edits.
    struct Reset {
        bool& flag;
        ~Reset() { flag = false; }
    } reset{m_updating};

    for (int i = 0; i < m_msgList.Count(); ++i) {
        const QString line = m_msgList[i];
        const qsizetype eq = line.indexOf(u'=');
        // A line without a name is no message: there is no key to read or to create for it.
        if (eq <= 0)
            continue;
        const QString name = line.first(eq);
        const QString result = GetLangString(name, line.sliced(eq + 1));
        if (!result.isEmpty())
            m_msgList.setStrings(i, name + u'=' + result);
    }
}

#include "moc_SMLMsgLangRes.cpp"
