// The font of a form and, through Qt's font propagation, of its components.
#pragma once

#include "ui/components/Graphics.h"

#include <QFont>
#include <QObject>

class TFont : public QObject
{
    Q_OBJECT
    Q_PROPERTY(int Height READ Height WRITE SetHeight)
    Q_PROPERTY(QString Name READ Name WRITE SetName)
    Q_PROPERTY(Graphics::TColor Color READ Color WRITE SetColor)
    Q_PROPERTY(Graphics::TFontCharset Charset READ Charset WRITE SetCharset)
    Q_PROPERTY(Graphics::TFontStyles Style READ Style WRITE SetStyle)

public:
    explicit TFont(QObject *parent = nullptr);

    // Negative: the character height in pixels without internal leading
    // (the em size); positive: the cell height including it.
    int Height() const { return height_; }
    void SetHeight(int value);
    QString Name() const { return name_; }
    void SetName(const QString &value);
    TColor Color() const { return color_; }
    void SetColor(TColor value);
    // Kept for the description; glyphs come from Unicode fonts whatever it says.
    Graphics::TFontCharset Charset() const { return charset_; }
    void SetCharset(Graphics::TFontCharset value) { charset_ = value; }
    Graphics::TFontStyles Style() const { return style_; }
    void SetStyle(Graphics::TFontStyles value);

    QFont ToQFont() const;

signals:
    void Changed();

private:
    int height_ = -11;
    QString name_ = QStringLiteral("Sans Serif");
    TColor color_ = Graphics::clWindowText;
    Graphics::TFontCharset charset_ = Graphics::DEFAULT_CHARSET;
    Graphics::TFontStyles style_;
};

// The height in pixels of a line of text in `font`: ascent plus descent,
// rounded once rather than per part.
int TextHeightOf(const QFont &font);
