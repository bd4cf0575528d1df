/*
 * Keeps the lines in m_lines and ends every edit with Changed, which calls the handler only while
 * no update is open; Assign wraps its replacement in BeginUpdate and EndUpdate so it is reported
 * once.
 */
#include "gui/TStringList.h"

void TStringList::setStrings(int index, const QString& line) {
    m_lines[index] = line;
    Changed();
}

int TStringList::Add(const QString& line) {
    m_lines.append(line);
    Changed();
    // Count is taken after the append, so on a list of 3 lines this returns 3, the new line's
    // index.
    return Count() - 1;
}

void TStringList::Insert(int index, const QString& line) {
    m_lines.insert(index, line);
    Changed();
}

void TStringList::Delete(int index) {
    m_lines.removeAt(index);
    Changed();
}

void TStringList::Clear() {
    // Clearing an empty list changes nothing and reports nothing.
    if (m_lines.isEmpty())
        return;
    m_lines.clear();
    Changed();
}

void TStringList::Assign(const QStringList& lines) {
    BeginUpdate();
    m_lines = lines;
    EndUpdate();
}

int TStringList::IndexOf(const QString& line) const {
    for (int i = 0; i < Count(); ++i) {
        if (m_lines.at(i).compare(line, Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}

int TStringList::IndexOfName(const QString& name) const {
    for (int i = 0; i < Count(); ++i) {
        const QString& line = m_lines.at(i);
        const qsizetype eq = line.indexOf(u'=');
        // A line without "=" never matches, not even an empty name; "=x" matches an empty name.
        if (eq >= 0 && QStringView(line).first(eq).compare(name, Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}

QString TStringList::Names(int index) const {
    const QString& line = m_lines.at(index);
    const qsizetype eq = line.indexOf(u'=');
    return eq >= 0 ? line.first(eq) : QString();
}

QString TStringList::Values(const QString& name) const {
    const int index = IndexOfName(name);
    if (index < 0)
        return {};
    const QString& line = m_lines.at(index);
    // IndexOfName found an "=" here, so the slice stays in range: "a=b=c" gives "b=c".
    return line.sliced(line.indexOf(u'=') + 1);
}

void TStringList::EndUpdate() {
    // An EndUpdate without a matching BeginUpdate keeps the count at zero and still reports a
    // change.
    if (m_updateCount > 0)
        --m_updateCount;
    Changed();
}

void TStringList::Changed() {
    if (m_updateCount == 0 && m_onChange)
        m_onChange();
}
