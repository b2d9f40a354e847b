#pragma once

#include <QAbstractItemModel>
#include <QDialog>
#include <functional>
#include <vector>

#include "desk/Empresas.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTreeView;
class TGradientPanel;

// The companies of the selection list, in the order the database gave them.
class TEmpresasModel : public QAbstractItemModel {
    Q_OBJECT
  public:
    enum Column { ColCodigo, ColNombre, ColAnyo, ColumnCount };
    explicit TEmpresasModel(QObject* parent = nullptr) : QAbstractItemModel(parent) {}

    void setEmpresas(std::vector<TNodoOP> empresas);
    const TNodoOP* empresa(const QModelIndex& index) const;

    QModelIndex index(int row, int column, const QModelIndex& parent = {}) const override;
    QModelIndex parent(const QModelIndex& child) const override;
    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;

  private:
    std::vector<TNodoOP> empresas_;
};

// The company selection window ("Abrir proyecto").
class TfrmOpenProject : public QDialog {
    Q_OBJECT
  public:
    TfrmOpenProject(TDialogKit& kit, TOpenProjectData& data, QWidget* parent = nullptr);

    // Shows the window on its own connection and hands back the chosen company code in
    // `aCodEmpresa` (unchanged when none was chosen).
    // `abierta`: the company the main window has open, which cannot be deleted from here.
    static void mostrar(TDialogKit& kit, QString& aCodEmpresa, QWidget* parent = nullptr,
                        const QString& abierta = QString());

    // What "Salir" does besides closing: end the whole application. Tests replace it.
    static std::function<void()>& terminarAplicacion();

    void fillEjercicios();
    void fillEmpresas();
    void bSeleccionarClick();
    void vstDblClick(const QModelIndex& index);
    void bNuevoClick();
    void bEliminarClick();
    void bSalirClick();

    QString fCodEmpresa;
    TGradientPanel* Header = nullptr;
    QLabel* lProyectos = nullptr;
    QPushButton* bSeleccionar = nullptr;
    QPushButton* bNuevo = nullptr;
    QPushButton* bEliminar = nullptr;
    QComboBox* cbEjercicio = nullptr;
    QLineEdit* edBusqueda = nullptr;
    QPushButton* bSalir = nullptr;
    QTreeView* vst = nullptr;
    TEmpresasModel* model = nullptr;

  private:
    TDialogKit& kit_;
    TOpenProjectData& data_;
};
