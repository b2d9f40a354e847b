/*
 * Builds the fixed-size new-company dialog, whose save button hands the code, name and year texts
 * to TNewProjectData::guardar and closes the dialog only when that succeeds. The static show opens
 * its own connection through TNewProjectData and runs the dialog modally. It reports through
 * isSave and aCodEmpresa whether a company was stored and which one, and it disconnects on both
 * the failure and the normal path.
 */
#include "ui/FrmNewProject.h"

#include <QDate>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "core/DialogKit.h"
#include "ui/GradientPanel.h"

TfrmNewProject::TfrmNewProject(TNewProjectData& data, QWidget* parent)
    : QDialog(parent), data_(data) {
    setWindowTitle(QStringLiteral("Nuevo proyecto"));
    setFixedSize(392, 257);

    Header = new TGradientPanel(this);
    Header->setFixedHeight(48);
    Header->setVertical(false);
    Header->setColors(QColor(40, 90, 160), QColor(166, 202, 240));
    QFont hf = font();
    hf.setPixelSize(20);
    Header->setCaptionFont(hf);
    Header->setCaption(QStringLiteral("Nuevo proyecto"));

    eCod = new QLineEdit(this);
    edNombre = new QLineEdit(this);
    // Starts at the current year. The validator limits typing to integers from 0 to 9999.
    eEjercicio = new QLineEdit(QString::number(QDate::currentDate().year()), this);
    eEjercicio->setValidator(new QIntValidator(0, 9999, eEjercicio));
    eEjercicio->setFixedWidth(47);
    bGuardar = new QPushButton(QStringLiteral("&Guardar y salir"), this);
    bSalir = new QPushButton(QStringLiteral("&Salir"), this);
    // Keeps Exit from becoming the default button on focus, so Enter still saves.
    bSalir->setAutoDefault(false);
    // Enter in any field stores the company, as "&Guardar y salir" does.
    bGuardar->setDefault(true);

    auto* grid = new QGridLayout;
    grid->setContentsMargins(20, 16, 20, 8);
    grid->addWidget(new QLabel(QStringLiteral("Código:"), this), 0, 0);
    grid->addWidget(eCod, 0, 1);
    grid->addWidget(new QLabel(QStringLiteral("Nombre: "), this), 1, 0);
    grid->addWidget(edNombre, 1, 1);
    grid->addWidget(new QLabel(QStringLiteral("Ejercicio:"), this), 2, 0);
    grid->addWidget(eEjercicio, 2, 1, Qt::AlignLeft);
    auto* buttons = new QHBoxLayout;
    buttons->setContentsMargins(12, 0, 12, 12);
    buttons->addStretch();
    buttons->addWidget(bGuardar);
    buttons->addWidget(bSalir);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(Header);
    layout->addLayout(grid);
    layout->addStretch();
    layout->addLayout(buttons);
    setTabOrder(eCod, edNombre);
    setTabOrder(edNombre, eEjercicio);
    setTabOrder(eEjercicio, bGuardar);
    setTabOrder(bGuardar, bSalir);

    connect(bGuardar, &QPushButton::clicked, this, &TfrmNewProject::bGuardarClick);
    connect(bSalir, &QPushButton::clicked, this, &QDialog::reject);
    eCod->setFocus();
}

void TfrmNewProject::bGuardarClick() {
    // guardar decides whether the input is valid. On false the dialog stays open with its fields.
    if (!data_.guardar(eCod->text(), edNombre->text(), eEjercicio->text()))
        return;
    // show reads this flag back after exec.
    fIsSave = true;
    accept();
}

void TfrmNewProject::show(TDialogKit& kit, bool& isSave, QString& aCodEmpresa, QWidget* parent) {
    TNewProjectData data(kit);
    // Reset first, so a failed connection reports that nothing was stored.
    isSave = false;
    if (!data.conectar()) {
        kit.mostrarError(QStringLiteral("No se ha podido establecer la conexión con la BD"),
                         QStringLiteral("  Error"));
        data.desconectar();
        return;
    }
    TfrmNewProject window(data, parent);
    window.exec();
    isSave = window.fIsSave;
    if (isSave)
        aCodEmpresa = window.eCod->text();
    data.desconectar();
}
