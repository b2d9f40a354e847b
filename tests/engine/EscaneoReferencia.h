/*
 * Produces the result the engine is expected to match, computed by the direct quadratic search.
 * Each in-range statement movement, in key order, takes the first free, in-range ledger entry
 * whose net cancels it within a cent and that shares its period. After that pass, the unmatched
 * in-range statement rows and then the unmatched in-range ledger rows become lines under period
 * headings, each heading created on first use. periodicidad decides pairing and agrupacion decides
 * headings, independently of each other. The returned TResultado holds the marks by movement key,
 * the headings with raw totals, the line creation order and the question flag.
 */
#pragma once

// The pairing written as the plain nested scan: every statement movement walks the ascending
// ledger keys from the first one. Slow on purpose; the engine must give exactly its results.
// Shared by the engine tests and the engine benchmark.

#include <QString>
#include <cmath>
#include <cstdint>
#include <map>
#include <vector>

#include "core/CustomDateUtils.h"
#include "core/Records.h"
#include "import/Movimientos.h"

namespace referencia {

// All amounts are raw integers in ten-thousandths of a unit.
struct TLinea {
    QString fId, fConcepto, fFecha, fIdAsiento;
    TDate fFechaD = 0;
    std::int64_t fCobros = 0, fPagos = 0, fDebe = 0, fHaber = 0;
};

struct TCabecera {
    QString fId, fConcepto, fFecha;
    std::int64_t fCobros = 0, fPagos = 0, fDebe = 0, fHaber = 0;
    std::vector<TLinea> lineas;
};

// Both mark maps hold an entry for every movement key, with an empty string when the movement is
// unpaired.
struct TResultado {
    std::map<std::int64_t, QString> marcasExtracto;
    std::map<std::int64_t, QString> marcasMayor;
    std::vector<TCabecera> cabeceras;
    std::vector<QString> numeradas;  // fId of the lines in the order they were made
    bool pregunta = false;           // the high-difference question would be asked
};

// 1 monthly, 2 quarterly, 3 yearly grouping of the headings.
inline TResultado escanear(const TMovimientos& extracto, const TMovimientos& mayor, TDate inicio,
                           TDate fin, int periodicidad, int agrupacion) {
    TResultado r;
    const int desde = TCustomDateUtils::dateTimeToStringNoSepInt(inicio, false);
    const int hasta = TCustomDateUtils::dateTimeToStringNoSepInt(fin, false);
    // The movement date is packed as year*10000 + month*100 + day and compared with both bounds
    // inclusively. A date that tryEncodeDate rejects, such as 31/02, is out of range.
    auto enRango = [&](const TNodo& n) {
        TDate d = 0;
        if (!tryEncodeDate(n.fYear, n.fMonth, n.fDay, d))
            return false;
        const int f = n.fYear * 10000 + n.fMonth * 100 + n.fDay;
        return desde <= f && f <= hasta;
    };
    // Returns the shared month, quarter or year. It returns -1 when the periods differ or the
    // periodicity is not 1, 2 or 3.
    auto periodoComun = [&](const TNodo& s, const TNodo& l) {
        if (periodicidad == 1 && s.fMonth == l.fMonth && s.fYear == l.fYear)
            return s.fMonth;
        if (periodicidad == 2 && s.fTrimestre == l.fTrimestre && s.fYear == l.fYear)
            return s.fTrimestre;
        if (periodicidad == 3 && s.fYear == l.fYear)
            return s.fYear;
        return -1;
    };
    static const char* meses[] = {"Enero ",      "Febrero ", "Marzo ",     "Abril ",
                                  "Mayo ",       "Junio ",   "Julio ",     "Agosto ",
                                  "Septiembre ", "Octubre ", "Noviembre ", "Diciembre "};
    static const char* trimestres[] = {"1er Trimestre ", "2do Trimestre ", "3er Trimestre ",
                                       "4to Trimestre "};
    std::map<QString, std::size_t> indice;
    // The key is year*372 + month, year*372 + quarter, or the bare year. indice maps each key to
    // its position in r.cabeceras, so headings keep creation order. The returned reference must be
    // used before the next call, because a later push_back may move the vector.
    auto cabecera = [&](const TNodo& n) -> TCabecera& {
        QString clave, titulo, etiqueta;
        if (agrupacion == 1) {
            clave = QString::number(n.fYear * 372 + n.fMonth);
            titulo = QStringLiteral("Diferencias mensuales");
            etiqueta = QString::fromUtf8(meses[n.fMonth - 1]) + QString::number(n.fYear);
        } else if (agrupacion == 2) {
            clave = QString::number(n.fYear * 372 + n.fTrimestre);
            titulo = QStringLiteral("Diferencias trimestrales");
            etiqueta = QString::fromUtf8(trimestres[n.fTrimestre - 1]) + QString::number(n.fYear);
        } else {
            clave = QString::number(n.fYear);
            titulo = QStringLiteral("Diferencias anuales");
            etiqueta = QString::number(n.fYear);
        }
        auto it = indice.find(clave);
        if (it == indice.end()) {
            it = indice.emplace(clave, r.cabeceras.size()).first;
            TCabecera c;
            c.fId = clave;
            c.fConcepto = titulo;
            c.fFecha = etiqueta;
            r.cabeceras.push_back(c);
        }
        return r.cabeceras[it->second];
    };
    // Adds importe*10000 to the raw total and rounds the sum. Rounding therefore happens at each
    // addition, not once at the end.
    auto sumar = [](std::int64_t& total, double importe) {
        total = std::llround(importe * 10000 + static_cast<double>(total));
    };
    auto fechaD = [](const TNodo& n) {
        TDate d = 0;
        return tryEncodeDate(n.fYear, n.fMonth, n.fDay, d) ? d : 0;
    };

    std::vector<std::int64_t> clavesE, clavesM;
    for (const auto& kv : extracto.indice())
        clavesE.push_back(kv.first);
    for (const auto& kv : mayor.indice())
        clavesM.push_back(kv.first);
    // What does not change during the scan is worked out once per entry, as any plain
    // implementation would; the walk itself stays the nested one.
    std::vector<const TNodo*> nodosM;
    // These hold, for each ledger entry, whether it is in range, its net debit minus credit in
    // long double, and its pairing mark, which stays empty while the entry is free.
    std::vector<char> enRangoM;
    std::vector<long double> netoM;
    std::vector<QString> marcasM(clavesM.size());
    for (auto km : clavesM) {
        const TNodo* l = mayor.find(km);
        nodosM.push_back(l);
        enRangoM.push_back(enRango(*l) ? 1 : 0);
        netoM.push_back(static_cast<long double>(l->fDebe) - l->fHaber);
    }

    std::size_t sinParejaE = 0;
    for (auto ke : clavesE) {
        const TNodo& s = *extracto.find(ke);
        // Every statement key gets an entry. Out-of-range entries keep the empty mark and are
        // neither counted nor listed.
        r.marcasExtracto[ke] = QString();
        if (!enRango(s))
            continue;
        const long double sv = static_cast<long double>(s.fDebe) - s.fHaber;
        bool casado = false;
        for (std::size_t j = 0; j < nodosM.size(); ++j) {
            if (!marcasM[j].isEmpty() || !enRangoM[j])
                continue;
            // A receipt of 100 gives sv = -100 and a ledger debit of 100 gives +100, so the sum is
            // 0. The bound sits 1e-9 below one cent, so a gap of a cent that binary noise shrinks
            // slightly, as with 0.29 against 0.28, still fails. A gap of 0.009 passes.
            if (std::fabs(sv + netoM[j]) < 0.01L - 1e-9L && periodoComun(s, *nodosM[j]) >= 0) {
                const QString marca = s.fId + QStringLiteral("_") + nodosM[j]->fId;
                r.marcasExtracto[ke] = marca;
                marcasM[j] = marca;
                casado = true;
                break;
            }
        }
        if (casado)
            continue;
        ++sinParejaE;
        TCabecera& c = cabecera(s);
        TLinea linea;
        linea.fId = c.fId + QStringLiteral("_") + s.fId + QStringLiteral("_e");
        linea.fConcepto = s.fConcepto;
        linea.fFecha = s.fFechaStr;
        linea.fFechaD = fechaD(s);
        linea.fCobros = std::llround(s.fHaber * 10000);
        linea.fPagos = std::llround(s.fDebe * 10000);
        c.lineas.push_back(linea);
        r.numeradas.push_back(linea.fId);
        sumar(c.fCobros, linea.fCobros / 10000.0);
        sumar(c.fPagos, linea.fPagos / 10000.0);
    }
    std::size_t sinParejaM = 0;
    // Ledger entries are counted as unmatched before the range check, so out-of-range ones raise
    // the ledger ratio but get no line. A mark made only of spaces counts as unmatched.
    for (std::size_t j = 0; j < clavesM.size(); ++j) {
        const TNodo& l = *nodosM[j];
        r.marcasMayor[clavesM[j]] = marcasM[j];
        if (!marcasM[j].trimmed().isEmpty())
            continue;
        ++sinParejaM;
        if (!enRangoM[j])
            continue;
        TCabecera& c = cabecera(l);
        TLinea linea;
        linea.fId = c.fId + QStringLiteral("_") + l.fId + QStringLiteral("_s");
        linea.fConcepto = l.fConcepto;
        linea.fFecha = l.fFechaStr;
        linea.fFechaD = fechaD(l);
        linea.fDebe = std::llround(l.fDebe * 10000);
        linea.fHaber = std::llround(l.fHaber * 10000);
        linea.fIdAsiento = l.fIdAsiento;
        c.lineas.push_back(linea);
        r.numeradas.push_back(linea.fId);
        sumar(c.fDebe, linea.fDebe / 10000.0);
        sumar(c.fHaber, linea.fHaber / 10000.0);
    }
    // The ratios are percentages over all rows on each side, so 9 unmatched of 10 is 90 and
    // triggers the question. When either side is empty, pregunta stays false.
    if (!clavesE.empty() && !clavesM.empty()) {
        const double re = sinParejaE * 100.0 / clavesE.size();
        const double rm = sinParejaM * 100.0 / clavesM.size();
        r.pregunta = re >= 90 && rm >= 90;
    }
    return r;
}

}  // namespace referencia
