#pragma once

#include <QString>
#include <QStringList>

// Reading the sections of a number format code, shared by the code conversions and the
// display of values.
namespace numfmt {

// Sections split at ";" outside quotes, brackets and escapes.
QStringList splitSections(const QString& code);
// "[h]", "[mm]", "[ss]": elapsed-time tokens.
bool isElapsedToken(const QString& bracket);
// d, m, y, h or s outside literals, or an elapsed-time token.
bool sectionIsDate(const QString& code);
bool isGeneral(const QString& code);

}  // namespace numfmt
