#include "platform/LanguageText.h"

namespace LanguageText {

QString shown(const QString& value, const QString& builtIn) {
    if (value.isEmpty())
        return builtIn;
    if (value.size() >= 2 && value.front() == u'<' && value.back() == u'>')
        return value.sliced(1, value.size() - 2);
    return value;
}

} // namespace LanguageText

namespace MessageText {

QString fill(const QString& text, const QStringList& args) {
    // One pass, so that a mark an argument brings in is never filled.
    QString result;
    result.reserve(text.size());
    qsizetype next = 0; // the argument the next "%s" takes
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c == u'%' && i + 1 < text.size()) {
            const QChar mark = text.at(i + 1);
            if (mark == u's' && next < args.size()) {
                result += args.at(next++);
                ++i;
                continue;
            }
            if (mark >= u'1' && mark <= u'9' && mark.unicode() - u'1' < args.size()) {
                result += args.at(mark.unicode() - u'1');
                ++i;
                continue;
            }
        }
        result += c;
    }
    return result;
}

} // namespace MessageText
