#include "app/frm_Main.h"
#include "app/untCommon.h"
#include "platform/Exception.h"
#include "platform/HttpClient.h"
#include "platform/IniFile.h"
#include "platform/ProfDHTMLEdit2.h"
#include "settings/TParams.h"
#include "translation/ParseTranslation.h"
#include "translation/PrepareRequestHeaders.h"
#include "translation/RequestTranslation.h"

#include <QLabel>
#include <QMovie>
#include <QPointer>

namespace {

// Blanks, tabs, line breaks and every other character up to code 32 at either end go.
QString trimControls(const QString& text) {
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && text.at(begin).unicode() <= 32)
        ++begin;
    while (end > begin && text.at(end - 1).unicode() <= 32)
        --end;
    return text.mid(begin, end - begin);
}

// The pane separates lines with LF; the service is sent CR LF, which it echoes as the escaped
// line break that the result turns into "<br>".
QString withCrLf(const QString& text) {
    QString out;
    out.reserve(text.size() + text.count(u'\n'));
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c == u'\n' && (i == 0 || text.at(i - 1) != u'\r'))
            out += u'\r';
        out += c;
    }
    return out;
}

// The busy animation stays while the command runs and goes when it ends, however it ends.
class BusyAnimation {
public:
    explicit BusyAnimation(QLabel* image) : m_image(image), m_movie(image->movie()) {}
    ~BusyAnimation() {
        if (m_image)
            ClearImage(m_image);
        delete m_movie.data();
    }
    BusyAnimation(const BusyAnimation&) = delete;
    BusyAnimation& operator=(const BusyAnimation&) = delete;

private:
    QPointer<QLabel> m_image;
    QPointer<QMovie> m_movie;
};

class UpdateBracket {
public:
    explicit UpdateBracket(TProfDHTMLEdit2* pane) : m_pane(pane) { m_pane->BeginUpdate(); }
    ~UpdateBracket() { m_pane->EndUpdate(); }
    UpdateBracket(const UpdateBracket&) = delete;
    UpdateBracket& operator=(const UpdateBracket&) = delete;

private:
    TProfDHTMLEdit2* m_pane;
};

void writeDocument(TProfDHTMLEdit2* pane, const QString& body) {
    pane->SetDocumentHTML(ContentTypeMeta);
    const QString header = pane->GetDocumentHTML();
    pane->SetDocumentHTML(header + QStringLiteral("<div>") + body + QStringLiteral("</div>"));
}

} // namespace

void TfrmMain::Translate() {
    FSourceText = trimControls(E1->GetPlainText());
    if (FSourceText.isEmpty()) {
        e2->SetFocus();
        return;
    }
    e2->SetDocumentHTML(QString());
    PrepareRequestHeaders(HTTP);
    LoadGifResource(ImgLoad, QStringLiteral("bar"));
    const BusyAnimation busy(ImgLoad);

    const bool fromEnglish = Params.Direction == 0;
    const QString source = fromEnglish ? QStringLiteral("en") : QStringLiteral("es");
    const QString target = fromEnglish ? QStringLiteral("es") : QStringLiteral("en");
    const QPointer<TfrmMain> self(this);
    const QString answer = RequestTranslation(HTTP, withCrLf(FSourceText), source, target);
    if (!self)
        return; // the window went away while the request ran

    QString translation;
    const QString errorText = ParseTranslation(answer, translation);
    {
        const UpdateBracket bracket(e2);
        if (errorText.isEmpty()) {
            e2->SetFontName(QStringLiteral("Tahoma"));
            writeDocument(e2, translation);
            FixEntities();
        } else {
            writeDocument(e2, errorText);
        }
    }
    if (Params.AutoCopy) {
        // The translation as assembled, with its "<br>" markers, not the pane's text.
        FTargetText = translation;
        FCopyBuffer = translation;
    }
}

void TfrmMain::FixEntities() {
    struct Entity {
        QString sequence;
        QString replacement;
    };
    static const Entity entities[] = {
        {QStringLiteral("\\u0026lt;"), QStringLiteral("<")},
        {QStringLiteral("\\u0026gt;"), QStringLiteral(">")},
        {QStringLiteral("\\u0026quot;"), QStringLiteral("\"")},
        {QStringLiteral("\\u0026amp;"), QStringLiteral("&")},
        {QStringLiteral("\\u003d"), QStringLiteral("=")},
        {QStringLiteral("\\u0026#39;"), QStringLiteral("'")},
    };
    // Inside the bracket the pane does not redraw, and all replacements form one undo step.
    const UpdateBracket bracket(e2);
    for (const Entity& entity : entities) {
        if (!e2->FindText(entity.sequence, false, false))
            continue;
        do {
            e2->ReplaceSelection(entity.replacement);
        } while (e2->FindNext());
    }
}

void TfrmMain::ApplyProxy() {
    if (Params.NoProxy) {
        HTTP->ClearProxy();
        return;
    }
    // The server is set before the port is converted, so a bad port leaves the new server with
    // the old port, user name and password.
    HTTP->SetProxyServer(Params.Address);
    bool ok = false;
    const int port = IniFile::parseInteger(Params.Port, 0, &ok);
    if (!ok)
        throw Exception(QStringLiteral("'%1' is not a valid integer value").arg(Params.Port));
    HTTP->SetProxyPort(port);
    HTTP->SetProxyUsername(Params.UserName);
    HTTP->SetProxyPassword(Params.Password);
}
