/*
 * Reads the text of a form into a tree of FormObject values. Parser works by recursive descent
 * over lines: NextLine supplies them trimmed, ParseObject takes a header and then collects
 * properties and nested objects up to its "end", and ParseValue picks the kind of a value from how
 * it is written. The methods share the position in index_, which also supplies the line numbers in
 * the tree and in errors. The first fault throws, so a caller never gets a partial tree.
 */
#include "ui/form/FormDescription.h"

#include "ui/core/Exceptions.h"

namespace {

bool IsIdentifier(QStringView text)
{
    // Refusing a leading digit is what lets ParseValue tell an identifier from a number.
    if (text.isEmpty() || !(text.front().isLetter() || text.front() == QLatin1Char('_')))
        return false;
    for (QChar c : text) {
        if (!(c.isLetterOrNumber() || c == QLatin1Char('_')))
            return false;
    }
    return true;
}

bool IsPropertyPath(QStringView text)
{
    // The split keeps empty parts, so "Font." and "Font..Style" fail on an empty identifier.
    for (QStringView part : text.split(QLatin1Char('.'))) {
        if (!IsIdentifier(part))
            return false;
    }
    return true;
}

class Parser
{
public:
    explicit Parser(const QString &text) : lines_(text.split(QLatin1Char('\n'))) {}

    FormObject Parse()
    {
        FormObject root = ParseObject(NextLine());
        if (NextLine() != nullptr)
            Fail(QStringLiteral("text after the end of the form"));
        return root;
    }

private:
    // The next line that is not blank, trimmed; null at the end of the text.
    const QString *NextLine()
    {
        while (index_ < lines_.size()) {
            // The returned pointer refers to current_, which the next call overwrites, so a caller
            // must take what it needs from a line before asking for another.
            current_ = lines_[index_++].trimmed();
            if (!current_.isEmpty())
                return &current_;
        }
        return nullptr;
    }

    [[noreturn]] void Fail(const QString &what) const
    {
        // NextLine has already moved index_ past the line it returned, so index_ is that line's
        // number counted from 1.
        RaiseFormError(static_cast<int>(index_), what);
    }

    FormObject ParseObject(const QString *line)
    {
        // object Name: Class
        if (line == nullptr || !line->startsWith(QLatin1String("object ")))
            Fail(QStringLiteral("expected \"object Name: Class\""));
        const QString header = line->mid(7);
        const qsizetype colon = header.indexOf(QLatin1Char(':'));
        FormObject object;
        object.line = static_cast<int>(index_);
        // Without a colon, left(-1) and mid(0) both give the whole header; the test of colon below
        // then refuses it.
        object.name = header.left(colon).trimmed();
        object.className = header.mid(colon + 1).trimmed();
        if (colon < 0 || !IsIdentifier(object.name) || !IsIdentifier(object.className))
            Fail(QStringLiteral("expected \"object Name: Class\""));

        for (;;) {
            line = NextLine();
            if (line == nullptr)
                Fail(QStringLiteral("missing \"end\" of %1").arg(object.name));
            if (*line == QLatin1String("end"))
                return object;
            // The space in the prefix matters: a property named objectCount is not taken for a
            // nested object.
            if (line->startsWith(QLatin1String("object ")))
                object.children.append(ParseObject(line));
            else
                object.properties.append(ParseProperty(*line));
        }
    }

    FormProperty ParseProperty(const QString &line)
    {
        // The first equals sign divides the line, so a value such as 'a = b' keeps its own.
        const qsizetype equals = line.indexOf(QLatin1Char('='));
        FormProperty property;
        property.line = static_cast<int>(index_);
        property.name = line.left(equals).trimmed();
        if (equals < 0 || !IsPropertyPath(property.name))
            Fail(QStringLiteral("expected \"Name = value\""));
        property.value = ParseValue(line.mid(equals + 1).trimmed());
        return property;
    }

    FormValue ParseValue(const QString &text)
    {
        FormValue value;
        if (text.startsWith(QLatin1Char('\''))) {
            value.kind = FormValue::Kind::String;
            value.text = ParseString(text);
        } else if (text.startsWith(QLatin1Char('['))) {
            if (!text.endsWith(QLatin1Char(']')))
                Fail(QStringLiteral("unterminated set"));
            value.kind = FormValue::Kind::Set;
            // "[]" splits into one empty item, which is skipped and leaves the set empty; a stray
            // comma is passed over in the same way.
            for (const QString &item : text.mid(1, text.size() - 2).split(QLatin1Char(','))) {
                const QString name = item.trimmed();
                if (name.isEmpty())
                    continue;
                if (!IsIdentifier(name))
                    Fail(QStringLiteral("bad set element \"%1\"").arg(name));
                value.set.append(name);
            }
        } else if (IsIdentifier(text)) {
            value.kind = FormValue::Kind::Identifier;
            value.text = text;
        } else {
            // An empty value, 1.5 or a number beyond 64 bits leaves ok false and is reported.
            bool ok = false;
            value.integer = text.toLongLong(&ok);
            if (!ok)
                Fail(QStringLiteral("bad value \"%1\"").arg(text));
        }
        return value;
    }

    QString ParseString(const QString &text)
    {
        QString result;
        // Starts behind the opening quote. For 'It''s' the doubled quote adds one quote and moves
        // on by two, giving It's; a single quote ends the string and must be the last character.
        qsizetype i = 1;
        for (;;) {
            if (i >= text.size())
                Fail(QStringLiteral("unterminated string"));
            if (text[i] == QLatin1Char('\'')) {
                if (i + 1 < text.size() && text[i + 1] == QLatin1Char('\'')) {
                    result.append(QLatin1Char('\''));
                    i += 2;
                    continue;
                }
                if (i + 1 != text.size())
                    Fail(QStringLiteral("text after a string"));
                return result;
            }
            result.append(text[i++]);
        }
    }

    QStringList lines_;
    qsizetype index_ = 0;
    QString current_;
};

} // namespace

FormObject ParseFormDescription(const QString &text)
{
    return Parser(text).Parse();
}

void RaiseFormError(int line, const QString &what)
{
    throw EReadError(QStringLiteral("Form description, line %1: %2").arg(line).arg(what));
}
