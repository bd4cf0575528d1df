#pragma once

#include <QString>
#include <QStringList>

#include <functional>
#include <initializer_list>

// A list of lines that reports each change, with name=value access: the name of a line is the
// text before its first "=", and names (like whole lines in IndexOf) compare without regard to
// case. Between BeginUpdate and the matching EndUpdate changes are reported once, at the end.
class TStringList {
public:
    TStringList() = default;
    TStringList(std::initializer_list<QString> lines) : m_lines(lines) {}
    TStringList(const TStringList&) = delete;
    TStringList& operator=(const TStringList&) = delete;

    int Count() const { return int(m_lines.size()); }
    QString Strings(int index) const { return m_lines.at(index); }
    QString operator[](int index) const { return m_lines.at(index); }

    void setStrings(int index, const QString& line); // replaces one line
    int Add(const QString& line);
    void Insert(int index, const QString& line);
    void Delete(int index);
    void Clear();
    // Replaces every line; reported as one change.
    void Assign(const QStringList& lines);

    int IndexOf(const QString& line) const;
    int IndexOfName(const QString& name) const;
    QString Names(int index) const;            // empty for a line without "="
    QString Values(const QString& name) const; // text after the first "=" of the named line

    void BeginUpdate() { ++m_updateCount; }
    void EndUpdate();

    // Called after every change (not while an update is open).
    void setOnChange(std::function<void()> handler) { m_onChange = std::move(handler); }

private:
    QStringList m_lines; // before Lines, which refers to it

public:
    // All lines, read-only; edits go through the operations above so that they are reported.
    const QStringList& Lines{m_lines};

private:
    void Changed();
    std::function<void()> m_onChange;
    int m_updateCount = 0;
};
