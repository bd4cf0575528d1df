#include "gui/SMLLangRes.h"

#include "gui/LangBracket.h"
#include "gui/LangProperties.h"
#include "gui/LocalizedWindow.h"
#include "platform/AppPaths.h"

#include <QAction>
#include <QMenu>

namespace {

QString indexed(const QString& key, int index) {
    return key + u'[' + QString::number(index) + u']';
}

} // namespace

TsmlLangRes::TsmlLangRes(LocalizedWindow* owner) : QObject(owner), m_ownerForm(owner) {}

void TsmlLangRes::setActive(bool value) {
    m_active = value;
    UpdateLanguage();
}

QString TsmlLangRes::LangFileName() const {
    return m_langFilePath.sliced(m_langFilePath.lastIndexOf(u'/') + 1);
}

void TsmlLangRes::setLangFileName(const QString& value) {
    m_langFilePath = AppPaths::resolveDataFile(value);
    UpdateLanguage();
}

void TsmlLangRes::setIgnoreEmptyString(bool value) {
    m_ignoreEmptyString = value;
    UpdateLanguage();
}

void TsmlLangRes::setAutoCreateMode(bool value) {
    m_autoCreateMode = value;
    UpdateLanguage();
}

QString TsmlLangRes::RemoveBracket(const QString& value) const {
    return RemoveBracketValue(value);
}

QString TsmlLangRes::WrapBracket(const QString& value) const {
    return m_addBracket ? u'<' + value + u'>' : value;
}

void TsmlLangRes::UpdateLanguage() {
    if (!m_active)
        return;
    // In read mode a file that cannot be opened has no key to apply, so there is no pass (the
    // windows are first built against the default "English.ini", which the program does not
    // ship); in auto-create mode the pass runs to write the keys.
    std::optional<IniFile::Parsed> file = IniFile::Parsed::load(m_langFilePath);
    if (!file && !m_autoCreateMode)
        return;
    m_file = file ? std::move(*file) : IniFile::Parsed();
    ++m_passDepth;
    // A refused write ends the pass with an exception; what the pass read is dropped all the same.
    struct EndPass {
        TsmlLangRes& res;
        ~EndPass() {
            if (--res.m_passDepth == 0)
                res.m_file.reset();
        }
    } endPass{*this};
    LoadLanguage();
}

QString TsmlLangRes::SectionName() const {
    return m_ownerForm->LanguageSectionName();
}

QList<QObject*> TsmlLangRes::OwnerComponents() const {
    return m_ownerForm->Components();
}

QString TsmlLangRes::ReadKey(const QString& key) {
    if (!m_file)
        m_file = IniFile::Parsed::load(m_langFilePath).value_or(IniFile::Parsed());
    const QString value = m_file->value(SectionName(), key);
    if (m_passDepth == 0)
        m_file.reset(); // a lookup of its own: the next one reads the file as it is then
    return value;
}

void TsmlLangRes::WriteKey(const QString& key, const QString& value) {
    IniFile::writeString(m_langFilePath, SectionName(), key, value);
    m_file.reset(); // the rest of the pass reads the file with the new key
}

std::optional<QString> TsmlLangRes::LookUp(const QString& key, const QString& current) {
    const QString value = ReadKey(key);
    if (!value.isEmpty())
        return RemoveBracket(value);
    if (current.isEmpty() && m_ignoreEmptyString)
        return std::nullopt;
    if (m_autoCreateMode)
        WriteKey(key, WrapBracket(current));
    return std::nullopt;
}

std::optional<int> TsmlLangRes::LookUpInteger(const QString& key, int absent, int current) {
    const int value = IniFile::parseInteger(ReadKey(key), absent);
    if (value != absent)
        return value;
    if (m_autoCreateMode)
        WriteKey(key, QString::number(current));
    return std::nullopt;
}

void TsmlLangRes::LoadFont(QWidget* window) {
    const QString name = window->objectName();
    const QString nameKey = name + QStringLiteral("_FontName");
    const QString face = ReadKey(nameKey);
    if (!face.isEmpty())
        LangProperties::setFontName(window, RemoveBracket(face));
    else if (m_autoCreateMode) // a face name is never empty, so no empty rule here
        WriteKey(nameKey, WrapBracket(LangProperties::fontName(window)));

    if (const auto size =
            LookUpInteger(name + QStringLiteral("_FontSize"), 0, LangProperties::fontSize(window)))
        LangProperties::setFontSize(window, *size);
    if (const auto charset =
            LookUpInteger(name + QStringLiteral("_FontCharset"), -1, LangProperties::fontCharset(window)))
        LangProperties::setFontCharset(window, *charset & 0xFF);
}

void TsmlLangRes::LoadStringProp(QObject* component, const QString& propName) {
    const QString key = component->objectName() + u'_' + propName;
    if (const auto text = LookUp(key, LangProperties::text(component, propName)))
        LangProperties::setText(component, propName, *text);
}

void TsmlLangRes::LoadStringsProp(QObject* component, const QString& propName) {
    if (LangProperties::kind(component, propName) != LangProperties::Kind::Strings)
        return;
    const QString key = component->objectName() + u'_' + propName;
    const int count = LangProperties::stringsCount(component, propName);
    for (int i = 0; i < count; ++i) {
        if (const auto text = LookUp(indexed(key, i), LangProperties::stringsLine(component, propName, i)))
            LangProperties::setStringsLine(component, propName, i, *text);
    }
}

void TsmlLangRes::LoadMenuItem(QAction* item) {
    // A separator stands for itself and for everything below it.
    if (item->isSeparator())
        return;
    LoadStringProp(item, QStringLiteral("Caption"));
    if (QMenu* sub = item->menu()) {
        const QList<QAction*> subItems = sub->actions();
        for (QAction* subItem : subItems)
            LoadMenuItem(subItem);
    }
}

QString TsmlLangRes::GetLangString(const QString& key, const QString& defaultValue) {
    return LookUp(key, defaultValue).value_or(QString());
}

#include "moc_SMLLangRes.cpp"
