/*
 * Translates number format codes between the Spanish way a user types them and the canonical form
 * stored in files, and classifies codes and built-in format ids. Both conversion directions share
 * one scanner that splits a code into its sections and rewrites each one character by character,
 * copying literals untouched. Date detection and the literal-skipping rules come from the section
 * helpers, so conversion and isDateFormat agree on what counts as a date section.
 */
#include "sheet/NumberFormat.h"

#include "sheet/FormatSections.h"

using namespace numfmt;

namespace {

// Each section is walked once: quoted and bracketed spans and escaped pairs are copied whole, "."
// and "," swap, and only in date sections do years change letter. For example, "#.##0,00;[Rojo]-#"
// becomes "#,##0.00;[Rojo]-#", and "dd/mm/aaaa" becomes "dd/mm/yyyy".
QString convertLocal(const QString& in, bool toCanonical) {
    // The Spanish name for General is only recognised on the way in; on the way out it stays
    // "General".
    if (toCanonical && (in.compare(QStringLiteral("Estándar"), Qt::CaseInsensitive) == 0 ||
                        in.compare(QLatin1String("Estandar"), Qt::CaseInsensitive) == 0))
        return QStringLiteral("General");
    if (isGeneral(in))
        return QStringLiteral("General");
    const QStringList sections = splitSections(in);
    QStringList out;
    for (const QString& s : sections) {
        // Decided per section, so an "a" in a number or text section is never turned into a year.
        const bool date = sectionIsDate(s);
        QString r;
        r.reserve(s.size());
        for (qsizetype i = 0; i < s.size(); ++i) {
            const QChar c = s.at(i);
            if (c == QLatin1Char('"') || c == QLatin1Char('[')) {
                const QChar close = c == QLatin1Char('"') ? QLatin1Char('"') : QLatin1Char(']');
                const qsizetype end = s.indexOf(close, i + 1);
                // An unclosed quote or bracket runs to the end of the section; setting i to the
                // last index then ends the loop.
                const qsizetype stop = end < 0 ? s.size() - 1 : end;
                r += s.mid(i, stop - i + 1);
                i = stop;
            } else if ((c == QLatin1Char('\\') || c == QLatin1Char('_') || c == QLatin1Char('*')) &&
                       i + 1 < s.size()) {
                r += c;
                r += s.at(++i);
            } else if (c == QLatin1Char('.')) {
                r += QLatin1Char(',');
            } else if (c == QLatin1Char(',')) {
                r += QLatin1Char('.');
            } else if (date && toCanonical && c == QLatin1Char('a')) {
                r += QLatin1Char('y');
            } else if (date && !toCanonical && (c == QLatin1Char('y') || c == QLatin1Char('Y'))) {
                r += QLatin1Char('a');
            } else {
                r += c;
            }
        }
        out << r;
    }
    return out.join(QLatin1Char(';'));
}

}  // namespace

QString numberFormatFromLocal(const QString& local) {
    return convertLocal(local, true);
}

QString numberFormatToLocal(const QString& canonical) {
    return convertLocal(canonical, false);
}

bool isDateFormat(const QString& code) {
    if (isGeneral(code))
        return false;
    // A date code in the first section decides; the others only vary sign and zero.
    return sectionIsDate(splitSections(code).at(0));
}

// Returns canonical codes, not the user's Spanish form. Ids with no case here, such as 23 or 41,
// yield an empty string unless the default branch maps them to a date.
QString builtinNumberFormat(int id) {
    switch (id) {
        case 0:
            return QStringLiteral("General");
        case 1:
            return QStringLiteral("0");
        case 2:
            return QStringLiteral("0.00");
        case 3:
            return QStringLiteral("#,##0");
        case 4:
            return QStringLiteral("#,##0.00");
        case 5:
            return QStringLiteral("#,##0 \"€\";-#,##0 \"€\"");
        case 6:
            return QStringLiteral("#,##0 \"€\";[Red]-#,##0 \"€\"");
        case 7:
            return QStringLiteral("#,##0.00 \"€\";-#,##0.00 \"€\"");
        case 8:
            return QStringLiteral("#,##0.00 \"€\";[Red]-#,##0.00 \"€\"");
        case 9:
            return QStringLiteral("0%");
        case 10:
            return QStringLiteral("0.00%");
        case 11:
            return QStringLiteral("0.00E+00");
        case 12:
            return QStringLiteral("# ?/?");
        case 13:
            return QStringLiteral("# ?\?/?\?");
        case 14:
            return QStringLiteral("dd/mm/yyyy");
        case 15:
            return QStringLiteral("d-mmm-yy");
        case 16:
            return QStringLiteral("d-mmm");
        case 17:
            return QStringLiteral("mmm-yy");
        case 18:
            return QStringLiteral("h:mm AM/PM");
        case 19:
            return QStringLiteral("h:mm:ss AM/PM");
        case 20:
            return QStringLiteral("h:mm");
        case 21:
            return QStringLiteral("h:mm:ss");
        case 22:
            return QStringLiteral("dd/mm/yyyy h:mm");
        case 37:
            return QStringLiteral("#,##0 ;(#,##0)");
        case 38:
            return QStringLiteral("#,##0 ;[Red](#,##0)");
        case 39:
            return QStringLiteral("#,##0.00;(#,##0.00)");
        case 40:
            return QStringLiteral("#,##0.00;[Red](#,##0.00)");
        case 45:
            return QStringLiteral("mm:ss");
        case 46:
            return QStringLiteral("[h]:mm:ss");
        case 47:
            return QStringLiteral("mm:ss.0");
        case 48:
            return QStringLiteral("##0.0E+0");
        case 49:
            return QStringLiteral("@");
        default:
            // East Asian date ids: shown as the short date.
            if (isBuiltinDateFormat(id))
                return QStringLiteral("dd/mm/yyyy");
            return {};
    }
}

// Ids 27–36 and 50–58 have no explicit case in builtinNumberFormat and reach its default branch,
// where they become "dd/mm/yyyy".
bool isBuiltinDateFormat(int id) {
    return (id >= 14 && id <= 22) || (id >= 27 && id <= 36) || (id >= 45 && id <= 47) ||
           (id >= 50 && id <= 58);
}
