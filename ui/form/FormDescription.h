// The text form of a form description:
//
//   object Form1: TForm1
//     Caption = 'A window'      strings in single quotes, '' for a quote
//     Left = 561                integers, optionally negative
//     Color = clBtnFace         identifiers: enum values, True/False, handlers,
//                               components
//     Font.Style = []           sets of identifiers
//     object Im1: TImage        nested components, in creation order
//       ...
//     end
//   end
//
// Properties are assigned in the order written; a dotted name reaches into a
// sub-object such as the font.
#pragma once

#include <QList>
#include <QString>
#include <QStringList>

struct FormValue
{
    enum class Kind
    {
        Integer,
        String,
        Identifier,
        Set
    };
    Kind kind = Kind::Integer;
    qint64 integer = 0;
    QString text;    // String and Identifier
    QStringList set; // Set
};

struct FormProperty
{
    QString name;
    FormValue value;
    int line = 0;
};

struct FormObject
{
    QString name;
    QString className;
    QList<FormProperty> properties;
    QList<FormObject> children;
    int line = 0;
};

// Parses a description; raises EReadError naming the line of any fault.
FormObject ParseFormDescription(const QString &text);

// Raises EReadError for a fault on `line` of a description:
// "Form description, line <line>: <what>".
[[noreturn]] void RaiseFormError(int line, const QString &what);
