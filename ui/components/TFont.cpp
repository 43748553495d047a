/*
 * Stores font settings and builds a QFont from them on demand. Each setter here emits Changed,
 * even for an equal value. TForm then calls ToQFont and reads the colour separately.
 */
#include "ui/components/TFont.h"

#include <QFontMetricsF>
#include <cmath>

TFont::TFont(QObject *parent) : QObject(parent) {}

void TFont::SetHeight(int value)
{
    height_ = value;
    emit Changed();
}

void TFont::SetName(const QString &value)
{
    name_ = value;
    emit Changed();
}

void TFont::SetColor(TColor value)
{
    color_ = value;
    emit Changed();
}

void TFont::SetStyle(Graphics::TFontStyles value)
{
    style_ = value;
    emit Changed();
}

QFont TFont::ToQFont() const
{
    QFont font(name_);
    // Zero matches neither branch and leaves QFont's default size.
    if (height_ < 0) {
        font.setPixelSize(-height_);
    } else if (height_ > 0) {
        // A cell height: find the em size whose line height matches it.
        QFont probe(name_);
        probe.setPixelSize(height_);
        const qreal line = QFontMetricsF(probe).height();
        // Line height grows roughly in proportion to em size: height 16 with a probe line of 20
        // gives 256 / 20 = 12.8, so 13 pixels.
        font.setPixelSize(qMax(1, qRound(height_ * height_ / line)));
    }
    font.setBold(style_.testFlag(Graphics::fsBold));
    font.setItalic(style_.testFlag(Graphics::fsItalic));
    font.setUnderline(style_.testFlag(Graphics::fsUnderline));
    font.setStrikeOut(style_.testFlag(Graphics::fsStrikeOut));
    return font;
}

int TextHeightOf(const QFont &font)
{
    const QFontMetricsF metrics(font);
    return qRound(metrics.ascent() + metrics.descent());
}
