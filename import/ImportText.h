#pragma once

#include <QString>
#include <QStringView>
#include <exception>

#include "core/DateValue.h"
#include "core/Money.h"

// A failure while reading one line of an input; `text` is what the user is told.
class TImportError : public std::exception {
  public:
    explicit TImportError(QString text) : text_(std::move(text)), utf8_(text_.toUtf8()) {}
    const QString& text() const { return text_; }
    const char* what() const noexcept override { return utf8_.constData(); }

  private:
    QString text_;
    QByteArray utf8_;
};

// How an input is read, by its extension compared without regard to case.
enum class TTipoFichero { Norma43, Texto, Hoja };
// ".CSV" text, ".XLS"/".XLSX"/".ODS"/".XML" spreadsheet, anything else (or none) Norma 43.
TTipoFichero tipoFichero(const QString& fileName);

// Removes leading and trailing blanks and control characters (everything up to U+0020).
QStringView trimBlanks(QStringView text);
// Characters `from` (counted from 1) to `from + count - 1`; what exists of them, possibly none.
QStringView midChars(QStringView text, qsizetype from, qsizetype count);

// tryStrToInt (core/Money.h), throwing TImportError "'x' no es un valor entero válido" on failure.
int strToInt(QStringView text);

// Earliest and latest date seen; kNoDate while none.
struct TRangoFechas {
    TDate desde = kNoDate;
    TDate hasta = kNoDate;
    void add(TDate date) {
        if (desde == kNoDate || date < desde)
            desde = date;
        if (hasta == kNoDate || date > hasta)
            hasta = date;
    }
    bool empty() const { return desde == kNoDate; }
};

// What a repeated movement key means: two movements would share one key, which the key width
// chosen by line count (import/ClaveMovimiento.h) rules out; kept so none is ever replaced.
QString textoClaveRepetida(qint64 key);
