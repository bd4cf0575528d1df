/*
 * Wraps the desktop's style. Under Fusion it draws a group box frame from a picture that is read
 * once, and it adds a focus frame over a focused tool button. Every other element goes to the base
 * style unchanged.
 */
#include "gui/AppStyle.h"

#include "gui/PngImage.h"

#include <QGroupBox>
#include <QPainter>
#include <QPixmap>
#include <QStyleOption>
#include <qdrawutil.h>

namespace {
const QString GroupBoxPicture =
    QStringLiteral(":/qt-project.org/styles/commonstyle/images/fusion_groupbox.png");
constexpr int GroupBoxTopMargin = 3; // Fusion's space above the frame, below the title

QPixmap groupBoxPicture() {
    return QPixmap::fromImage(readPng(GroupBoxPicture));
}
} // namespace

AppStyle::AppStyle() : QProxyStyle() {}

void AppStyle::drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                             const QWidget* widget) const {
    if (element == PE_FrameGroupBox &&
        baseStyle()->name().compare(QLatin1String("fusion"), Qt::CaseInsensitive) == 0) {
        // Read at the first group box paint and kept from then on. A null picture, from an
        // unreadable resource, leaves the frame to Fusion.
        static const QPixmap picture = groupBoxPicture();
        if (!picture.isNull()) {
            const auto* box = qobject_cast<const QGroupBox*>(widget);
            // The frame starts below the title line. An untitled, uncheckable box skips only the
            // margin; any other box also skips the taller of the check indicator and a text line.
            // So a 16-pixel font with a 15-pixel indicator starts the frame 19 pixels down.
            const int top = box && !box->isCheckable() && box->title().isEmpty()
                                ? GroupBoxTopMargin
                                : qMax(pixelMetric(PM_ExclusiveIndicatorHeight, option, widget),
                                       option->fontMetrics.height()) +
                                      GroupBoxTopMargin;
            // The picture's 6-pixel corners and edges keep their size while its middle stretches.
            qDrawBorderPixmap(painter, option->rect.adjusted(0, top, 0, 0), QMargins(6, 6, 6, 6), picture);
            return;
        }
    }
    QProxyStyle::drawPrimitive(element, option, painter, widget);
}

void AppStyle::drawComplexControl(ComplexControl control, const QStyleOptionComplex* option,
                                  QPainter* painter, const QWidget* widget) const {
    QProxyStyle::drawComplexControl(control, option, painter, widget);
    if (control != CC_ToolButton || !(option->state & State_HasFocus))
        return;
    QStyleOptionFocusRect frame;
    // The focus frame is drawn over the finished button. Copying the base option carries rect,
    // state and palette, and drawing through proxy() lets a style wrapping this one draw the
    // frame.
    frame.QStyleOption::operator=(*option);
    frame.rect = option->rect.adjusted(1, 1, -1, -1);
    frame.state |= State_KeyboardFocusChange; // styles that draw it only after a key moved the focus
    frame.backgroundColor = option->palette.color(QPalette::Button);
    proxy()->drawPrimitive(PE_FrameFocusRect, &frame, painter, widget);
}
