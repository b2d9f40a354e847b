/*
 * Builds the sheet of proposed groups in a report workbook: each group's bold line from one side,
 * its members from the other side indented below it, their total and the difference, then column
 * formats over the whole list. The THoja helper pairs the spreadsheet wrapper with a
 * TCeldasInforme for this sheet. Its cell writes are collected into the returned result, while a
 * formatting call that fails throws through require. The new sheet must be current before any cell
 * is written, which the GetSheet call right after adding it ensures.
 */
#include "reports/HojaAgrupaciones.h"

#include "core/Records.h"
#include "engine/AgrupacionesPropuestas.h"
#include "reports/CeldasInforme.h"
#include "sheet/ExcelOle.h"
#include "sheet/PdfPainter.h"

namespace {

// The report's colours and alignments (the spreadsheet's encoding).
constexpr int kAzulOscuro = 6299648;
constexpr int kAzulClaro = 16247773;
constexpr int kIzquierda = -4131;
constexpr int kCentro = -4108;
constexpr int kDerecha = -4152;
constexpr int kBordeInferior = 9;
constexpr int A = 1, B = 2, C = 3, D = 4, E = 5;
const QString kFormatoFecha = QStringLiteral("dd/mm/aaaa");
const QString kFormatoImporte = QStringLiteral("#.##0,00");
const QString kSangria = QStringLiteral("      ");

QString ladoTexto(TLadoLinea lado) {
    return lado == TLadoLinea::Extracto ? QStringLiteral("Extracto") : QStringLiteral("Mayor");
}

// The amount is shown without its sign: a net of -1250 raw units shows as 1250.
Money importeDe(const TNodoCon& l) {
    const std::int64_t neto = netoLinea(l);
    return Money::fromRaw(neto < 0 ? -neto : neto);
}

class THoja {
  public:
    explicit THoja(TExcelOle& x) : x_(x), celdas(x, kHojaAgrupaciones) {}

    void require(bool ok, const char* what) {
        if (!ok)
            throw TExcelError(std::string("no se pudo dar formato a la hoja de agrupaciones: ") +
                              what);
    }
    TRange fila(int row, int left, int right) { return x_.getRange(row, left, row, right); }

    void linea(int row, const TNodoCon& l, TLadoLinea lado, bool miembro) {
        celdas.fecha(row, B, l.fFechaD);
        // Members are indented by six spaces in the description column so they read as belonging
        // to the group line above.
        celdas.texto(row, C, (miembro ? kSangria : QString()) + l.fConcepto);
        celdas.moneda(row, D, importeDe(l));
        celdas.texto(row, E, ladoTexto(lado));
    }

    TExcelOle& x_;
    TCeldasInforme celdas;
};

}  // namespace

TResultado<> writeHojaAgrupaciones(TExcelOle& excel, const TAgrupacionesPropuestas& agrupaciones) {
    excel.Book()->addSheet(kHojaAgrupaciones);
    // GetSheet counts from 1, as GetSheet(1) is the report's first sheet, so the sheet count is
    // the sheet just added, and that sheet becomes current.
    if (!excel.GetSheet(excel.Book()->sheetCount()))
        throw TExcelError("no se pudo añadir la hoja de agrupaciones");
    // Printed as the report: A4, one page wide (no print area to read, so it cannot fail).
    (void)setPrintSetup(excel.Book()->sheet(excel.Book()->sheetCount() - 1).pageSetup(), true,
                        false, QString());
    THoja h(excel);
    for (const auto& [col, ancho] : {std::pair{A, 5}, {B, 12}, {C, 45}, {D, 14}, {E, 10}})
        h.celdas.anchoColumna(col, ancho);

    h.celdas.texto(1, B, kHojaAgrupaciones);
    h.celdas.texto(
        2, B,
        QStringLiteral(
            "En negrita cada línea; debajo, los movimientos de la otra parte que la suman."));
    // Row 3 holds the incomplete-search note when needed. The increment below leaves a blank row,
    // so the column titles land on row 4 (row 5 with the note) and the first group on the row
    // under them.
    int row = 3;
    if (agrupaciones.incompletas()) {
        h.celdas.texto(
            row++, B,
            QStringLiteral("La búsqueda se detuvo antes de terminar en algún movimiento: puede "
                           "haber más agrupaciones."));
    }
    h.require(excel.RangeFontColor(h.fila(1, A, E), kAzulOscuro) &&
                  excel.RangeFontBold(h.fila(1, A, E), true) &&
                  excel.RangeFontItalic(h.fila(2, A, E), true),
              "título");
    ++row;
    const int titulos = row;
    h.celdas.texto(row, A, QStringLiteral("Nº"));
    h.celdas.texto(row, B, QStringLiteral("Fecha"));
    h.celdas.texto(row, C, QStringLiteral("Descripción"));
    h.celdas.texto(row, D, QStringLiteral("Importe"));
    h.celdas.texto(row, E, QStringLiteral("Lado"));
    h.require(excel.RangeHorizontalAlignment(h.fila(row, A, E), kCentro) &&
                  excel.RangeFontItalic(h.fila(row, A, E), true) &&
                  excel.RangeCellUnderline(h.fila(row, A, E)),
              "títulos de columna");
    row += 1;
    const int primera = row;
    for (const TGrupoDiferencias& g : agrupaciones.grupos()) {
        const TLadoLinea otro =
            g.lado == TLadoLinea::Extracto ? TLadoLinea::Mayor : TLadoLinea::Extracto;
        h.celdas.entero(row, A, g.numero);
        h.linea(row, *g.linea, g.lado, false);
        h.require(excel.RangeFontBold(h.fila(row, A, E), true) &&
                      excel.RangeFontColor(h.fila(row, A, E), kAzulOscuro),
                  "línea agrupada");
        ++row;
        // The members' amounts are summed unsigned, as they are shown.
        Money total;
        for (const TNodoCon* m : g.miembros) {
            h.linea(row, *m, otro, true);
            total += importeDe(*m);
            ++row;
        }
        h.celdas.texto(row, C, QStringLiteral("Total miembros"));
        h.celdas.moneda(row, D, total);
        // The bottom border goes on the row above the total: the last member, or the group line
        // itself when the group has no members.
        h.require(excel.RangeCellBoderLine(h.fila(row - 1, B, E), kBordeInferior) &&
                      excel.RangeFontItalic(h.fila(row, A, E), true),
                  "total");
        ++row;
        h.celdas.texto(row, C, QStringLiteral("Diferencia"));
        h.celdas.moneda(row, D, total - g.importe);
        h.require(excel.RangeFontItalic(h.fila(row, A, E), true) &&
                      excel.RangeCellColor(h.fila(row, D, D), kAzulClaro),
                  "diferencia");
        // Each group is followed by one blank row.
        row += 2;
    }
    // ultima is the blank row after the last group, so the column formats reach down to it.
    const int ultima = row - 1;
    h.require(
        excel.RangeNumericFormat(excel.getRange(primera, B, ultima, B), kFormatoFecha) &&
            excel.RangeHorizontalAlignment(excel.getRange(primera, B, ultima, B), kDerecha) &&
            excel.RangeHorizontalAlignment(excel.getRange(primera, C, ultima, C), kIzquierda) &&
            excel.RangeNumericFormat(excel.getRange(primera, D, ultima, D), kFormatoImporte) &&
            excel.RangeHorizontalAlignment(excel.getRange(primera, D, ultima, D), kDerecha) &&
            excel.RangeHorizontalAlignment(excel.getRange(primera, E, ultima, E), kCentro),
        "columnas");
    // Font name and size cover the title rows as well as the list.
    const TRange todo = excel.getRange(1, A, std::max(ultima, titulos), E);
    h.require(excel.RangeFontSize(todo, 11) && excel.RangeFontName(todo, QStringLiteral("Calibri")),
              "hoja");
    // Formatting failures have already thrown; what remains are the cell writes that failed.
    return h.celdas.resultado();
}
