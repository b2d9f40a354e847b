#pragma once

#include <QAbstractTableModel>
#include <QDialog>

#include "import/ColumnMapper.h"
#include "import/PropuestaColumnas.h"

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTreeView;
class TDialogKit;
class TGradientPanel;

// The first lines of an input, one grid column per file column titled "1", "2", ...
class TPreviewModel : public QAbstractTableModel {
    Q_OBJECT
  public:
    explicit TPreviewModel(QObject* parent = nullptr) : QAbstractTableModel(parent) {}
    void setPreview(TPreviewFichero preview);
    void clear();
    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;

  private:
    TPreviewFichero preview_;
};

// The column mapping window: the user tells where date, description, amounts and the other
// fields sit in a delimited or spreadsheet input, whether it has a header line, and which
// journal entries to leave out.
class TfrmInsercionFileInfo : public QDialog {
    Q_OBJECT
  public:
    // `propuesta`, when given, fills the selectors and says where it came from; only
    // "Guardar y salir" applies it.
    TfrmInsercionFileInfo(TDialogKit& kit, const QString& aHeader, TFileDataInfo& fileInfo,
                          bool isExtracto, QWidget* parent = nullptr,
                          const TPropuestaColumnas* propuesta = nullptr);

    // Shows the window modally on `fileInfo`: "Guardar y salir" writes the choices into it and
    // gives true, "Salir" (or Escape) leaves it as it came and gives false.
    static bool showV2(TDialogKit& kit, const QString& aHeader, TFileDataInfo& fileInfo,
                       bool isExtracto, QWidget* parent = nullptr,
                       const TPropuestaColumnas* propuesta = nullptr);

    // The two steps.
    void showPasoColumnas();
    void showPasoEspeciales();
    bool enPasoEspeciales() const { return especiales_; }
    // What the controls hold now.
    TColumnChoices choices() const;

    void bSaveClick();
    void bCloseClick();

    TGradientPanel* Header = nullptr;
    QLabel* lPropuesta = nullptr;  // where the proposed columns came from; hidden without one
    QTreeView* vst = nullptr;
    TPreviewModel* preview = nullptr;
    QLabel* lAsiento = nullptr;
    QComboBox* cbAsiento = nullptr;
    QComboBox* cbFecha = nullptr;
    QComboBox* cbSubcuenta = nullptr;
    QComboBox* cbConcepto = nullptr;
    QComboBox* cbNombreSubcuenta = nullptr;
    QLabel* lDebe = nullptr;
    QComboBox* cbDebe = nullptr;
    QLabel* lHaber = nullptr;
    QComboBox* cbHaber = nullptr;
    QComboBox* cbDocumento = nullptr;
    QLineEdit* edThousandSeparator = nullptr;
    QLineEdit* edDecimalSeparator = nullptr;
    QLineEdit* edFechaDateSeparator = nullptr;
    QComboBox* cbFormatoFecha = nullptr;
    QCheckBox* cbHeader = nullptr;
    QGroupBox* gColumnas = nullptr;
    QGroupBox* gEspeciales = nullptr;
    QLineEdit* eApertura = nullptr;
    QLineEdit* eRegularizacion = nullptr;
    QLineEdit* eCierre = nullptr;
    QPushButton* bClose = nullptr;
    QPushButton* bSave = nullptr;
    QPushButton* bSiguiente = nullptr;
    QPushButton* bAnterior = nullptr;

  private:
    QComboBox* makeSelector();
    void updateSiguiente();
    void fillPreview();
    void applyPropuesta(const TPropuestaColumnas& propuesta);

    TDialogKit& kit_;
    TFileDataInfo& fileInfo_;
    bool especiales_ = false;
};

// The loaders' column mapping through the real window.
class TInsercionFileInfoMapper : public TColumnMapper {
  public:
    explicit TInsercionFileInfoMapper(TDialogKit& kit, QWidget* parent = nullptr)
        : kit_(kit), parent_(parent) {}
    void setParent(QWidget* parent) { parent_ = parent; }
    void showV2(const QString& aHeader, TFileDataInfo& fileInfo, bool isExtracto) override;
    void showV2Propuesta(const QString& aHeader, TFileDataInfo& fileInfo, bool isExtracto,
                         const TPropuestaColumnas* propuesta) override;
    bool guardado() const override { return guardado_; }

  private:
    TDialogKit& kit_;
    QWidget* parent_;
    bool guardado_ = false;
};

// Passes the loaders' questions on to a mapper that can be replaced while they hold this one.
class TColumnMapperRelay : public TColumnMapper {
  public:
    explicit TColumnMapperRelay(TColumnMapper* target) : target_(target) {}
    void setTarget(TColumnMapper* target) { target_ = target; }
    void showV2(const QString& aHeader, TFileDataInfo& fileInfo, bool isExtracto) override {
        if (target_)
            target_->showV2(aHeader, fileInfo, isExtracto);
    }
    void showV2Propuesta(const QString& aHeader, TFileDataInfo& fileInfo, bool isExtracto,
                         const TPropuestaColumnas* propuesta) override {
        if (target_)
            target_->showV2Propuesta(aHeader, fileInfo, isExtracto, propuesta);
    }
    bool guardado() const override { return target_ && target_->guardado(); }

  private:
    TColumnMapper* target_;
};
