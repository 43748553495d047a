// Colours and font attributes as the form description names them.
#pragma once

#include <QColor>
#include <QObject>
#include <QPalette>

namespace Graphics {
Q_NAMESPACE

// An RGB colour written as 0x00BBGGRR, or one of the system colours, which
// stand for roles of the style's palette.
enum TColor : int
{
    clBlack = 0x000000,
    clMaroon = 0x000080,
    clGreen = 0x008000,
    clNavy = 0x800000,
    clRed = 0x0000FF,
    clLime = 0x00FF00,
    clBlue = 0xFF0000,
    clYellow = 0x00FFFF,
    clFuchsia = 0xFF00FF,
    clAqua = 0xFFFF00,
    clGray = 0x808080,
    clSilver = 0xC0C0C0,
    clWhite = 0xFFFFFF,
    clSystemColor = 0x10000000,
    clBtnFace = clSystemColor | QPalette::Button,
    clBtnText = clSystemColor | QPalette::ButtonText,
    clWindow = clSystemColor | QPalette::Base,
    clWindowText = clSystemColor | QPalette::WindowText,
    clHighlight = clSystemColor | QPalette::Highlight,
    clHighlightText = clSystemColor | QPalette::HighlightedText,
};
Q_ENUM_NS(TColor)

enum TFontCharset : int
{
    ANSI_CHARSET = 0,
    DEFAULT_CHARSET = 1,
    SYMBOL_CHARSET = 2,
    RUSSIAN_CHARSET = 204,
    EASTEUROPE_CHARSET = 238,
    OEM_CHARSET = 255,
};
Q_ENUM_NS(TFontCharset)

enum TFontStyle : int
{
    fsBold = 0x1,
    fsItalic = 0x2,
    fsUnderline = 0x4,
    fsStrikeOut = 0x8,
};
Q_DECLARE_FLAGS(TFontStyles, TFontStyle)
Q_FLAG_NS(TFontStyles)

QColor ColorToQColor(TColor color, const QPalette &palette);

} // namespace Graphics

Q_DECLARE_OPERATORS_FOR_FLAGS(Graphics::TFontStyles)

using Graphics::TColor;
