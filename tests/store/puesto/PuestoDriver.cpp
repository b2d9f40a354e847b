// One seat of the several-seats tests: a separate process that works on the shared database of
// a Firebird server through the store, as the program does.
//
//   store_puesto SERVIDOR BD CLAVE guardar PROGRAMA COD N BANCO CUENTA
//       N reconciliations of company COD, each as the run stores one: first save (header and
//       id), its folder under PROGRAMA/projects made as the run makes it (one already there
//       is an error: it would be shared) with a file naming this seat, three differences, and
//       the second save with the file rows. Prints each id on its own line.
//   store_puesto SERVIDOR BD CLAVE bloquear ID SEGUNDOS
//       Holds the row of reconciliation ID in an open transaction for SEGUNDOS; prints
//       "bloqueado" once it holds it.
//   store_puesto SERVIDOR BD CLAVE nota ID TEXTO N
//       Saves the note of reconciliation ID N times ("TEXTO 0" ... "TEXTO N-1").
//   store_puesto SERVIDOR BD CLAVE borrar-empresa COD
//       Deletes company COD as the company window does.
//
// Exit status 0 when everything was stored; 1 at the first failure, its messages on stderr.
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QThread>
#include <cstdio>

#include "core/ConsoleDialogKit.h"
#include "core/DateValue.h"
#include "core/DiskLayout.h"
#include "store/BBDDUtil.h"
#include "store/DbQuery.h"

namespace {

int fail(const QString& text) {
    std::fprintf(stderr, "%s\n", text.toUtf8().constData());
    return 1;
}

TConciliacion makeConciliacion(const QString& banco, const QString& cuenta) {
    TConciliacion c;
    c.fNombre = QStringLiteral("Puesto %1").arg(QCoreApplication::applicationPid());
    c.fEntidadBancaria = banco;
    c.fNumeroCuentaE = cuenta;
    c.fcodigoCuentaC = QStringLiteral("5720001");
    c.fnombreCuentaC = QStringLiteral("Bancos c/c");
    (void)tryEncodeDate(2024, 1, 1, c.fFechaInicioD);
    (void)tryEncodeDate(2024, 3, 31, c.fFechaFinD);
    c.fPeriodicidad = 1;
    c.fRealizadoBy = QStringLiteral("puesto");
    c.fFechaInformeD = c.fFechaFinD;
    return c;
}

int guardar(const TBBDDContext& db, const QStringList& a) {
    if (a.size() != 5)
        return fail(QStringLiteral("guardar PROGRAMA COD N BANCO CUENTA"));
    TDiskLayout::setProgramFolder(a[0]);
    const QString cod = a[1];
    const int n = a[2].toInt();
    for (int k = 0; k < n; ++k) {
        TConciliacion con = makeConciliacion(a[3], a[4]);
        if (!TBBDDUtil::insertConciliacion(db, cod, con, true))
            return fail(QStringLiteral("no se ha guardado la cabecera"));
        const QString carpeta = TDiskLayout::reconciliationFolder(cod, con.fId);
        if (QFileInfo(carpeta).exists())
            return fail(QStringLiteral("la carpeta %1 ya existía").arg(carpeta));
        if (!QDir().mkpath(carpeta))
            return fail(QStringLiteral("no se ha podido crear %1").arg(carpeta));
        QFile marca(QDir(carpeta).filePath(QStringLiteral("extracto.csv")));
        if (!marca.open(QIODevice::WriteOnly | QIODevice::NewOnly))
            return fail(QStringLiteral("%1 ya existía").arg(marca.fileName()));
        marca.write(QByteArray::number(QCoreApplication::applicationPid()) + ' ' +
                    QByteArray::number(con.fId));
        marca.close();
        std::vector<TNodoCon> nodos(3);
        std::vector<const TNodoCon*> orden;
        for (int i = 0; i < 3; ++i) {
            nodos[i].fFechaD = con.fFechaInicioD + i;
            nodos[i].fConcepto = QStringLiteral("Movimiento %1").arg(i);
            nodos[i].fCobros = Money::fromRaw(10000 * (i + 1));
            orden.push_back(&nodos[i]);
        }
        if (!TBBDDUtil::insertDiferencias(db, con.fId, orden))
            return fail(QStringLiteral("no se han guardado las diferencias de %1").arg(con.fId));
        con.fFicheroExtracto = QStringLiteral("extracto.csv");
        con.fFicheroContabilidad = QStringLiteral("mayor.csv");
        con.fFicheroInforme = QStringLiteral("informe.xlsx");
        if (!TBBDDUtil::insertConciliacion(db, cod, con, false))
            return fail(QStringLiteral("no se han guardado los ficheros de %1").arg(con.fId));
        std::printf("%d\n", con.fId);
        std::fflush(stdout);
    }
    return 0;
}

int bloquear(TDbConnection& con, const QStringList& a) {
    if (a.size() != 2)
        return fail(QStringLiteral("bloquear ID SEGUNDOS"));
    con.beginTrans();
    TDbQuery q(con, QStringLiteral("UPDATE conciliacion SET nota='bloqueada' WHERE id=") + a[0]);
    if (q.execute() != 1)
        return fail(QStringLiteral("no existe la conciliación %1").arg(a[0]));
    std::printf("bloqueado\n");
    std::fflush(stdout);
    QThread::sleep(a[1].toInt());
    con.rollbackTrans();
    return 0;
}

int nota(const TBBDDContext& db, const QStringList& a) {
    if (a.size() != 3)
        return fail(QStringLiteral("nota ID TEXTO N"));
    TConciliacion con;
    con.fId = a[0].toInt();
    for (int k = 0; k < a[2].toInt(); ++k) {
        con.fNotas = a[1] + QLatin1Char(' ') + QString::number(k);
        con.fNotasRealizadoPor = a[1];
        if (!TBBDDUtil::updateConciliacionNotas(db, con))
            return fail(QStringLiteral("no se ha guardado la nota %1").arg(con.fNotas));
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QStringList a = app.arguments().mid(1);
    if (a.size() < 4)
        return fail(QStringLiteral("uso: store_puesto SERVIDOR BD CLAVE ORDEN ..."));
    const TDbTarget target{a[0], a[1], QStringLiteral("SYSDBA"), a[2]};
    const QString orden = a[3];
    a = a.mid(4);
    TConsoleDialogKit kit;
    try {
        TDbConnection con;
        con.open(target);
        const TBBDDContext db{con, kit};
        if (orden == QStringLiteral("guardar"))
            return guardar(db, a);
        if (orden == QStringLiteral("bloquear"))
            return bloquear(con, a);
        if (orden == QStringLiteral("nota"))
            return nota(db, a);
        if (orden == QStringLiteral("borrar-empresa") && a.size() == 1)
            return TBBDDUtil::deleteEmpresa(db, a[0]) ? 0 : 1;
        return fail(QStringLiteral("orden desconocida: ") + orden);
    } catch (const TDbError& e) {
        return fail(e.text());
    }
}
