#pragma once

#include <QMainWindow>
#include <functional>
#include <memory>

#include "core/Records.h"
#include "desk/Escritorio.h"
#include "desk/PasoRules.h"
#include "ui/FormulariosRun.h"
#include "ui/FrmElegirCuentaN43.h"
#include "ui/FrmInsercionFileInfo.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QMenu;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class QSplitter;
class QToolButton;
class QTreeView;
class TDateField;
class TDbConnection;
class TDialogKit;
class TFileNameEdit;
class TGradientPanel;
class TActividadModel;
class TConModel;
class TConciliacionRun;
class TMovimientosSortProxy;
class TMovimientosModel;
class TProyectoHeader;
class TProyectoModel;
class TToolBarPager;
class TToolGroup;

// The application's main window: the company's tree of stored reconciliations and the steps
// of a new one (load the statement, load the ledger, look at the activity, generate the
// report). Its state lives in TMainState; the window shows it and runs the handlers.
class TfrmMain2 : public QMainWindow {
    Q_OBJECT
  public:
    // Creates the window without showing it (FormCreate).
    explicit TfrmMain2(TDialogKit& kit, QWidget* parent = nullptr);
    ~TfrmMain2() override;

    // Shows the window as the user left it at the last close (maximised the first time).
    void mostrarVentana();
    // Loads the company whose code is in the project record.
    void doUpdateProject();
    // Shows step `paso`; `viendo` shows a stored input in step 1 or 2.
    void setPaso(TPaso paso, bool viendo);
    TPaso pasoActual() const { return paso_; }
    // The same by the step's number (0 to 3), as tests and scripts count the steps.
    void setPaso(int paso, bool viendo) { setPaso(pasoDeNumero(paso), viendo); }
    int paso() const { return static_cast<int>(paso_); }
    void loadArbolConciliaciones();

    // Handlers, bound to the controls; public so tests drive them as the user would.
    void bSalirClick();
    void atPagesTabChanged(int index);
    void bAnteriorEClick();
    void bSiguienteEClick();
    void bCancelarEClick();
    void bNuevaConciliacionClick();
    void bAbrirClick();
    void bEliminarConciliacionClick();
    void bNuevaConciliacionEBClick();
    void bNuevaConciliacionCBClick();
    void cEntidadBancariaClick();
    // After the user picked a file in the statement or ledger field's dialog: load it, asking
    // for its column layout, and show the page's state.
    void edFileNameAfterDialog();
    void edFileNameMayorAfterDialog();
    void vstProyectoHeaderClick(int column);
    void vstProyectoColumnDblClick(int column);
    // The menu for a right click on `underPointer`: only on the focused node, the bank menu on
    // a bank and the account menu on an account; null otherwise.
    QMenu* vstProyectoGetPopupMenu(const QModelIndex& underPointer) const;
    // Focuses the tree node with this fId (as a click would); false when there is none.
    bool focusNodo(const QString& id);

    // The reconciliation run, the views and the notes (FrmMain2Conciliacion.cpp).
    void bGenerarInformeClick();
    // Makes the reconciliation `id` the selected one: its period filter, dates and note, and
    // its stored differences under the tree; 0 lets go of the selection.
    void seleccionarConciliacion(int id);
    void refreshDiferencias();
    void rMensualClick();
    void rTrimestralClick();
    void rAnualClick();
    [[nodiscard]] int checkCambiosConciliacion(const TConciliacion& con);
    // The same checks but the period filter's (codes 3, 5, 6, 1, 2 or 0): its dates and
    // inputs.
    [[nodiscard]] int checkCambiosEntradas(const TConciliacion& con);
    void vstConColumnClick(int column);
    void bGuardarClick();
    void bExcelClick();
    void vstExtractoHeaderClick(int column);
    void vstMayorHeaderClick(int column);
    void vstConHeaderClick(int column);
    TConciliacionRun& run() { return escritorio_->run(); }
    TConModel* conModel() const { return conModel_; }
    TMovimientosSortProxy* extractoSort() const { return extractoSort_; }
    // The report button, hidden as designed.
    QToolButton* bExcel = nullptr;

    // The workflow under the window: what it shows and the operations on it.
    TEscritorio& escritorio() { return *escritorio_; }
    TMainState& state() { return escritorio_->state(); }
    // The loaded statement and ledger with their layouts (and the loaders).
    TEstadoCarga& carga() { return escritorio_->carga(); }
    TConciliador& conciliador() { return escritorio_->conciliador(); }
    TInformeService& informe() { return escritorio_->informe(); }
    // The column mapping window the loaders ask through; tests replace it with a script.
    void setColumnMapper(TColumnMapper* mapper);
    // How stored files reach the desktop (tests replace it).
    void setShellOpen(TShellOpen open);
    // The window's database connection (fadoconnection); open unless opening failed.
    TDbConnection& connection() { return escritorio_->connection(); }
    TDialogKit& kit() { return kit_; }
    TProyectoModel* proyectoModel() const { return proyectoModel_; }
    TProyectoHeader* proyectoHeader() const { return proyectoHeader_; }
    // Call after the engine was driven directly and changed the result tree.
    void refreshDiferenciasVista();
    // What the last setPaso decided.
    const TPasoVista& pasoVista() const { return pasoVista_; }

    // Controls, named as the window's design names them.
    TGradientPanel* Header = nullptr;
    TGradientPanel* panelBottom = nullptr;
    QPushButton* bSalir = nullptr;
    TToolBarPager* atPages = nullptr;
    int pageProyecto = -1, pageCargaExtracto = -1, pageCargaMayor = -1, pageConciliacion = -1,
        pageConciliacionOld = -1;
    TToolGroup* gProyectos = nullptr;
    TToolGroup* gNuevo = nullptr;
    TToolGroup* gEliminar = nullptr;
    QToolButton* bAbrir = nullptr;
    QToolButton* bNuevaConciliacion = nullptr;
    QToolButton* bEliminarConciliacion = nullptr;
    // Statement page.
    QLabel* lFileName = nullptr;
    TFileNameEdit* edFileName = nullptr;
    QLabel* lExtractoEB = nullptr;
    QComboBox* cbExtractoEB = nullptr;
    QLineEdit* eExtractoEB = nullptr;
    QCheckBox* cEntidadBancaria = nullptr;
    QLabel* lExtractoCuenta = nullptr;
    QLineEdit* eExtractoCuenta = nullptr;
    QToolButton* bAnteriorE = nullptr;
    QToolButton* bSiguienteE = nullptr;
    QToolButton* bCancelarE = nullptr;
    // Ledger page.
    QLabel* lFileNameMayor = nullptr;
    TFileNameEdit* edFileNameMayor = nullptr;
    QLabel* lCodigoCuentaM = nullptr;
    QLineEdit* eMayorCodigoCuenta = nullptr;
    QLabel* lNombreCuentaM = nullptr;
    QLineEdit* eMayorCuentaName = nullptr;
    QToolButton* bAnteriorM = nullptr;
    QToolButton* bSiguienteM = nullptr;
    QToolButton* bCancelarM = nullptr;
    // Report page.
    QToolButton* bGenerarInforme = nullptr;
    QToolButton* bAnteriorI = nullptr;
    QToolButton* bCancelarI = nullptr;
    TDateField* eFechaInicio = nullptr;
    TDateField* eFechaFin = nullptr;
    // Period filter bar, kept at zero height.
    QWidget* pFiltroPeriodo = nullptr;
    QRadioButton* rMensual = nullptr;
    QRadioButton* rTrimestral = nullptr;
    QRadioButton* rAnual = nullptr;
    // The views' area, the selected reconciliation's differences and the notes, one above the
    // other; the user moves the borders between them.
    QSplitter* splitter = nullptr;
    QWidget* panelDiferencias = nullptr;
    // Views, all in one area.
    QWidget* centralArea = nullptr;
    QTreeView* vstActividad = nullptr;
    QTreeView* vstCon = nullptr;
    QTreeView* vstMayor = nullptr;
    QTreeView* vstExtracto = nullptr;
    QTreeView* vstProyecto = nullptr;
    // Notes panel.
    QWidget* panelNotas = nullptr;
    QPlainTextEdit* edNotas = nullptr;
    QLabel* lNotas = nullptr;
    QLabel* lRealizadoPor = nullptr;
    QLineEdit* eRealizadoPor = nullptr;
    QLabel* lFecha = nullptr;
    QLabel* lFechaRealizado = nullptr;
    QPushButton* bGuardar = nullptr;
    QPushButton* bBorrar = nullptr;
    QMenu* PopUpEB = nullptr;
    QMenu* PopUpCB = nullptr;
    // A reconciliation's menu: every action a double click on one of its columns reaches.
    QMenu* PopUpCon = nullptr;

    static constexpr int kNotasMaxLength = 1024;

  protected:
    // A reconciliation prepared from the tree's menus or the report button: a new one is
    // started ("Nuevo") with its bank, account and inputs filled in where they exist.
    virtual void doNuevaConciliacion(const TConciliacion& con);
    // A new report of a stored reconciliation with other dates or periodicity.
    virtual void doNuevoInforme(TConciliacion& con);
    void closeEvent(QCloseEvent* event) override;

  private:
    void buildHeader();
    void buildPager();
    QWidget* buildPageProyecto();
    QWidget* buildPageExtracto();
    QWidget* buildPageMayor();
    QWidget* buildPageConciliacion();
    QWidget* buildPageConciliacionOld();
    void buildViews();
    void buildNotas();
    void connectHandlers();
    // Tab goes through the window top to bottom.
    void ordenTabulacion();
    // The focus on the step's own control: always in a new step, otherwise when it was lost.
    void enfocarPaso(bool pasoNuevo);
    // The splitter's panes at the heights the user gave them.
    void ajustarSplitter();
    // The reconciliation menu for the focused node, at `pos` of the tree's viewport.
    void abrirMenuConciliacion(const QPoint& pos);
    void applyPaso(const TPasoVista& v);
    TPasoHechos hechos() const;
    void loadEmpresa();
    // The company's name in the header.
    void showEmpresa();
    void loadConciliacionesEmpresa();
    void clearExtracto();
    void clearMayor();
    void setCaptionVersion();
    void fillBancos();
    void bindInforme();
    void bindRun();
    // The views that follow a change of what they show (expanded trees, repainted header).
    void onCambio(TPartes partes);
    void onConciliacionTerminada();
    // The selected reconciliation's view under the tree in step 0.
    void applySeleccion();
    // No reconciliation selected: its note, author, period and row let go.
    void mostrarSinSeleccion();
    // After the tree was rebuilt: the selected reconciliation's row, or no selection.
    void restaurarFilaSeleccionada();
    // The selected reconciliation's differences under the period filter's headings.
    void regroupDiferencias();
    // Before a stale report is written again: its own inputs and differences into the window.
    // False when an input could not be read; the old report is then shown as it is.
    [[nodiscard]] bool regenerarSiHaceFalta(TConciliacion& con);
    void nuevaConciliacionDesde(const TConciliacion& con);
    // A reconciliation record from the page fields, the date pickers and the period filter.
    TConciliacion conciliacionDesdeCampos() const;

    TDialogKit& kit_;
    TInsercionFileInfoMapper mapper_;
    TColumnMapperRelay relay_;
    TElegirCuentaVentana elegirCuenta_;
    TFormulariosVentana formularios_;
    std::unique_ptr<TEscritorio> escritorio_;
    TShellOpen shellOpen_;
    TProyectoModel* proyectoModel_ = nullptr;
    TProyectoHeader* proyectoHeader_ = nullptr;
    TActividadModel* actividadModel_ = nullptr;
    TConModel* conModel_ = nullptr;
    TMovimientosModel* extractoModel_ = nullptr;
    TMovimientosModel* mayorModel_ = nullptr;
    TMovimientosSortProxy* extractoSort_ = nullptr;
    TMovimientosSortProxy* mayorSort_ = nullptr;
    TPasoVista pasoVista_;
    TPaso paso_ = TPaso::Informes;
    // Heights of the differences and notes panes, as the user left them.
    int alturaDiferencias_ = 0;
    int alturaNotas_ = 164;
    bool restaurandoFila_ = false;
};
