/*
 * Splits a whole ";" text into line views once, at construction, and splits a line into fields
 * only when one of its fields is asked for.
 */
#include "import/FuenteFilas.h"

#include "core/TextFile.h"
#include "import/ImportText.h"

TFuenteTexto::TFuenteTexto(QString text) : text_(std::move(text)) {
    // text_ is moved into the member before the lines are split, so every view in lines_ points
    // into storage this object owns.
    forEachLine(QStringView(text_), [this](QStringView line) { lines_.push_back(line); });
}

QStringView TFuenteTexto::campo(int p, int col) {
    // Only the last line split is cached: further columns of the same line reuse fields_, while
    // another line is split afresh.
    if (p != splitLine_) {
        fields_.clear();
        // at() throws std::out_of_range for a position past ultima().
        const QStringView line = lines_.at(static_cast<std::size_t>(p));
        qsizetype start = 0;
        for (qsizetype i = 0; i < line.size(); ++i) {
            if (line[i] == QLatin1Char(';')) {
                fields_.push_back(line.sliced(start, i - start));
                start = i + 1;
            }
        }
        // The last field is always added, so "a;b;" has three fields with an empty last one, and
        // an empty line has one empty field.
        fields_.push_back(line.sliced(start));
        splitLine_ = p;
    }
    // The message counts columns from one, so col 4 on a line with three fields reports column 5.
    if (col < 0 || static_cast<std::size_t>(col) >= fields_.size())
        throw TImportError(QStringLiteral("la línea tiene %1 campos y no llega a la columna %2")
                               .arg(fields_.size())
                               .arg(col + 1));
    return fields_[static_cast<std::size_t>(col)];
}
