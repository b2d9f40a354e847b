#pragma once

#include <QString>
#include <map>
#include <memory>
#include <vector>

#include "core/Progreso.h"
#include "core/Records.h"
#include "core/Resultado.h"
#include "sheet/CellValue.h"
#include "sheet/ExcelOle.h"

class TAgrupacionesPropuestas;
class TCeldasInforme;
class TDialogKit;
class TProgreso;
class TResultadoConciliacion;

// The lines of a result tree in tree order (each heading followed by its lines), as the
// writer walks them. Not owned.
using TNodosConOrden = std::vector<const TNodoCon*>;

// Every node of a result tree in tree order: each heading, then its lines.
TNodosConOrden nodosEnOrden(const TResultadoConciliacion& arbol);

// Writes the reconciliation report: title block, the four difference tables with their
// totals, and the closing block with the statement balance, author and date. One writer per
// export. Errors, among them a cell that cannot be written (named with the workbook), are
// recorded (ErrorMessage) and stop the later steps, so nothing is saved; a repeated line key or
// a failing range operation throws after the workbook has been let go.
class TTnodoConExcelWriter : public TExcelOle {
  public:
    TTnodoConExcelWriter(const TNodosConOrden& aVst, const QString& aEmpresa,
                         const TConciliacion& aCon, const QString& aFileName, TDialogKit& kit);
    ~TTnodoConExcelWriter() override;

    // Proposed groups written on a second sheet when there is at least one; not owned.
    void setAgrupaciones(const TAgrupacionesPropuestas* agrupaciones) {
        fAgrupaciones = agrupaciones;
    }
    // Told "Escribiendo informe: 12.000 de 19.600 líneas" as the lines go in; not owned.
    void setProgreso(TProgreso* progreso) { fProgreso = progreso; }

    // The export run: true when the workbook was written and saved.
    [[nodiscard]] bool Execute();

    QString ErrorMessage() const { return FErrorMessage; }
    void SetErrorMessage(const QString& Value);
    bool HasError() const { return FHasError; }
    bool Exportado() const { return FExportado; }
    int xlsRow() const { return FxlsRow; }
    int xlsCol() const { return FxlsCol; }
    bool Eof() const { return FEof; }
    int RowCount() const { return FRowCount; }
    void SetRowCount(int value) { FRowCount = value; }
    int ColCount() const { return FColCount; }
    void SetColCount(int value) { FColCount = value; }
    int StartDataCol() const { return FStartDataCol; }
    int StartDataRow() const { return FStartDataRow; }
    int ArrPos() const { return FArrPos; }
    int RowsWritten() const { return FRowsWritten; }
    int EndDataRow() const { return FEndDataRow; }
    int EndDataCol() const { return GetEndDataCol(); }
    virtual int GetEndDataCol() const { return FStartDataCol + FColCount - 1; }

    // Every block write of the run, in order, as the sheet block it filled.
    const std::vector<TRange>& blockWrites() const { return FBlockWrites; }

  private:
    using TFila = std::vector<TCellValue>;
    // The four difference tables, in the order the report lists them.
    enum class TModo { PagosContabilidad, CobrosContabilidad, PagosBanco, CobrosBanco };
    static constexpr TModo kModos[] = {TModo::PagosContabilidad, TModo::CobrosContabilidad,
                                       TModo::PagosBanco, TModo::CobrosBanco};

    [[nodiscard]] bool CheckFileName();
    void CreateArr();
    void OpenExcelBook();
    // Every sheet of the report in the open workbook; the first failed write ends it.
    [[nodiscard]] TResultado<> WriteReport();
    [[nodiscard]] TResultado<> WriteHeader();
    [[nodiscard]] TResultado<> SetColumnWidths();
    [[nodiscard]] TResultado<> WriteTable();
    void LoadNodes();
    [[nodiscard]] TResultado<> WriteTableHeader();
    void FormatDataColumns();
    void First();
    void Next();
    [[nodiscard]] bool HasAmount(const TNodoCon& nodo) const;
    Money amountOf(const TNodoCon& nodo) const;
    [[nodiscard]] bool FillRow();
    void FlushArr();
    void ClearArr();
    [[nodiscard]] TResultado<> WriteTableTotal();
    [[nodiscard]] TResultado<> WriteFooter();
    void SaveExcelBook();

    void position(int pos);
    // Unguarded formatting: a range that cannot be formatted is a failure of the run.
    TRange rangeOf(int top, int left, int bottom, int right);
    void require(bool ok, const char* what) const;
    // Writes a text read as a date (day/month/year) as a date value; a text that is not a
    // date stays text.
    void writeFecha(TCeldasInforme& celdas, int row, int col, const QString& fecha);

    const TNodosConOrden& fVst;
    std::map<QString, const TNodoCon*> fDicNodos;
    std::vector<QString> fVstOrdenado;
    int fposVst = 0;
    const TNodoCon* fNodoCon = nullptr;
    const TConciliacion& fCon;
    QString fEmpresa;
    TModo FModo = TModo::PagosContabilidad;
    // The exact sum of the current table's amounts; its text rounds half away from zero.
    Money FTotalTabla;
    bool FHasError = false;
    QString FErrorMessage;
    bool FExportado = false;
    int FxlsRow = 1;
    int FxlsCol = 1;
    bool FEof = false;
    int FRowCount = 100;
    int FColCount = 12;
    int FStartDataCol = 1;
    int FArrPos = 1;
    int FStartDataRow = 1;
    int FEndDataRow = 0;
    int FRowsWritten = 0;
    std::vector<TFila> Arr;
    TDialogKit& fKit;
    std::vector<TRange> FBlockWrites;
    const TAgrupacionesPropuestas* fAgrupaciones = nullptr;
    TProgreso* fProgreso = nullptr;
    std::unique_ptr<TAvance> fAvance;
    std::int64_t fLineasEscritas = 0;
};

// The entry point of report generation and the command line.
class TExcelUtils {
  public:
    TExcelUtils() = delete;

    // Writes the report workbook to aFileName (forced to .xlsx). On return columnStart,
    // columnEnd, rowStart and rowEnd give the first data column (1), the column count (12),
    // the first line row of the last table and the row after the report. `error`, when given,
    // receives the recorded error and the component's reason. A repeated line key or a failing
    // range operation throws after the writer has been freed. With groups, a second sheet
    // "Agrupaciones propuestas" follows the report sheet. `progreso`, when given, hears how
    // many lines are written.
    [[nodiscard]] static bool doExportVst(const TNodosConOrden& aVst, const QString& aEmpresa,
                                          const TConciliacion& aCon, const QString& aFileName,
                                          int& columnStart, int& columnEnd, int& rowStart,
                                          int& rowEnd, TDialogKit& kit, QString* error = nullptr,
                                          const TAgrupacionesPropuestas* agrupaciones = nullptr,
                                          TProgreso* progreso = nullptr);
    // Same, walking the differences tree of the engine, with the groups proposed over it under
    // the reconciliation's periodicity.
    [[nodiscard]] static bool doExportVst(const TResultadoConciliacion& aVst,
                                          const QString& aEmpresa, const TConciliacion& aCon,
                                          const QString& aFileName, int& columnStart,
                                          int& columnEnd, int& rowStart, int& rowEnd,
                                          TDialogKit& kit, QString* error = nullptr);
};
