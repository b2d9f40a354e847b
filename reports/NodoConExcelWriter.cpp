/*
 * Writes the reconciliation report into a spreadsheet through the writer, which is itself the
 * spreadsheet wrapper that is handed to writeHojaAgrupaciones. Execute chooses the file name,
 * opens a new workbook, runs WriteReport and saves. The report holds a header with account, period
 * and ledger balance, then one table per mode listing the lines with an amount in that mode's
 * column, sorted by date and id, then the statement balance, author and date. FxlsRow is the
 * cursor every writer advances, FModo picks the table and its amount column, and table rows are
 * buffered in Arr and written a block at a time by FlushArr.
 */
#include "reports/NodoConExcelWriter.h"

#include <QDir>
#include <QFileInfo>
#include <cmath>
#include <stdexcept>

#include "core/CustomDateUtils.h"
#include "core/DialogKit.h"
#include "core/Money.h"
#include "engine/AgrupacionesPropuestas.h"
#include "engine/ResultadoConciliacion.h"
#include "import/ClaveMovimiento.h"
#include "reports/CeldasInforme.h"
#include "reports/HojaAgrupaciones.h"

namespace {

constexpr int kAzulOscuro = 6299648;  // text
constexpr int kAzulClaro = 16247773;  // statement balance highlight
constexpr int kBlanco = 16777215;     // fill of the whole report
constexpr int kIzquierda = -4131;
constexpr int kCentro = -4108;
constexpr int kDerecha = -4152;
constexpr int kBordeInferior = 9;

// Columns by letter, for a report that starts in column A.
constexpr int A = 1, B = 2, C = 3, D = 4, E = 5, G = 7, H = 8, J = 10, K = 11, L = 12;

const QString kFormatoFecha = QStringLiteral("dd/mm/aaaa");
const QString kFormatoImporte = QStringLiteral("#.##0,00");

// One table's fixed parts: the sign before its title, the title, whether the table total is a
// currency cell or bracketed text, and whether the Asiento column is filled.
struct TTabla {
    const char* signo;
    const char* titulo;
    bool totalComoMoneda;
    bool conAsiento;
};

// In the order of the writer's modes.
const TTabla kTablas[4] = {
    {"(+)", "Pagos registrados en contabilidad y no en bancos", true, true},
    {"(-)", "Cobros registrados en contabilidad y no en bancos", false, true},
    {"(-)", "Pagos registrados en bancos y no en contabilidad", false, false},
    {"(+)", "Cobros registrados en bancos y no en contabilidad", true, false},
};

// ChangeFileExt on the file-name part only.
QString withXlsxExtension(const QString& fileName) {
    // Only the last dot of the file name counts: "out/v1.2/informe" becomes
    // "out/v1.2/informe.xlsx", "out/a.tar.gz" becomes "out/a.tar.xlsx", and an .xlsx name comes
    // back unchanged.
    const QFileInfo info(fileName);
    const QString name = info.fileName();
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    const QString base = dot < 0 ? name : name.left(dot);
    // The folder part is cut from the original string by length, so its separators stay as given.
    const qsizetype cut = fileName.size() - name.size();
    return fileName.left(cut) + base + QStringLiteral(".xlsx");
}

bool parseFecha(const QString& fecha, TDate& out) {
    QString texto;
    int d = 0, m = 0, y = 0;
    // Only the date and the success flag are used; the text and the separate day, month and year
    // outputs are discarded.
    return TCustomDateUtils::dateStrToDate(fecha, QStringLiteral("/"), texto, out, d, m, y);
}

}  // namespace

TTnodoConExcelWriter::TTnodoConExcelWriter(const TNodosConOrden& aVst, const QString& aEmpresa,
                                           const TConciliacion& aCon, const QString& aFileName,
                                           TDialogKit& kit)
    : fVst(aVst), fCon(aCon), fEmpresa(aEmpresa), fKit(kit) {
    FFileName = aFileName;
}

TTnodoConExcelWriter::~TTnodoConExcelWriter() {
    fVstOrdenado.clear();
    fDicNodos.clear();
}

void TTnodoConExcelWriter::SetErrorMessage(const QString& Value) {
    FErrorMessage = Value;
    // A message of only spaces counts as no error, and an empty one clears the error flag.
    FHasError = !Value.trimmed().isEmpty();
}

// Formatting failures throw TExcelError, unlike cell writes, which TCeldasInforme collects into
// the TResultado each section returns.
void TTnodoConExcelWriter::require(bool ok, const char* what) const {
    if (!ok)
        throw TExcelError(std::string("No se pudo dar formato al informe: ") + what);
}

TRange TTnodoConExcelWriter::rangeOf(int top, int left, int bottom, int right) {
    return getRange(top, left, bottom, right);
}

bool TTnodoConExcelWriter::Execute() {
    // Rejected before anything else, so no file is chosen and no workbook is opened.
    if (FColCount <= 0) {
        SetErrorMessage(QStringLiteral("El número de columnas a exportar no puede ser cero"));
        return false;
    }
    SetErrorMessage(QString());
    FExportado = false;
    // A cancelled file dialog returns false with an empty message.
    if (!CheckFileName())
        return false;
    // CheckFileName has already given the name its .xlsx, so applying it again changes nothing.
    FFileName = withXlsxExtension(FFileName);
    // The row buffer must exist before WriteReport fills it.
    CreateArr();
    try {
        OpenExcelBook();
        // OpenExcelBook reports failure through FHasError rather than by throwing, and the report
        // is saved only when every cell was written.
        if (!FHasError) {
            const TResultado<> escrito = WriteReport();
            if (escrito)
                SaveExcelBook();
            else
                SetErrorMessage(escrito.razon());
        }
    } catch (...) {
        (void)FreeExcel();
        Arr.clear();
        throw;
    }
    // Letting the in-memory workbook go cannot touch the saved file.
    (void)FreeExcel();
    Arr.clear();
    // True only when the workbook was saved, since SaveExcelBook sets an error otherwise.
    return !FHasError;
}

TResultado<> TTnodoConExcelWriter::WriteReport() {
    // Each run starts its cursor at A1.
    FxlsRow = 1;
    FxlsCol = 1;
    if (TResultado<> r = WriteHeader(); !r)
        return r;
    if (TResultado<> r = SetColumnWidths(); !r)
        return r;
    std::int64_t lineas = 0;
    // Lines are counted once per mode with an amount, matching the rows WriteTable writes, so a
    // line with amounts in two modes' columns counts twice in the progress total.
    for (const TModo modo : kModos) {
        FModo = modo;
        for (const TNodoCon* nodo : fVst)
            if (nodo && nodo->fNivel >= 1 && HasAmount(*nodo))
                ++lineas;
    }
    fAvance = std::make_unique<TAvance>(
        fProgreso, QStringLiteral("Escribiendo informe: %1 de %2 líneas"), lineas);
    fLineasEscritas = 0;
    for (const TModo modo : kModos) {
        FModo = modo;
        if (TResultado<> r = WriteTable(); !r)
            return r;
    }
    if (FArrPos > 1)
        FlushArr();
    if (TResultado<> r = WriteFooter(); !r)
        return r;
    // The row after the report date, handed back as rowEnd.
    FEndDataRow = FxlsRow;
    // The groups sheet is added only when there is at least one group.
    if (fAgrupaciones && !fAgrupaciones->empty()) {
        if (TResultado<> r = writeHojaAgrupaciones(*this, *fAgrupaciones); !r)
            return r;
        // The workbook opens on the report itself.
        if (!GetSheet(1))
            return TFallo{QStringLiteral("No se pudo volver a la primera hoja del informe ") +
                          FFileName};
    }
    return {};
}

bool TTnodoConExcelWriter::CheckFileName() {
    const QString folder = FFileName.isEmpty() ? QString() : QFileInfo(FFileName).path();
    // An empty name, or one whose folder does not exist, makes the user choose. The proposed name
    // is conciliación in the folder from HOMEPATH, or in Qt's home path when that is unset;
    // cancelling ends the export.
    if (FFileName.isEmpty() || !QFileInfo(folder).isDir()) {
        QString home = qEnvironmentVariable("HOMEPATH");
        if (home.isEmpty())
            home = QDir::homePath();
        QString propuesto =
            QDir::toNativeSeparators(QDir(home).filePath(QStringLiteral("conciliación")));
        if (!fKit.pedirFicheroDestino(QStringLiteral("Exportación a Excel : "), propuesto))
            return false;
        FFileName = propuesto;
    }
    FFileName = withXlsxExtension(FFileName);
    return true;
}

void TTnodoConExcelWriter::CreateArr() {
    // FRowCount rows of FColCount empty cells each; FRowCount is the size of the block FlushArr
    // writes at once.
    Arr.assign(static_cast<std::size_t>(FRowCount), TFila(static_cast<std::size_t>(FColCount)));
}

void TTnodoConExcelWriter::ClearArr() {
    // Cells are emptied in place, so the buffer keeps its size for the next block.
    for (TFila& fila : Arr)
        std::fill(fila.begin(), fila.end(), TCellValue());
}

void TTnodoConExcelWriter::OpenExcelBook() {
    // Each failure sets the message and returns; Execute then skips writing because FHasError is
    // set.
    if (!GetExcel()) {
        SetErrorMessage(
            QStringLiteral("Error obteniendo Objeto OLE Excel") + QStringLiteral("\r\n") +
            QStringLiteral("Debe tener instalado Excel en su ordenador para poder generar la "
                           "exportación"));
        return;
    }
    SetVisible(true);
    // Kept in memory until SaveExcelBook: no empty workbook ever stands under the report's name.
    if (!NewBook(FFileName)) {
        SetErrorMessage(QStringLiteral("Error obteniendo Libro de trabajo ") + FFileName);
        return;
    }
    // Sheet 1 is the first sheet, where the header and the tables go.
    if (!GetSheet(1))
        SetErrorMessage(QStringLiteral("Error accediendo a la Hoja1 del libro ") + FFileName);
}

void TTnodoConExcelWriter::writeFecha(TCeldasInforme& celdas, int row, int col,
                                      const QString& fecha) {
    TDate date = 0;
    // A date that does not parse is kept as its text.
    if (parseFecha(fecha, date))
        celdas.fecha(row, col, date);
    else
        celdas.texto(row, col, fecha);
}

TResultado<> TTnodoConExcelWriter::WriteHeader() {
    TCeldasInforme celdas(*this);
    // Rows are relative to r: company at r, title r+1, account r+3, code r+4, start date r+5, end
    // date r+6, ledger balance r+7. Row r+8 stays blank and the cursor ends at r+9, so from A1 the
    // first table starts at row 10.
    const int r = FxlsRow;
    const int c = FStartDataCol;
    if (!fEmpresa.isEmpty())
        celdas.texto(r, A, fEmpresa);
    celdas.texto(r + 1, B, QStringLiteral("Documento de conciliación de cuentas"));
    // Title formatting spans twelve columns from the first data column: A to L when that column is
    // 1.
    require(RangeFontBold(rangeOf(r + 1, c, r + 1, c + 11), true), "título");
    require(RangeHorizontalAlignment(rangeOf(r + 1, c, r + 1, c + 11), kIzquierda), "título");
    require(RangeFontColor(rangeOf(r, A, r + 1, L), kAzulOscuro), "título");

    celdas.texto(r + 3, C, QStringLiteral("Cuenta contable:"));
    require(RangeHorizontalAlignment(rangeOf(r + 3, C, r + 3, C), kDerecha), "cuenta");
    if (!fCon.fcodigoCuentaC.isEmpty())
        celdas.texto(r + 3, D, fCon.fcodigoCuentaC);
    require(RangeFontColor(rangeOf(r + 3, D, r + 3, D), kAzulOscuro), "cuenta");
    require(RangeHorizontalAlignment(rangeOf(r + 3, D, r + 3, D), kIzquierda), "cuenta");
    if (!fCon.fnombreCuentaC.isEmpty())
        celdas.texto(r + 3, E, fCon.fnombreCuentaC);
    const TRange nombre = rangeOf(r + 3, E, r + 3, E);
    require(RangeFontColor(nombre, kAzulOscuro) && RangeFontBold(nombre, true) &&
                RangeHorizontalAlignment(nombre, kIzquierda),
            "cuenta");

    celdas.texto(r + 4, C, QStringLiteral("Código cuenta:"));
    require(RangeHorizontalAlignment(rangeOf(r + 4, C, r + 4, C), kDerecha), "código");
    // The code row puts the IBAN in column E, under the account name; column D stays empty.
    if (!fCon.fNumeroCuentaE.isEmpty())
        celdas.texto(r + 4, E, QStringLiteral("IBAN: ") + fCon.fNumeroCuentaE);
    const TRange iban = rangeOf(r + 4, E, r + 4, E);
    require(RangeFontColor(iban, kAzulOscuro) && RangeHorizontalAlignment(iban, kIzquierda),
            "IBAN");

    // The start-date cell gets its date format even when no start date is written.
    require(RangeNumericFormat(rangeOf(r + 5, C, r + 5, C), kFormatoFecha), "fecha inicio");
    if (!fCon.fFechaInicio.isEmpty()) {
        celdas.texto(r + 5, B, QStringLiteral("Fecha inicio:"));
        writeFecha(celdas, r + 5, C, fCon.fFechaInicio);
    }
    const TRange etiquetaInicio = rangeOf(r + 5, B, r + 5, B);
    require(
        RangeHorizontalAlignment(etiquetaInicio, kDerecha) && RangeFontItalic(etiquetaInicio, true),
        "fecha inicio");
    const TRange inicio = rangeOf(r + 5, C, r + 5, C);
    require(RangeFontColor(inicio, kAzulOscuro) && RangeHorizontalAlignment(inicio, kIzquierda),
            "fecha inicio");

    if (!fCon.fFechaFin.isEmpty()) {
        celdas.texto(r + 6, B, QStringLiteral("Fecha fin:"));
        writeFecha(celdas, r + 6, C, fCon.fFechaFin);
    }
    const TRange etiquetaFin = rangeOf(r + 6, B, r + 6, B);
    require(RangeHorizontalAlignment(etiquetaFin, kDerecha) && RangeFontItalic(etiquetaFin, true),
            "fecha fin");
    const TRange fin = rangeOf(r + 6, C, r + 6, C);
    require(RangeFontColor(fin, kAzulOscuro) && RangeNumericFormat(fin, kFormatoFecha) &&
                RangeHorizontalAlignment(fin, kIzquierda),
            "fecha fin");

    celdas.texto(r + 7, G, QStringLiteral("Saldo según contabilidad "));
    celdas.moneda(r + 7, H, fCon.fSaldoContabilidad);
    const TRange saldo = rangeOf(r + 7, G, r + 7, H);
    require(RangeHorizontalAlignment(saldo, kDerecha) && RangeCellBoderLine(saldo, kBordeInferior),
            "saldo");
    const TRange filaSaldo = rangeOf(r + 7, E, r + 7, K);
    require(RangeFontColor(filaSaldo, kAzulOscuro) && RangeFontBold(filaSaldo, true), "saldo");

    FxlsRow = r + 9;
    return celdas.resultado();
}

TResultado<> TTnodoConExcelWriter::SetColumnWidths() {
    TCeldasInforme celdas(*this);
    // Widths go to columns from FStartDataCol up to 12, one array entry each. From column 1 that
    // gives A 5, B 12, C 25, D 12, E 15, F 3, G 25, H 12, I 3, J 27 and K 5; column L keeps its
    // width because the array has eleven entries.
    static const int kAnchos[] = {5, 12, 25, 12, 15, 3, 25, 12, 3, 27, 5};
    for (int col = FStartDataCol; col <= 12; ++col) {
        const int i = col - FStartDataCol;
        if (i < static_cast<int>(std::size(kAnchos)))
            celdas.anchoColumna(col, kAnchos[i]);
    }
    return celdas.resultado();
}

bool TTnodoConExcelWriter::HasAmount(const TNodoCon& nodo) const {
    // A line belongs to the current table only when its amount in the mode's column is not zero.
    return amountOf(nodo) != Money();
}

Money TTnodoConExcelWriter::amountOf(const TNodoCon& nodo) const {
    // Accounting payments read fHaber and accounting receipts read fDebe; the bank tables read
    // fPagos and fCobros.
    switch (FModo) {
        case TModo::PagosContabilidad:
            return nodo.fHaber;
        case TModo::CobrosContabilidad:
            return nodo.fDebe;
        case TModo::PagosBanco:
            return nodo.fPagos;
        case TModo::CobrosBanco:
            break;
    }
    return nodo.fCobros;
}

void TTnodoConExcelWriter::LoadNodes() {
    fDicNodos.clear();
    FTotalTabla = Money();
    for (const TNodoCon* nodo : fVst) {
        // Null lines, lines below level 1 and lines with no amount in this mode are left out of
        // both the table and its total.
        if (!nodo || !HasAmount(*nodo) || nodo->fNivel < 1)
            continue;
        // Year, month and day out of DD/MM/YYYY, then the line's own id, of either key width.
        const QString key = nodo->fFecha.mid(6, 4) + nodo->fFecha.mid(3, 2) +
                            nodo->fFecha.mid(0, 2) + claveOrdenId(nodo->fId);
        // The total is summed here, before the table header that shows it is written.
        FTotalTabla += amountOf(*nodo);
        // The map keeps one line per key, so a repeated key abandons the whole report with an
        // exception rather than dropping a line.
        if (!fDicNodos.emplace(key, nodo).second)
            throw std::runtime_error(
                (QStringLiteral("Línea repetida en el informe: ") + key).toStdString());
    }
    // The sorted keys give the table its order: by date, then by id within a date, as the key
    // strings compare.
    fVstOrdenado.clear();
    fVstOrdenado.reserve(fDicNodos.size());
    // std::map<QString> keeps its keys in code-unit order already.
    for (const auto& [key, nodo] : fDicNodos)
        fVstOrdenado.push_back(key);
}

TResultado<> TTnodoConExcelWriter::WriteTableHeader() {
    TCeldasInforme celdas(*this);
    // The mode's enum value indexes kTablas directly.
    const TTabla& tabla = kTablas[static_cast<std::size_t>(FModo)];
    const int R = FxlsRow;
    celdas.texto(R, A, QString::fromUtf8(tabla.signo));
    celdas.texto(R, B, QString::fromUtf8(tabla.titulo));
    const TRange fila = rangeOf(R, A, R, K);
    require(RangeFontColor(fila, kAzulOscuro) && RangeFontBold(fila, true) &&
                RangeHorizontalAlignment(fila, kIzquierda),
            "cabecera de tabla");
    // Tables with totalComoMoneda show a currency cell. The others show the amount as bracketed
    // text, where the leading apostrophe keeps the spreadsheet from reading it as a number.
    if (tabla.totalComoMoneda)
        celdas.moneda(R, H, FTotalTabla);
    else
        celdas.texto(R, H, QStringLiteral("'(") + formatMoney(FTotalTabla, 2) + QLatin1Char(')'));
    const TRange total = rangeOf(R, H, R, H);
    require(RangeHorizontalAlignment(total, kDerecha) && RangeFontColor(total, kAzulOscuro) &&
                RangeFontBold(total, true),
            "total de tabla");

    celdas.texto(R + 1, B, QStringLiteral("Fecha"));
    celdas.texto(R + 1, C, QStringLiteral("Descripción"));
    celdas.texto(R + 1, D, QStringLiteral("Importe"));
    // Only the accounting tables give the Asiento column a title.
    if (tabla.conAsiento)
        celdas.texto(R + 1, E, QStringLiteral("Asiento"));
    celdas.texto(R + 1, J, QStringLiteral("Observaciones"));
    const TRange titulos = rangeOf(R + 1, A, R + 1, K);
    require(RangeHorizontalAlignment(titulos, kCentro) && RangeFontItalic(titulos, true) &&
                RangeCellUnderline(titulos),
            "títulos de columna");
    // Data rows begin right under the column titles.
    FxlsRow = R + 2;
    return celdas.resultado();
}

void TTnodoConExcelWriter::FormatDataColumns() {
    const int first = FxlsRow;
    // The range runs one row past the data, so it covers the table's total row too: three lines
    // from row 12 format rows 12 to 15.
    const int last = FxlsRow + static_cast<int>(fDicNodos.size());
    const struct {
        int col;
        const char* format;
        int align;
    } columnas[] = {
        {B, "dd/mm/aaaa", kDerecha}, {C, "@", kIzquierda}, {D, "#.##0,00", kDerecha},
        {E, "#.##0", kDerecha},      {J, "@", kIzquierda}, {H, "#.##0,00", kDerecha},
    };
    for (const auto& c : columnas) {
        const TRange r = rangeOf(first, c.col, last, c.col);
        require(RangeNumericFormat(r, QString::fromLatin1(c.format)) &&
                    RangeHorizontalAlignment(r, c.align),
                "columnas de datos");
    }
}

void TTnodoConExcelWriter::position(int pos) {
    fposVst = pos;
    // Past the end, or on a key no longer in the map, there is no current line and FEof is set,
    // which ends WriteTable's loop.
    if (pos >= 0 && pos < static_cast<int>(fVstOrdenado.size())) {
        const auto it = fDicNodos.find(fVstOrdenado[static_cast<std::size_t>(pos)]);
        fNodoCon = it == fDicNodos.end() ? nullptr : it->second;
    } else {
        fNodoCon = nullptr;
    }
    FEof = fNodoCon == nullptr;
}

void TTnodoConExcelWriter::First() {
    position(0);
}

void TTnodoConExcelWriter::Next() {
    position(fposVst + 1);
}

bool TTnodoConExcelWriter::FillRow() {
    // Nothing is written when there is no current line or it has no amount in this mode.
    if (!fNodoCon || !HasAmount(*fNodoCon))
        return false;
    // FArrPos counts from 1 and names the next free buffer row.
    TFila& fila = Arr[static_cast<std::size_t>(FArrPos - 1)];
    auto set = [&](int col, const TCellValue& v) {
        // Columns beyond the buffer's width are dropped.
        if (col <= FColCount)
            fila[static_cast<std::size_t>(col - 1)] = v;
    };
    TDate fecha = 0;
    set(B, parseFecha(fNodoCon->fFecha, fecha) ? TCellValue::date(fecha)
                                               : TCellValue::text(fNodoCon->fFecha));
    set(C, TCellValue::text(fNodoCon->fConcepto));
    set(D, TCellValue::currency(amountOf(*fNodoCon)));
    // The entry number is shown only in the accounting tables, and not when it is "0".
    const bool asiento = kTablas[static_cast<std::size_t>(FModo)].conAsiento &&
                         fNodoCon->fIdAsiento != QStringLiteral("0");
    set(E, TCellValue::text(asiento ? fNodoCon->fIdAsiento : QString()));
    set(J, TCellValue::text(fNodoCon->fObservaciones));
    return true;
}

void TTnodoConExcelWriter::FlushArr() {
    // The block covers the FArrPos-1 buffered rows from the cursor across the data columns. With
    // FRowCount 50, a full buffer has FArrPos 51 and fills rows FxlsRow to FxlsRow+49.
    const TRange block = rangeOf(FxlsRow, FStartDataCol, FxlsRow + FArrPos - 2, GetEndDataCol());
    TWorksheet* ws = currentSheet();
    // The block must lie in the current sheet of the open workbook; otherwise the write is
    // abandoned with an exception.
    if (!ws || block.isEmpty() || (Book() && block.book != Book()->id()))
        throw TExcelError("No se pudo escribir un bloque de líneas del informe");
    // One assignment of the whole block, as the application takes a variant array: every
    // cell of the block gets its element, an empty element empties the cell.
    for (int i = 0; i <= block.bottom - block.top; ++i) {
        const TFila& fila = Arr[static_cast<std::size_t>(i)];
        for (int j = 0; j <= block.right - block.left; ++j) {
            const TCellValue& v = fila[static_cast<std::size_t>(j)];
            // Empty text counts as empty, so it clears the cell rather than storing an empty
            // string.
            const bool vacio =
                v.isEmpty() || (v.kind() == TCellKind::Text && v.textValue().isEmpty());
            const int row = block.top + i;
            const int col = block.left + j;
            if (vacio) {
                // Cells that do not exist are not created just to be emptied.
                if (ws->cell(row, col))
                    ws->setValue(row, col, TCellValue());
            } else {
                ws->setValue(row, col, v);
            }
        }
    }
    FBlockWrites.push_back(block);
    // The cursor moves below the block and the buffer starts over.
    FxlsRow += FArrPos - 1;
    ClearArr();
    FArrPos = 1;
}

TResultado<> TTnodoConExcelWriter::WriteTable() {
    LoadNodes();
    if (TResultado<> r = WriteTableHeader(); !r)
        return r;
    FormatDataColumns();
    First();
    FArrPos = 1;
    // FStartDataRow never moves up; the cursor jumps to it only when it lies below the titles.
    FStartDataRow = std::max(FxlsRow, FStartDataRow);
    FxlsRow = FStartDataRow;
    FRowsWritten = 0;
    while (!FEof) {
        if (FillRow()) {
            ++FArrPos;
            ++FRowsWritten;
            // Progress counts across all four tables against the total from WriteReport.
            fAvance->paso(++fLineasEscritas);
            // A full buffer is written before the next line needs a slot.
            if (FArrPos > FRowCount)
                FlushArr();
        }
        Next();
    }
    // The last partial block is written before the total row, which goes directly under it.
    if (FArrPos > 1)
        FlushArr();
    if (TResultado<> r = WriteTableTotal(); !r)
        return r;
    // One blank row separates each table from what follows.
    ++FxlsRow;
    return {};
}

TResultado<> TTnodoConExcelWriter::WriteTableTotal() {
    TCeldasInforme celdas(*this);
    const int T = FxlsRow;
    celdas.texto(T, C, QStringLiteral("Total"));
    require(RangeHorizontalAlignment(rangeOf(T, C, T, C), kCentro), "total");
    celdas.moneda(T, D, FTotalTabla);
    const TRange fila = rangeOf(T, A, T, K);
    require(RangeFontColor(fila, kAzulOscuro) && RangeFontBold(fila, true), "total");
    FxlsRow = T + 1;
    return celdas.resultado();
}

TResultado<> TTnodoConExcelWriter::WriteFooter() {
    TCeldasInforme celdas(*this);
    const int F = FxlsRow;
    // The statement balance row comes right after the blank row of the last table.
    celdas.texto(F, G, QStringLiteral("Saldo según extracto bancario"));
    const TRange etiqueta = rangeOf(F, G, F, G);
    require(RangeFontColor(etiqueta, kAzulOscuro) && RangeFontBold(etiqueta, true) &&
                RangeHorizontalAlignment(etiqueta, kDerecha) &&
                RangeCellBoderLine(etiqueta, kBordeInferior),
            "saldo según extracto");
    celdas.moneda(F, H, fCon.fSaldoExtracto);
    const TRange saldo = rangeOf(F, H, F, H);
    require(RangeCellBoderLine(saldo, kBordeInferior), "saldo según extracto");
    const TRange fila = rangeOf(F, A, F, K);
    require(RangeFontColor(fila, kAzulOscuro) && RangeFontBold(fila, true), "saldo según extracto");
    require(RangeCellColor(saldo, kAzulClaro), "saldo según extracto");

    int row = F + 1;
    // The author row is written only when a name is set; otherwise the date row moves up into its
    // place.
    if (!fCon.fRealizadoBy.isEmpty()) {
        celdas.texto(row, B, QStringLiteral("Realizado por:"));
        celdas.texto(row, C, fCon.fRealizadoBy);
        const TRange autor = rangeOf(row, C, row, C);
        require(RangeFontColor(autor, kAzulOscuro) && RangeFontBold(autor, true) &&
                    RangeHorizontalAlignment(autor, kIzquierda),
                "realizado por");
        const TRange etiquetaAutor = rangeOf(row, A, row, B);
        require(RangeFontItalic(etiquetaAutor, true) &&
                    RangeHorizontalAlignment(etiquetaAutor, kDerecha),
                "realizado por");
        ++row;
    }
    const int Q = row;
    celdas.texto(Q, B, QStringLiteral("Fecha:"));
    celdas.fecha(Q, C, fCon.fFechaInformeD);
    const TRange fecha = rangeOf(Q, C, Q, C);
    require(RangeFontColor(fecha, kAzulOscuro) && RangeFontBold(fecha, true) &&
                RangeNumericFormat(fecha, kFormatoFecha) &&
                RangeHorizontalAlignment(fecha, kIzquierda),
            "fecha del informe");
    const TRange etiquetaFecha = rangeOf(Q, A, Q, B);
    require(
        RangeFontItalic(etiquetaFecha, true) && RangeHorizontalAlignment(etiquetaFecha, kDerecha),
        "fecha del informe");

    FxlsRow = Q + 1;
    // The white fill covers columns A to K from row 1 to one row past the date row. It overwrites
    // the pale blue set above on the statement balance, which is why that colour is applied again
    // after it.
    const TRange todo = rangeOf(1, A, FxlsRow, K);
    require(RangeFontSize(todo, 11) && RangeFontName(todo, QStringLiteral("Calibri")) &&
                RangeCellColor(todo, kBlanco),
            "informe");
    // The statement balance keeps its pale blue: the closing figure is easier to find.
    require(RangeCellColor(saldo, kAzulClaro), "saldo según extracto");
    return celdas.resultado();
}

void TTnodoConExcelWriter::SaveExcelBook() {
    // FExportado becomes true only on a successful save.
    if (SaveBook())
        FExportado = true;
    else
        SetErrorMessage(QStringLiteral("Error Guardando Fichero") + FFileName);
}

bool TExcelUtils::doExportVst(const TNodosConOrden& aVst, const QString& aEmpresa,
                              const TConciliacion& aCon, const QString& aFileName, int& columnStart,
                              int& columnEnd, int& rowStart, int& rowEnd, TDialogKit& kit,
                              QString* error, const TAgrupacionesPropuestas* agrupaciones,
                              TProgreso* progreso) {
    TTnodoConExcelWriter writer(aVst, aEmpresa, aCon, aFileName, kit);
    writer.setAgrupaciones(agrupaciones);
    writer.setProgreso(progreso);
    const bool ok = writer.Execute();
    // The data area is handed back even when the export failed; columnEnd is the buffer's column
    // count, not a column position.
    columnStart = writer.StartDataCol();
    columnEnd = writer.ColCount();
    rowStart = writer.StartDataRow();
    rowEnd = writer.EndDataRow();
    if (error) {
        *error = writer.ErrorMessage();
        // On failure, the writer's own last error is appended after the message, when there is
        // one.
        if (!ok && !writer.LastError().isEmpty())
            *error += QStringLiteral(": ") + writer.LastError();
    }
    return ok;
}

bool TExcelUtils::doExportVst(const TResultadoConciliacion& aVst, const QString& aEmpresa,
                              const TConciliacion& aCon, const QString& aFileName, int& columnStart,
                              int& columnEnd, int& rowStart, int& rowEnd, TDialogKit& kit,
                              QString* error) {
    // This overload proposes the groups itself and passes no progress listener.
    TAgrupacionesPropuestas agrupaciones;
    agrupaciones.proponer(aVst, aCon.fPeriodicidad);
    return doExportVst(nodosEnOrden(aVst), aEmpresa, aCon, aFileName, columnStart, columnEnd,
                       rowStart, rowEnd, kit, error, &agrupaciones);
}

TNodosConOrden nodosEnOrden(const TResultadoConciliacion& arbol) {
    TNodosConOrden orden;
    // Each branch adds its header and then its lines, in the tree's order of branches; LoadNodes
    // later drops what has no amount or a level below 1.
    for (const TResultadoConciliacion::TRama& rama : arbol.ramas()) {
        orden.push_back(rama.cabecera);
        orden.insert(orden.end(), rama.lineas.begin(), rama.lineas.end());
    }
    return orden;
}
