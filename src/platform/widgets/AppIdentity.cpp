#include "platform/AppIdentity.h"

#include "BuildConfig.h"
#include "platform/PngImage.h"

#include <QApplication>
#include <QHash>
#include <QIconEngine>
#include <QPainter>
#include <QPixmap>
#include <QStyle>
#include <QStyleOption>

#include <utility>

namespace AppIdentity {
namespace {

// WORKAROUND: the pictures are PNG renderings of the SVG drawings (scripts/icons) at a few sizes,
// read with libpng (platform/PngImage) when a size is first asked for. Drawing the SVG files needs
// QtSvg and its icon engine, Qt's image reader looks through every image-format plug-in first,
// and reading every size of every picture while the window is built costs the start-up a few
// milliseconds for pictures that are mostly never shown.
class PngIconEngine final : public QIconEngine {
public:
    // `scalable`: the drawing, for a size larger than the largest rendering (none: never larger).
    PngIconEngine(QString pathPattern, QList<int> sizes, QString scalable)
        : m_pattern(std::move(pathPattern)), m_sizes(std::move(sizes)), m_scalable(std::move(scalable)) {}

    QIconEngine* clone() const override { return new PngIconEngine(*this); }
    bool isNull() override { return m_sizes.isEmpty(); }

    QList<QSize> availableSizes(QIcon::Mode, QIcon::State) override {
        QList<QSize> sizes;
        for (const int size : m_sizes)
            sizes.append(QSize(size, size));
        return sizes;
    }

    QSize actualSize(const QSize& size, QIcon::Mode, QIcon::State) override {
        const int side = qMin(size.width(), size.height());
        return QSize(side, side)
            .boundedTo(drawsLarger(size) ? size : QSize(sourceSize(size), sourceSize(size)));
    }

    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override {
        if (drawsLarger(size))
            return QIcon(m_scalable).pixmap(actualSize(size, mode, state), mode, state);
        QPixmap picture = source(sourceSize(size));
        const QSize fitted = actualSize(size, mode, state);
        if (!picture.isNull() && picture.size() != fitted)
            picture = picture.scaled(fitted, Qt::KeepAspectRatio, Qt::SmoothTransformation);
        if (!picture.isNull() && (mode == QIcon::Disabled || mode == QIcon::Selected)) {
            QStyleOption option;
            option.palette = QGuiApplication::palette();
            picture = QApplication::style()->generatedIconPixmap(mode, picture, &option);
        }
        return picture;
    }

    void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State state) override {
        const qreal scale = painter->device()->devicePixelRatio();
        QPixmap picture = pixmap(rect.size() * scale, mode, state);
        picture.setDevicePixelRatio(scale);
        painter->drawPixmap(rect, picture);
    }

private:
    bool drawsLarger(const QSize& size) const {
        return !m_scalable.isEmpty() && !m_sizes.isEmpty() &&
               qMax(size.width(), size.height()) > m_sizes.last();
    }

    // The smallest size drawn that covers `size`, else the largest.
    int sourceSize(const QSize& size) const {
        const int wanted = qMax(size.width(), size.height());
        for (const int side : m_sizes) {
            if (side >= wanted)
                return side;
        }
        return m_sizes.isEmpty() ? 0 : m_sizes.last();
    }

    QPixmap source(int size) {
        auto found = m_read.constFind(size);
        if (found != m_read.constEnd())
            return *found;
        const QPixmap picture = QPixmap::fromImage(ReadPng(m_pattern.arg(size)));
        m_read.insert(size, picture);
        return picture;
    }

    QString m_pattern;  // the file of a size: %1 is the size in pixels
    QList<int> m_sizes; // ascending
    QString m_scalable;
    QHash<int, QPixmap> m_read;
};

QIcon fromPngs(const QString& pathPattern, QList<int> sizes, const QString& scalable = QString()) {
    return QIcon(new PngIconEngine(pathPattern, std::move(sizes), scalable));
}

} // namespace

QString title() {
    return QLatin1String(Title);
}

QIcon icon() {
    return fromPngs(QStringLiteral(":/resources/icons/hicolor/%1x%1/apps/") + QLatin1String(DesktopId) +
                        QStringLiteral(".png"),
                    {16, 22, 24, 32, 48, 64, 128, 256},
                    QStringLiteral(":/resources/icons/") + QLatin1String(DesktopId) + QStringLiteral(".svg"));
}

QIcon picture(const char* name) {
    return fromPngs(QStringLiteral(":/resources/icons/png/") + QLatin1String(name) +
                        QStringLiteral("-%1.png"),
                    {16, 32, 48});
}

QString copyrightLine(const QString& pattern) {
    QString line = pattern;
    line.replace(QStringLiteral("%1"), QLatin1String(BuildConfig::CopyrightYear));
    line.replace(QStringLiteral("%2"), QLatin1String(BuildConfig::CopyrightHolder));
    return line;
}

} // namespace AppIdentity
