#pragma once

#include <QAbstractTableModel>
#include <QDialog>
#include <vector>

#include "import/Norma43Cuentas.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableView;

// The accounts of a Norma 43 file, one row each.
class TCuentasN43Model : public QAbstractTableModel {
    Q_OBJECT
  public:
    enum Column {
        ColEntidad,
        ColOficina,
        ColCuenta,
        ColNombre,
        ColDesde,
        ColHasta,
        ColMovimientos,
        ColumnCount
    };

    explicit TCuentasN43Model(std::vector<TCuentaN43> cuentas, QObject* parent = nullptr);
    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;

  private:
    std::vector<TCuentaN43> cuentas_;
};

// The small window in which the user chooses which account of a Norma 43 file holding several
// to load. "Cargar", Enter or a double click load the selected account; Escape or "Salir"
// load nothing.
class TfrmElegirCuentaN43 : public QDialog {
    Q_OBJECT
  public:
    TfrmElegirCuentaN43(const QString& fileName, const std::vector<TCuentaN43>& cuentas,
                        QWidget* parent = nullptr);
    // The row chosen when the window was accepted; -1 otherwise.
    int cuentaElegida() const { return result() == Accepted ? elegida_ : -1; }

    QLabel* lFichero = nullptr;
    QTableView* vstCuentas = nullptr;
    QPushButton* bCargar = nullptr;
    QPushButton* bSalir = nullptr;

  private:
    void bCargarClick();

    TCuentasN43Model* model_ = nullptr;
    int elegida_ = -1;
};

// The loaders' account question answered by the window, modal over `parent`.
class TElegirCuentaVentana : public TElegirCuentaN43 {
  public:
    explicit TElegirCuentaVentana(QWidget* parent) : parent_(parent) {}
    int elegirCuenta(const QString& fileName, const std::vector<TCuentaN43>& cuentas) override;

  private:
    QWidget* parent_;
};

// The statement page's account number and bank from the account the statement came from: its
// IBAN and, for a common Spanish bank, its name; only into fields the user left empty.
void rellenarCuentaN43(const TCuentaN43& cuenta, QLineEdit* numero, QComboBox* banco);
