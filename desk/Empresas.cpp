/*
 * Backs the open-project and new-project dialogs, each class owning its own database connection,
 * which conectar opens and desconectar closes. TOpenProjectData lists fiscal years and matching
 * companies and deletes a company's rows before moving its folder aside. TNewProjectData checks a
 * new company, inserts its row in a transaction and then creates its folders, deleting the row
 * again if they cannot be made. Database errors are caught and shown through the dialog kit, so
 * callers get a list or a boolean rather than an exception.
 */
#include "desk/Empresas.h"

#include <QDir>
#include <QFileInfo>

#include "core/CustomDateUtils.h"
#include "core/DialogKit.h"
#include "core/DiskLayout.h"
#include "store/BBDDUtil.h"
#include "store/DbConnection.h"
#include "store/DbQuery.h"
#include "store/Projectc43Utils.h"
#include "store/SqlText.h"

namespace {

const QString kCaptionError = QStringLiteral("  Error");
// Widths of the company's columns in the database.
constexpr int kMaxCodigo = 60;
constexpr int kMaxNombre = 250;

}  // namespace

TOpenProjectData::TOpenProjectData(TDialogKit& kit)
    : kit_(kit), fadoConnectionAud(std::make_unique<TDbConnection>()) {}

TOpenProjectData::~TOpenProjectData() = default;

// The reason for a failed connection is passed back through why.
bool TOpenProjectData::conectar(QString* why) {
    return TBBDDUtil::getConnectionADOCod(*fadoConnectionAud, true, why);
}

void TOpenProjectData::desconectar() {
    fadoConnectionAud->close();
}

QStringList TOpenProjectData::loadEjercicios() {
    QStringList years{QStringLiteral("Todos")};
    try {
        TDbQuery q(
            *fadoConnectionAud,
            QStringLiteral("select distinct(ejercicio) from empresa order by ejercicio desc"));
        for (q.open(); !q.eof(); q.next())
            years << QString::number(q.asInt(0));
    } catch (const TDbError& e) {
        kit_.mostrarError(e.text(), kCaptionError);
    }
    return years;
}

// The search text is matched inside both the code and the name. The year is appended unquoted, and
// an empty year applies no year filter.
std::vector<TNodoOP> TOpenProjectData::loadEmpresas(const QString& busqueda,
                                                    const QString& ejercicio) {
    std::vector<TNodoOP> out;
    QString sql = QStringLiteral(
                      "select codEmpresa, nombre, ejercicio from empresa  where ( "
                      "codEmpresa CONTAINING ") +
                  quotedStr(busqueda) + QStringLiteral("  or nombre CONTAINING ") +
                  quotedStr(busqueda) + QStringLiteral(") ");
    if (!ejercicio.isEmpty())
        sql += QStringLiteral(" and ejercicio = ") + ejercicio;
    try {
        TDbQuery q(*fadoConnectionAud, sql);
        // On a database error, the rows read before it are still returned.
        for (q.open(); !q.eof(); q.next())
            out.push_back({q.asText(0), q.asText(1), q.asInt(2)});
    } catch (const TDbError& e) {
        kit_.mostrarError(e.text(), kCaptionError);
    }
    return out;
}

bool TOpenProjectData::eliminarEmpresa(const QString& codigo, const QString& nombre) {
    // The company open in the main window cannot be deleted; an empty empresaAbierta_ means none
    // is open.
    if (!empresaAbierta_.isEmpty() && codigo == empresaAbierta_) {
        kit_.mostrarError(QStringLiteral("No se puede eliminar el proyecto \"") + nombre +
                              QStringLiteral("\": está abierto en la ventana principal. Abra "
                                             "otro proyecto y elimínelo después."),
                          kCaptionError);
        return false;
    }
    if (!kit_.mostrarConfirmacionSiNo(
            QStringLiteral("¿Desea eliminar el proyecto \"") + nombre + QStringLiteral("\" ?"),
            QStringLiteral("  Confirmar")))
        return false;
    // The rows go first, all or none; the folder is moved aside only once they are gone, so a
    // refusal (a locked row) leaves everything as it was and the user can try again.
    if (!TBBDDUtil::deleteEmpresa({*fadoConnectionAud, kit_}, codigo)) {
        kit_.mostrarError(QStringLiteral("No se ha podido eliminar el proyecto: ") + nombre +
                              QStringLiteral(" de la base de datos"),
                          kCaptionError);
        return false;
    }
    // The folder is renamed to a deleted-company folder stamped with the current date and time. A
    // failed rename is reported, but the result is still true because the rows are already gone.
    const QString carpeta = TDiskLayout::companyFolder(codigo);
    if (QFileInfo(carpeta).isDir()) {
        const QString destino = TDiskLayout::deletedCompanyFolder(
            codigo, TCustomDateUtils::dateTimeToStringNoSep(nowDateTime()));
        if (!QDir().rename(carpeta, destino))
            kit_.mostrarError(
                QStringLiteral("El proyecto %1 se ha eliminado de la base de datos, pero su "
                               "carpeta %2 no se ha podido apartar a %3")
                    .arg(nombre, carpeta, destino),
                kCaptionError);
    }
    return true;
}

TNewProjectData::TNewProjectData(TDialogKit& kit)
    : kit_(kit), fadoConnection(std::make_unique<TDbConnection>()) {}

TNewProjectData::~TNewProjectData() = default;

// Unlike the open dialog's conectar, no reason for a failure is passed back.
bool TNewProjectData::conectar() {
    return TBBDDUtil::getConnectionADOCod(*fadoConnection, true);
}

void TNewProjectData::desconectar() {
    fadoConnection->close();
}

bool TNewProjectData::guardar(const QString& codigo, const QString& nombre,
                              const QString& ejercicio) {
    auto error = [this](const QString& text) {
        kit_.mostrarError(text, kCaptionError);
        return false;
    };
    // Empty code and empty name are refused before any other check.
    if (codigo.isEmpty())
        return error(QStringLiteral("Debe introducir un código válido"));
    if (nombre.isEmpty())
        return error(QStringLiteral("Debe introducir un nombre válido"));
    // The year goes into the insert unquoted: anything but a whole number would make the
    // insert fail after the folder exists, and that folder would block the code for good.
    bool yearOk = false;
    const int year = ejercicio.toInt(&yearOk);
    if (!yearOk)
        return error(QStringLiteral("Debe introducir un ejercicio válido"));

    // Everything that could make the insert fail is checked before anything is stored or made.
    if (codigo.toUcs4().size() > kMaxCodigo)
        return error(
            QStringLiteral("El código no puede tener más de %1 caracteres").arg(kMaxCodigo));
    if (nombre.toUcs4().size() > kMaxNombre)
        return error(
            QStringLiteral("El nombre no puede tener más de %1 caracteres").arg(kMaxNombre));
    // A code that cannot name a folder is refused now, with the same message as a folder that
    // fails later.
    if (!TProjectc43Utils::isValidFolderName(codigo))
        return error(QStringLiteral("Error creando los directorios"));

    // A failed lookup counts as an existing company, so nothing is inserted when it is unknown
    // whether the code is free.
    bool existe = true;
    try {
        TDbQuery q(*fadoConnection,
                   QStringLiteral("select codEmpresa, nombre, ejercicio from empresa  where "
                                  "codEmpresa = ") +
                       quotedStr(codigo));
        q.open();
        existe = !q.eof();
    } catch (const TDbError& e) {
        kit_.mostrarError(e.text(), kCaptionError);
        existe = true;
    }
    if (existe)
        return error(QStringLiteral("Ya existe una empresa con este nombre"));
    const QString carpeta = QDir::toNativeSeparators(TDiskLayout::companyFolder(codigo));
    // A leftover folder with this code also refuses the code, so a new project never takes over
    // existing files.
    if (QFileInfo::exists(carpeta))
        return error(QStringLiteral("Error creando los directorios\nYa existe un proyecto de "
                                    "nombre: ") +
                     carpeta);

    // The row is stored and committed first; the folder is made only then, and a folder that
    // cannot be made takes the row away again, so nothing half-made blocks a retry.
    try {
        fadoConnection->beginTrans();
        {
            TDbQuery q(
                *fadoConnection,
                QStringLiteral("INSERT INTO empresa (codEmpresa, nombre, ejercicio)  values ( ") +
                    quotedStr(codigo) + QStringLiteral(",") + quotedStr(nombre) +
                    QStringLiteral(",") + QString::number(year) + QStringLiteral(") "));
            q.execute();
        }
        fadoConnection->commitTrans();
    } catch (const TDbError& e) {
        // Rollback is tried only while a transaction is open, and its own error is ignored so that
        // the insert's error is the one shown. The user sees the detailed error and then the
        // general one.
        if (fadoConnection->inTransaction()) {
            try {
                fadoConnection->rollbackTrans();
            } catch (const TDbError&) {
            }
        }
        kit_.mostrarError(QStringLiteral("[Error] guardando empresa en BD ") + e.text(),
                          kCaptionError);
        return error(QStringLiteral("Error al guardar en la BD"));
    }

    QString errorStr;
    // If the folders cannot be made, the committed row is deleted outside any transaction. If that
    // delete fails, the message tells the user that the row is still stored.
    if (!TProjectc43Utils::createNew(TDiskLayout::projectsFolder(), codigo, errorStr)) {
        try {
            fadoConnection->executeImmediate(
                QStringLiteral("DELETE FROM empresa WHERE codEmpresa=") + quotedStr(codigo));
        } catch (const TDbError& e) {
            errorStr +=
                QStringLiteral("\nLa empresa quedó guardada en la base de datos: ") + e.text();
        }
        return error(QStringLiteral("Error creando los directorios\n") + errorStr);
    }
    return true;
}
