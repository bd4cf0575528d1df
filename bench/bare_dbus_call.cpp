// The floor a second parlivo's hand-over is compared with: a bare core application that makes one
// blocking D-Bus call (Show) to the running instance and exits.
#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusMessage>

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QDBusMessage call = QDBusMessage::createMethodCall(QStringLiteral("org.parlivo.Parlivo"), QStringLiteral("/"),
                                                       QStringLiteral("org.parlivo.Parlivo1"), QStringLiteral("Show"));
    call.setAutoStartService(false);
    const QDBusMessage reply = QDBusConnection::sessionBus().call(call, QDBus::Block, 2000);
    return reply.type() == QDBusMessage::ReplyMessage ? 0 : 1;
}
