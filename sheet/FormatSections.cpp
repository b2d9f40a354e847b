/*
 * Reads the structure of number format codes: splitSections cuts a code into its ';'-separated
 * sections, sectionIsDate tells whether one section formats dates or times, and isGeneral
 * recognizes the General code. Both scans step over quotes, escapes and brackets, so characters
 * inside them neither split nor mark a date.
 */
#include "sheet/FormatSections.h"

namespace numfmt {

// Delimiters are copied along, and at least one section always comes back: "" gives one empty
// section, and "0;\"a;b\"" gives "0" and "\"a;b\"". An unclosed quote or bracket runs to the end
// of the code.
QStringList splitSections(const QString& code) {
    QStringList out;
    QString current;
    for (qsizetype i = 0; i < code.size(); ++i) {
        const QChar c = code.at(i);
        if (c == QLatin1Char('"')) {
            const qsizetype end = code.indexOf(QLatin1Char('"'), i + 1);
            const qsizetype stop = end < 0 ? code.size() - 1 : end;
            current += code.mid(i, stop - i + 1);
            i = stop;
        } else if ((c == QLatin1Char('\\') || c == QLatin1Char('_') || c == QLatin1Char('*')) &&
                   i + 1 < code.size()) {
            current += c;
            current += code.at(++i);
        } else if (c == QLatin1Char('[')) {
            const qsizetype end = code.indexOf(QLatin1Char(']'), i + 1);
            const qsizetype stop = end < 0 ? code.size() - 1 : end;
            current += code.mid(i, stop - i + 1);
            i = stop;
        } else if (c == QLatin1Char(';')) {
            out << current;
            current.clear();
        } else {
            current += c;
        }
    }
    out << current;
    return out;
}

bool isElapsedToken(const QString& bracket) {
    const QString b = bracket.toLower();
    return b == QLatin1String("h") || b == QLatin1String("hh") || b == QLatin1String("m") ||
           b == QLatin1String("mm") || b == QLatin1String("s") || b == QLatin1String("ss");
}

bool sectionIsDate(const QString& code) {
    for (qsizetype i = 0; i < code.size(); ++i) {
        const QChar c = code.at(i);
        if (c == QLatin1Char('"')) {
            const qsizetype end = code.indexOf(QLatin1Char('"'), i + 1);
            // An unclosed quote or bracket makes the section count as not a date.
            if (end < 0)
                return false;
            i = end;
        } else if (c == QLatin1Char('\\') || c == QLatin1Char('_') || c == QLatin1Char('*')) {
            ++i;
        } else if (c == QLatin1Char('[')) {
            const qsizetype end = code.indexOf(QLatin1Char(']'), i + 1);
            if (end < 0)
                return false;
            // Elapsed brackets such as "[h]" mark a date; other brackets, such as colours or
            // currency tags, are skipped whole.
            if (isElapsedToken(code.mid(i + 1, end - i - 1)))
                return true;
            i = end;
        } else {
            // Any other unquoted d, m, y, h or s, in either case, marks a date, so "mm:ss"
            // qualifies while "0.00" does not.
            switch (c.toLower().unicode()) {
                case u'd':
                case u'm':
                case u'y':
                case u'h':
                case u's':
                    return true;
                default:
                    break;
            }
        }
    }
    return false;
}

bool isGeneral(const QString& code) {
    // The match ignores case, and an empty code counts as General too.
    return code.isEmpty() || code.compare(QLatin1String("General"), Qt::CaseInsensitive) == 0;
}

}  // namespace numfmt
