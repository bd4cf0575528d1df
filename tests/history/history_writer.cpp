// Writes entries into a history file from a process of its own, for the tests of two processes
// writing at once and of a process killed during a write.
//   history_writer FILE COUNT TAG         COUNT entries "TAG <n>", each its own write; exit 0
//   history_writer FILE COUNT TAG hold    COUNT entries in one transaction left open: prints
//                                         "holding" and waits to be killed
#include "history/HistoryDatabase.h"

#include <QCoreApplication>
#include <QSqlQuery>
#include <QThread>

#include <cstdio>

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() < 4)
        return 2;
    HistoryDatabase db(args.at(1));
    if (db.open().state != HistoryDatabase::State::Open)
        return 3;
    const bool hold = args.size() > 4 && args.at(4) == QLatin1String("hold");
    QSqlQuery begin(db.connection());
    if (hold && !begin.exec(QStringLiteral("BEGIN IMMEDIATE")))
        return 4;
    for (int n = 0, count = args.at(2).toInt(); n < count; ++n) {
        HistoryEntry e;
        e.source = args.at(3) + u' ' + QString::number(n);
        e.result = QStringLiteral("written by another process");
        if (!db.add(e).ok())
            return 5;
    }
    if (hold) {
        std::puts("holding");
        std::fflush(stdout);
        for (;;)
            QThread::sleep(1);
    }
    return 0;
}
