#pragma once

#include <QString>
#include <QStringList>
#include <vector>

// A statement text with its named parameters replaced by "?".
struct TPositionalSql {
    QString sql;
    // Distinct names in order of first appearance; a plain "?" counts as a name of its own ("").
    QStringList names;
    // For every "?" of `sql`, in order, the index of its name in `names`.
    std::vector<int> positions;
};

// Replaces each ":name" (a letter or "_" after the colon, then letters, digits, "_" or "$")
// outside string literals, quoted identifiers and comments. Names match ignoring case.
TPositionalSql toPositionalSql(const QString& sql);

// An SQL string literal: the text between single quotes, each inner single quote doubled.
QString quotedStr(const QString& text);

// Splits a script into statements at ";" outside literals and comments; statements holding
// nothing but blanks and comments are left out.
QStringList splitSqlScript(const QString& script);
