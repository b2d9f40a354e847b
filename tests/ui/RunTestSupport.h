#pragma once

#include <QFile>

#include "core/CustomDateUtils.h"
#include "desk/ConciliacionRun.h"
#include "desk/MainState.h"
#include "desk/RunInforme.h"
#include "engine/Conciliador.h"
#include "import/EstadoCarga.h"
#include "reports/InformeService.h"
#include "tests/ui/UiTestSupport.h"
#include "ui/FrmExportacionInforme.h"
#include "ui/FrmExportacionInformeRedu.h"

inline QByteArray fileBytes(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return f.readAll();
}

// A company "0001" on a real database, the window's load state, engine and run, with the
// run's collaborators as the main window gives them: the real forms and the real report step,
// which a case may make fail.
class TRunFixture : public TUiDbFixture,
                    public TFormulariosRun,
                    public TPasoInforme,
                    public TFinRun {
  public:
    TRunFixture() {
        addEmpresa(QStringLiteral("0001"), QStringLiteral("Ferrur Hermanos"), 2019);
        TAppObjects::project().fCodEmpresa = QStringLiteral("0001");
        state.fCodEmpresa = QStringLiteral("0001");
        state.fEmpresa = QStringLiteral("Ferrur Hermanos");
        bindInforme();
    }

    bool formularioNuevo(TConciliacion& con, const TStringDict& bancos) override {
        bool saved = false;
        TfrmExportacionInforme::show(kit, con, bancos, saved);
        return saved;
    }
    bool formularioNuevoInforme(TConciliacion& con) override {
        bool saved = false;
        TfrmExportacionInformeRedu::show(kit, con, saved);
        return saved;
    }
    TResultado<> generarInforme(TConciliacion& con) override {
        if (informeFalla)
            return TFallo{informeRazon};
        return informe.generarInforme(con);
    }
    void copiarAdjunto(TConciliacion& con) override { informe.copiarAdjunto(con); }
    void onTerminada(TConciliacion& con) override { terminadas << con.fId; }

    // The report step back to the real one, whose desktop opens nothing.
    void bindInforme() {
        informeFalla = false;
        informeRazon.clear();
        informe.setShellOpen([](const QString&) { return true; });
    }

    // Acts on the next options form; a form the action left open is cancelled, so that a
    // failing test never waits on it.
    template <typename Form>
    void enFormulario(std::function<void(Form*)> action) {
        onNextModal([action](QWidget* w) {
            auto* form = qobject_cast<Form*>(w);
            if (form)
                action(form);
            else
                ADD_FAILURE() << "another window opened";
            if (w->isVisible())
                qobject_cast<QDialog*>(w)->reject();
        });
    }

    QString copiar(const char* fixture, const char* name) {
        const QString target = dir.file(QString::fromUtf8(name));
        QFile::remove(target);
        QFile::copy(testDataPath(QString::fromUtf8(fixture)), target);
        return target;
    }
    // The Norma 43 statement under a name with an upper-case extension.
    QString extractoN43() { return copiar("import/extracto.n43", "Extracto Marzo.TXT"); }
    QString mayorCsv() { return copiar("import/mayor.csv", "mayor.csv"); }

    // Asiento;Fecha;Concepto;Debe;Haber;Subcuenta;Nombre with a title line.
    static TFileDataInfo layoutMayor(const QString& file) {
        TFileDataInfo l(file, 0, 5, 6, 1, 3, 4, 2, -1);
        l.fPatternColumns.fStartLine = 1;
        return l;
    }
    // Asiento;Fecha;Concepto;Debe;Haber with a title line.
    static TFileDataInfo layoutEngine(const QString& file) {
        TFileDataInfo l(file, 0, -1, -1, 1, 3, 4, 2, -1);
        l.fPatternColumns.fStartLine = 1;
        return l;
    }

    [[nodiscard]] bool cargar(const QString& extracto, const QString& mayor,
                              TFileDataInfo (*layout)(const QString&) = &layoutMayor) {
        carga.fFileNameExtracto = extracto;
        carga.fFileNameMayor = mayor;
        if (!carga.loadExtracto(extracto, carga.fExtractoColData, false))
            return false;
        carga.fMayorColData = layout(mayor);
        return carga.loadMayor(mayor, &carga.fMayorColData, false);
    }

    TCamposGenerar campos() const {
        TCamposGenerar c;
        c.rutaExtracto = carga.fFileNameExtracto;
        c.rutaMayor = carga.fFileNameMayor;
        c.codigoCuentaC = carga.fCodigoCuentaM;
        c.nombreCuentaC = carga.fNombreCuentaM;
        c.esEB = true;
        c.numeroCuentaE = QStringLiteral("ES12 0081 0001");
        return c;
    }

    // The record the full form would hand back for the loaded inputs, whole of March 2019.
    std::unique_ptr<TConciliacion> nuevaDirecta(const QString& nombre) {
        auto con = std::make_unique<TConciliacion>();
        con->fNombre = nombre;
        con->fRutaExtracto = carga.fFileNameExtracto;
        con->fRutaMayor = carga.fFileNameMayor;
        con->fEsEB = true;
        con->fEntidadBancaria = QStringLiteral("Banco Pequeño");
        con->fNumeroCuentaE = QStringLiteral("ES12 0081 0001");
        con->fcodigoCuentaC = QStringLiteral("5720001");
        con->fnombreCuentaC = QStringLiteral("Banco Pequeño");
        con->fFechaInicioD = fromQDate(QDate(2019, 3, 1));
        con->fFechaFinD = fromQDate(QDate(2019, 3, 31));
        con->fFechaInicio = QStringLiteral("01/03/2019");
        con->fFechaFin = QStringLiteral("31/03/2019");
        con->fPeriodicidad = 1;
        con->fRealizadoBy = QStringLiteral("Ana");
        con->fFechaInformeD = nowDateTime();
        run.saveColumnasConciliacion(*con);
        return con;
    }
    int generarDirecta(const QString& nombre) {
        run.doGenerarConciliacion(nuevaDirecta(nombre), false, false);
        return run.ultimaConciliacion();
    }

    TEstadoCarga carga{kit};
    TConciliador conciliador{carga.fExtracto, carga.fMayor, kit};
    TMainState state;
    TFuenteEscritorio fuente{carga, conciliador, db, state};
    TInformeService informe{kit, fuente};
    TConciliacionRun run{carga, conciliador, db, kit, state, this, *this, this};
    QList<int> terminadas;
    bool informeFalla = false;
    QString informeRazon;  // why the failing report step failed
};
