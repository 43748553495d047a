/*
 * Draws one line of text and, while automatic sizing is on, fits the widget to it. Changes of
 * caption, font, scale and AutoSize all lead to AdjustBounds, so paintEvent can draw from the left
 * edge without measuring the width.
 */
#include "ui/components/TLabel.h"

#include "ui/components/TFont.h"

#include <QAccessible>
#include <QEvent>
#include <QFontMetricsF>
#include <QPainter>
#include <cmath>

TLabel::TLabel(QObject *owner) : TGraphicControl(owner)
{
    setAutoFillBackground(true);
}

void TLabel::SetCaption(const QString &value)
{
    const bool changed = value != caption_;
    caption_ = value;
    AdjustBounds();
    update();
    // The caption is the label's accessible name: a screen reader follows it.
    if (changed) {
        QAccessibleEvent nameChange(this, QAccessible::NameChanged);
        QAccessible::updateAccessibility(&nameChange);
    }
}

void TLabel::SetAutoSize(bool value)
{
    autoSize_ = value;
    AdjustBounds();
}

void TLabel::ChangeScale(int m, int d)
{
    TGraphicControl::ChangeScale(m, d);
    AdjustBounds();
}

void TLabel::AdjustBounds()
{
    if (!autoSize_)
        return;
    // Rounded up because widget sizes are whole pixels: an advance of 41.2 gives 42, where 41
    // could clip the last glyph.
    const int textWidth =
        static_cast<int>(std::ceil(QFontMetricsF(font()).horizontalAdvance(caption_)));
    resize(textWidth, TextHeightOf(font()));
}

void TLabel::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setPen(palette().color(QPalette::WindowText));
    painter.setFont(font());
    // The point given to drawText is on the baseline, so the ascent as y puts the text's top at
    // the widget's top edge.
    painter.drawText(QPointF(0, QFontMetricsF(font()).ascent()), caption_);
}

void TLabel::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::FontChange)
        AdjustBounds();
    TGraphicControl::changeEvent(event);
}
