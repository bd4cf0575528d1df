#pragma once

// Helpers shared by the localization tests: a language file's keys as written, and a test
// window that carries one control of every kind the language files know.

#include "gui/SMLFormLangRes.h"
#include "gui/SMLLangRes.h"
#include "gui/SMLMenuLangRes.h"
#include "gui/SMLMsgLangRes.h"
#include "gui/LocalizedWindow.h"
#include "support/QStringPrinter.h"
#include "support/TempAppDir.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QList>
#include <QMenu>
#include <QPair>
#include <QPushButton>
#include <QRadioButton>
#include <QStatusBar>
#include <QStringList>
#include <QTabBar>
#include <QTabWidget>
#include <QTimer>
#include <QToolButton>

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <ostream>

namespace LangTest {

using KeyValues = QList<QPair<QString, QString>>;

// The key=value lines of one section, in file order (blank lines and ";" comments skipped).
inline KeyValues sectionLines(const QByteArray& content, const QString& section) {
    KeyValues result;
    bool inSection = false;
    for (const QByteArray& raw : content.split('\n')) {
        const QString line = QString::fromUtf8(raw).trimmed();
        if (line.isEmpty() || line.startsWith(u';'))
            continue;
        if (line.startsWith(u'[')) {
            inSection = line.mid(1, line.indexOf(u']') - 1).compare(section, Qt::CaseInsensitive) == 0;
            continue;
        }
        const qsizetype eq = line.indexOf(u'=');
        if (inSection && eq > 0)
            result.append({line.first(eq).trimmed(), line.sliced(eq + 1).trimmed()});
    }
    return result;
}

inline QStringList sectionKeys(const QByteArray& content, const QString& section) {
    QStringList keys;
    for (const auto& kv : sectionLines(content, section))
        keys.append(kv.first);
    return keys;
}

// The section names of a file, in file order.
inline QStringList sectionNames(const QByteArray& content) {
    QStringList names;
    for (const QByteArray& raw : content.split('\n')) {
        const QString line = QString::fromUtf8(raw).trimmed();
        if (line.startsWith(u'['))
            names.append(line.mid(1, line.indexOf(u']') - 1));
    }
    return names;
}

inline QByteArray readFile(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// What one apply of a window's language components reads: fresh components, configured like the
// window's own (found by their names) but in auto-create mode with empty texts written, are
// applied against an empty file `name` in `dir`. Gives the lines written to the window's section,
// which hold the window's current texts, or nothing when the window carries no form resource.
inline std::optional<KeyValues> keysReadBy(LocalizedWindow& w, const TempAppDir& dir, const QString& name) {
    const auto* ownForm = w.findChild<TsmlFormLangRes*>(QStringLiteral("smlFormLangRes1"));
    if (!ownForm)
        return std::nullopt;
    dir.write(name, QByteArray());
    auto point = [&name](TsmlLangRes* res) {
        res->setLangFileName(name);
        res->setAutoCreateMode(true);
        res->setIgnoreEmptyString(false);
    };
    auto* form = new TsmlFormLangRes(&w);
    point(form);
    form->setStringProperties(ownForm->StringProperties());
    form->setStringsProperties(ownForm->StringsProperties());
    form->setIgnoreControls(ownForm->IgnoreControls());
    form->setIgnoreFormCaption(ownForm->IgnoreFormCaption());
    form->setActive(true);
    if (const auto* ownMsg = w.findChild<TsmlMsgLangRes*>(QStringLiteral("smlMsgLangRes1"))) {
        auto* msg = new TsmlMsgLangRes(&w);
        point(msg);
        msg->setMsgList(ownMsg->MsgList().Lines);
        msg->setActive(true);
    }
    if (const auto* ownMenu = w.findChild<TsmlMenuLangRes*>(QStringLiteral("smlMenuLangRes1"))) {
        auto* menu = new TsmlMenuLangRes(&w);
        point(menu);
        menu->setMenu(ownMenu->Menu());
        menu->setActive(true);
    }
    const QByteArray written = dir.read(name);
    EXPECT_EQ(sectionNames(written), QStringList{w.LanguageSectionName()});
    return sectionLines(written, w.LanguageSectionName());
}

// A window (section [TfrmTest], name frmTest) with one control of each kind, named by kind.
struct TestForm {
    std::unique_ptr<LocalizedWindow> form = std::make_unique<LocalizedWindow>("TfrmTest");
    QLabel* labOne = nullptr;
    QToolButton* btnSpeed = nullptr;
    QPushButton* btnPush = nullptr;
    QGroupBox* rgBox = nullptr;
    QRadioButton* rbOne = nullptr;
    QCheckBox* chkOne = nullptr;
    QLineEdit* edtOne = nullptr;
    QComboBox* cmbOne = nullptr;
    QTabWidget* PageControl1 = nullptr;
    QWidget* tsFirst = nullptr;
    QTabBar* TabControl1 = nullptr;
    QLabel* imgOne = nullptr;
    QStatusBar* sbOne = nullptr;
    QMenu* pmOne = nullptr;
    QAction* miOne = nullptr;
    QObject* dgOne = nullptr;
    QTimer* tmOne = nullptr;

    TestForm() {
        LocalizedWindow* f = form.get();
        f->setObjectName(QStringLiteral("frmTest"));
        f->setWindowTitle(QStringLiteral("Test"));
        labOne = f->AddComponent(new QLabel(QStringLiteral("Label"), f), "labOne");
        btnSpeed = f->AddComponent(new QToolButton(f), "btnSpeed");
        btnSpeed->setToolTip(QStringLiteral("Speed"));
        btnPush = f->AddComponent(new QPushButton(QStringLiteral("&Push"), f), "btnPush");
        rgBox = f->AddComponent(new QGroupBox(QStringLiteral("Box"), f), "rgBox");
        rbOne = f->AddComponent(new QRadioButton(QStringLiteral("Radio"), rgBox), "rbOne");
        chkOne = f->AddComponent(new QCheckBox(QStringLiteral("Check"), f), "chkOne");
        edtOne = f->AddComponent(new QLineEdit(QStringLiteral("typed"), f), "edtOne");
        cmbOne = f->AddComponent(new QComboBox(f), "cmbOne");
        cmbOne->addItems({QStringLiteral("Red"), QStringLiteral("Green")});
        PageControl1 = f->AddComponent(new QTabWidget(f), "PageControl1");
        tsFirst = f->AddComponent(new QWidget, "tsFirst");
        PageControl1->addTab(tsFirst, QStringLiteral("First"));
        TabControl1 = f->AddComponent(new QTabBar(f), "TabControl1");
        TabControl1->addTab(QStringLiteral("One"));
        TabControl1->addTab(QStringLiteral("Two"));
        imgOne = f->AddComponent(new QLabel(f), "imgOne");
        sbOne = f->AddComponent(new QStatusBar(f), "sbOne");
        pmOne = f->AddComponent(new QMenu(f), "pmOne");
        miOne = f->AddComponent(pmOne->addAction(QStringLiteral("Item")), "miOne");
        dgOne = f->AddComponent(new QObject(f), "dgOne");
        tmOne = f->AddComponent(new QTimer(f), "tmOne");
    }
};

} // namespace LangTest
