#include "gui/GifResource.h"

#include "BuildConfig.h"
#include "platform/AppPaths.h"

#include <QBuffer>
#include <QFile>
#include <QLabel>
#include <QMovie>

#include <QResource>
#include <optional>

namespace {

const char* const MovieObjectName = "busyAnimation";

// The bundle's resources are visible only while it is registered.
class BundleRegistration {
public:
    explicit BundleRegistration(const QString& path)
        : m_path(path), m_registered(QFile::exists(path) && QResource::registerResource(path)) {}
    ~BundleRegistration() {
        if (m_registered)
            QResource::unregisterResource(m_path);
    }
    BundleRegistration(const BundleRegistration&) = delete;
    BundleRegistration& operator=(const BundleRegistration&) = delete;

private:
    QString m_path;
    bool m_registered;
};

// The resource's bytes; nothing when the bundle or the resource is missing.
std::optional<QByteArray> readResource(const QString& name) {
    const BundleRegistration bundle(AppPaths::dataDirectory() + QLatin1String(BuildConfig::ResourceBundle));
    QFile resource(QStringLiteral(":/GIF/") + name);
    if (!resource.open(QIODevice::ReadOnly))
        return std::nullopt;
    // A copy of our own: the bundle's memory goes away when it is unregistered.
    QByteArray data = resource.readAll();
    data.detach();
    return data;
}

} // namespace

QString loadGifResource(QLabel* image, const QString& name) {
    const QString upper = name.toUpper();
    const std::optional<QByteArray> data = readResource(upper);
    if (!data)
        return QStringLiteral("Resource %1 not found").arg(upper);

    auto* movie = new QMovie(image);
    movie->setObjectName(QLatin1String(MovieObjectName));
    auto* buffer = new QBuffer(movie);
    buffer->setData(*data);
    buffer->open(QIODevice::ReadOnly);
    movie->setFormat("gif");
    movie->setDevice(buffer);
    if (movie->isValid())
        movie->start();
    if (movie->currentPixmap().isNull()) {
        const QString reason = movie->lastErrorString();
        delete movie;
        return QStringLiteral("Resource %1 is not a valid GIF image: %2").arg(upper, reason);
    }

    // Animations of earlier calls that the label no longer shows.
    const QList<QMovie*> old =
        image->findChildren<QMovie*>(QLatin1String(MovieObjectName), Qt::FindDirectChildrenOnly);
    image->setMovie(movie);
    for (QMovie* stale : old) {
        if (stale != movie)
            delete stale;
    }
    // Once the label shows something else (clearImage), the animation stops and goes away.
    QObject::connect(movie, &QMovie::frameChanged, movie, [image, movie] {
        if (image->movie() != movie) {
            movie->stop();
            movie->deleteLater();
        }
    });
    image->resize(movie->currentPixmap().size());
    return QString();
}

void clearImage(QLabel* image) {
    if (image)
        image->clear();
}
