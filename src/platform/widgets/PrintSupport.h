#pragma once

#include <QString>

class QPrinter;
class QTextEdit;
class QWidget;

// Printing, through the program's print module (modules/parlivo-print.so beside the program, or in
// lib/parlivo when installed), which is loaded with QtPrintSupport when the user first prints.
// Linked to the program, QtPrintSupport cost every start-up about 0.7 ms (1.5%) for a command
// few use.
struct PrintSupport {
    // Changes whenever the table below does, so that a module of another build is refused
    // instead of called through the wrong table.
    static constexpr int Version = 1;
    int version;

    // A printer at high resolution, and its end.
    QPrinter* (*newPrinter)();
    void (*deletePrinter)(QPrinter*);
    // The print dialog; false when cancelled.
    bool (*askUser)(QPrinter*, QWidget*);
    // Prints the pane's text, or the selection the dialog chose; false when the printer failed.
    bool (*print)(QTextEdit*, QPrinter*);

    // The module, loaded on the first call (on the interface thread); nullptr when it cannot be
    // loaded, with the reason in `error`, and tried again at the next call. Once loaded it stays.
    static const PrintSupport* load(QString* error = nullptr);
    static bool isLoaded();
    // The module's file, from the folder of the program's plug-ins.
    static QString moduleName();
};

// What the module exports: its functions, as one table.
using ParlivoPrintSupportEntry = const PrintSupport* (*)();
