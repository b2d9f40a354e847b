#pragma once

#include <QString>
#include <QStringList>
#include <memory>
#include <vector>

class TDbConnection;
class TDialogKit;

// One company line of the selection list.
class TNodoOP {
  public:
    QString fId;
    QString fName;
    int fEjercicio = 0;
};

// What the company selection window does, without widgets: its own connection, the year list,
// the company list filtered by year and search text, and the deletion of a company.
class TOpenProjectData {
  public:
    explicit TOpenProjectData(TDialogKit& kit);
    ~TOpenProjectData();

    // Opens the window's connection; false when it cannot be opened.
    bool conectar(QString* why = nullptr);
    void desconectar();
    TDbConnection& connection() { return *fadoConnectionAud; }

    // "Todos", then the stored years newest first. A failure shows its text and keeps what was
    // read before it.
    QStringList loadEjercicios();
    // The companies whose code or name contains `busqueda` (ignoring case), of `ejercicio`
    // when it is not empty, in the order the database returns them. A failure shows its text
    // and keeps the lines read before it.
    std::vector<TNodoOP> loadEmpresas(const QString& busqueda, const QString& ejercicio);
    // Asks, deletes the company's rows in one transaction and, once they are gone, moves the
    // company folder aside. A refusal of the database shows its reason and leaves rows and
    // folder as they were. The company open in the main window is refused with a message.
    // True when the company is gone (the lists must be refilled).
    bool eliminarEmpresa(const QString& codigo, const QString& nombre);
    // The company the main window has open (empty: none).
    void setEmpresaAbierta(const QString& codigo) { empresaAbierta_ = codigo; }

  private:
    TDialogKit& kit_;
    QString empresaAbierta_;
    std::unique_ptr<TDbConnection> fadoConnectionAud;
};

// What the company creation window does, without widgets.
class TNewProjectData {
  public:
    explicit TNewProjectData(TDialogKit& kit);
    ~TNewProjectData();

    bool conectar();
    void desconectar();
    TDbConnection& connection() { return *fadoConnection; }

    // "&Guardar y salir": checks the fields (also against the columns' widths), stores the
    // company, and once that is committed creates the company folder with its project file
    // (a folder that cannot be made takes the row away again). True when stored; every
    // refusal has shown its message and left nothing behind.
    bool guardar(const QString& codigo, const QString& nombre, const QString& ejercicio);

  private:
    TDialogKit& kit_;
    std::unique_ptr<TDbConnection> fadoConnection;
};
