#include "app/ParlivoApplication.h"
#include "app/frm_Main.h"

int main(int argc, char** argv) {
    ParlivoApplication app(argc, argv);
    app.setApplicationName(QStringLiteral("Parlivo"));
    ParlivoApplication::setApplicationDisplayName(QStringLiteral("Parlivo"));
    return app.runMainWindow();
}
