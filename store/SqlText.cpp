/*
 * Rewrites SQL text for positional parameters and splits scripts into statements. Both scan with
 * skippedAt, so anything inside string literals, quoted identifiers and comments is copied
 * untouched and never taken for a parameter or a separator. toPositionalSql numbers each distinct
 * :name once and gives each plain ? a slot of its own. splitSqlScript cuts at semicolons and drops
 * pieces holding nothing but blanks and comments. quotedStr builds a single-quoted literal.
 */
#include "store/SqlText.h"

namespace {

bool isNameStart(QChar c) {
    return (c >= QLatin1Char('a') && c <= QLatin1Char('z')) ||
           (c >= QLatin1Char('A') && c <= QLatin1Char('Z')) || c == QLatin1Char('_');
}

bool isNamePart(QChar c) {
    return isNameStart(c) || (c >= QLatin1Char('0') && c <= QLatin1Char('9')) ||
           c == QLatin1Char('$');
}

// Length of the literal, quoted identifier or comment starting at `i`, 0 when none starts there.
qsizetype skippedAt(const QString& s, qsizetype i) {
    const QChar c = s.at(i);
    const qsizetype n = s.size();
    if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
        qsizetype j = i + 1;
        while (j < n) {
            if (s.at(j) == c) {
                if (j + 1 < n && s.at(j + 1) == c) {
                    j += 2;  // doubled quote inside
                    continue;
                }
                return j + 1 - i;
            }
            ++j;
        }
        // A literal runs until an unpaired quote; when none comes, it reaches the end of the text.
        return n - i;
    }
    if (c == QLatin1Char('-') && i + 1 < n && s.at(i + 1) == QLatin1Char('-')) {
        qsizetype j = s.indexOf(QLatin1Char('\n'), i);
        // A line comment keeps its newline.
        return (j < 0 ? n : j + 1) - i;
    }
    if (c == QLatin1Char('/') && i + 1 < n && s.at(i + 1) == QLatin1Char('*')) {
        qsizetype j = s.indexOf(QStringLiteral("*/"), i + 2);
        return (j < 0 ? n : j + 2) - i;
    }
    return 0;
}

// Only meaningful where skippedAt found something: a quote there starts a literal, a dash or a
// slash starts a comment.
bool isComment(const QString& s, qsizetype i) {
    return s.at(i) == QLatin1Char('-') || s.at(i) == QLatin1Char('/');
}

}  // namespace

TPositionalSql toPositionalSql(const QString& sql) {
    TPositionalSql out;
    out.sql.reserve(sql.size());
    const qsizetype n = sql.size();
    qsizetype i = 0;
    while (i < n) {
        if (const qsizetype skip = skippedAt(sql, i)) {
            out.sql += QStringView(sql).mid(i, skip);
            i += skip;
            continue;
        }
        const QChar c = sql.at(i);
        if (c == QLatin1Char('?')) {
            out.names.append(QString());
            // Each plain ? gets an empty name of its own, so two of them are two parameters.
            out.positions.push_back(static_cast<int>(out.names.size() - 1));
            out.sql += c;
            ++i;
            continue;
        }
        // A colon not followed by a letter or underscore, as in ::type or :1, is copied as plain
        // text.
        if (c == QLatin1Char(':') && i + 1 < n && isNameStart(sql.at(i + 1))) {
            qsizetype j = i + 2;
            while (j < n && isNamePart(sql.at(j)))
                ++j;
            const QString name = sql.mid(i + 1, j - i - 1);
            int index = -1;
            for (int k = 0; k < out.names.size(); ++k) {
                // Empty names belong to plain ? and are skipped, so a name never matches one.
                // Example: ":id = ? or :ID" gives "? = ? or ?", with names id and empty and
                // positions 0, 1, 0.
                if (!out.names.at(k).isEmpty() &&
                    out.names.at(k).compare(name, Qt::CaseInsensitive) == 0) {
                    index = k;
                    break;
                }
            }
            if (index < 0) {
                out.names.append(name);
                index = static_cast<int>(out.names.size() - 1);
            }
            out.positions.push_back(index);
            out.sql += QLatin1Char('?');
            i = j;
            continue;
        }
        out.sql += c;
        ++i;
    }
    return out;
}

QString quotedStr(const QString& text) {
    QString out = text;
    out.replace(QLatin1Char('\''), QStringLiteral("''"));
    return QLatin1Char('\'') + out + QLatin1Char('\'');
}

QStringList splitSqlScript(const QString& script) {
    QStringList out;
    QString current;
    bool hasContent = false;
    const qsizetype n = script.size();
    qsizetype i = 0;
    auto flush = [&]() {
        if (hasContent)
            out.append(current.trimmed());
        current.clear();
        hasContent = false;
    };
    while (i < n) {
        if (const qsizetype skip = skippedAt(script, i)) {
            // A literal makes a statement worth keeping; a comment alone does not.
            if (!isComment(script, i))
                hasContent = true;
            current += QStringView(script).mid(i, skip);
            i += skip;
            continue;
        }
        const QChar c = script.at(i);
        if (c == QLatin1Char(';')) {
            // The semicolon itself is kept in neither statement.
            flush();
        } else {
            if (!c.isSpace())
                hasContent = true;
            current += c;
        }
        ++i;
    }
    // Text after the last semicolon forms a final statement.
    flush();
    return out;
}
