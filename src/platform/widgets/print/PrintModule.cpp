// The print module (parlivo-print.so): the only code that links QtPrintSupport.
#include "platform/PrintSupport.h"

#include <QPrintDialog>
#include <QPrinter>
#include <QTextEdit>

namespace {
QPrinter* newPrinter() {
    return new QPrinter(QPrinter::HighResolution);
}

void deletePrinter(QPrinter* printer) {
    delete printer;
}

bool askUser(QPrinter* printer, QWidget* parent) {
    QPrintDialog dialog(printer, parent);
    // Runs the print dialog modally; only acceptance returns true, and the printer then holds the
    // user's choices.
    return dialog.exec() == QDialog::Accepted;
}

bool print(QTextEdit* pane, QPrinter* printer) {
    pane->print(printer);
    return printer->printerState() != QPrinter::Error;
}
} // namespace

extern "C" Q_DECL_EXPORT const PrintSupport* parlivo_print_support() {
    // Built once, on the first call; the fields follow the order of PrintSupport's declaration,
    // and Version lets the loader refuse a table of another layout.
    static const PrintSupport functions{PrintSupport::Version, newPrinter, deletePrinter, askUser, print};
    return &functions;
}
