#pragma once

#include <QObject>

// Placeholder; the HTTP client is completed separately.
class THttpClient : public QObject {
    Q_OBJECT
public:
    explicit THttpClient(QObject* parent = nullptr) : QObject(parent) {}
};
