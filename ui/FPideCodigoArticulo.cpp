/*
 * Asks for the code of a new article. Execute fills the read-only description and supplier
 * reference fields, runs the dialog modally through the dialog service, and on Aceptar stores the
 * typed code in the article. Aceptar is enabled only while the trimmed code is non-empty. done
 * checks every Aceptar again: the code must not be blank, and FormCloseQuery must confirm with the
 * company database that no article has it yet. The dialog stays open when either check fails.
 * Results are normalised to 1 Aceptar, 2 Cancelar and 3 Abortar.
 */
#include "ui/FPideCodigoArticulo.h"

#include <exception>

#include <QAction>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShowEvent>
#include <QVBoxLayout>

#include "model/articles/Articulo.h"
#include "platform/core/Exception.h"
#include "platform/core/TextUtils.h"
#include "ui/ConErrores.h"
#include "ui/ConexionFormularios.h"
#include "ui/FBusquedaBaseForm.h"

TFPideCodigoArticulo::TFPideCodigoArticulo(QWidget* owner) : QDialog(owner) {
  setObjectName("FPideCodigoArticulo");
  setWindowTitle("Introducir código de artículo");
  setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                 Qt::WindowCloseButtonHint);

  auto* layout = new QVBoxLayout(this);
  auto* campos = new QGridLayout;
  auto edit = [this](const char* name) {
    auto* e = new QLineEdit(this);
    e->setObjectName(name);
    return e;
  };
  Label3 = new QLabel("Descripción del artículo:", this);
  Label3->setObjectName("Label3");
  EdDescripcion = edit("EdDescripcion");
  EdDescripcion->setReadOnly(true);
  EdDescripcion->setEnabled(false);
  Label2 = new QLabel("Ref. del proveedor:", this);
  Label2->setObjectName("Label2");
  EdRefProveedor = edit("EdRefProveedor");
  EdRefProveedor->setReadOnly(true);
  EdRefProveedor->setEnabled(false);
  Label1 = new QLabel("Codigo del artículo:", this);
  Label1->setObjectName("Label1");
  EdCodArticulo = edit("EdCodArticulo");
  // The edit accepts no more characters than an article code can hold.
  EdCodArticulo->setMaxLength(static_cast<int>(TArticulo::kLongitudCodigo));
  campos->addWidget(Label3, 0, 0);
  campos->addWidget(EdDescripcion, 0, 1);
  campos->addWidget(Label2, 1, 0);
  campos->addWidget(EdRefProveedor, 1, 1);
  campos->addWidget(Label1, 2, 0);
  campos->addWidget(EdCodArticulo, 2, 1);
  layout->addLayout(campos);

  acAceptar = new QAction("Aceptar", this);
  acAceptar->setObjectName("acAceptar");
  connect(acAceptar, &QAction::triggered, this, [this] { acAceptarExecute(); });
  auto* botones = new QHBoxLayout;
  botones->addStretch(1);
  bbAceptar = new QPushButton("Aceptar", this);
  bbAceptar->setObjectName("bbAceptar");
  // As the default button, Aceptar takes Enter from the code edit. The other two buttons never
  // become default, even when focused.
  bbAceptar->setDefault(true);
  // The click goes through the action, so acAceptarExecute's enabled check applies to it.
  connect(bbAceptar, &QPushButton::clicked, acAceptar, &QAction::trigger);
  bbCancelar = new QPushButton("Cancelar", this);
  bbCancelar->setObjectName("bbCancelar");
  bbCancelar->setAutoDefault(false);
  connect(bbCancelar, &QPushButton::clicked, this, [this] { done(2); });
  BitBtn1 = new QPushButton("Abortar", this);
  BitBtn1->setObjectName("BitBtn1");
  BitBtn1->setAutoDefault(false);
  connect(BitBtn1, &QPushButton::clicked, this, [this] { done(3); });
  botones->addWidget(bbAceptar);
  botones->addWidget(bbCancelar);
  botones->addWidget(BitBtn1);
  layout->addLayout(botones);

  // An article stored under an empty key could never be told apart.
  connect(EdCodArticulo, &QLineEdit::textChanged, this, [this] { ActualizaAceptar(); });
  // The edit starts empty, so Aceptar starts disabled.
  ActualizaAceptar();
  setFixedSize(sizeHint().expandedTo(QSize(420, 0)));
}

TFPideCodigoArticulo::~TFPideCodigoArticulo() = default;

ui::ModalResult TFPideCodigoArticulo::ExecModal() { return ui::ModalResultFromCode(exec()); }

void TFPideCodigoArticulo::ActualizaAceptar() {
  // Whitespace alone counts as no code.
  const bool hayCodigo = !Trim(EdCodArticulo->text().toStdString()).empty();
  acAceptar->setEnabled(hayCodigo);
  bbAceptar->setEnabled(hayCodigo);
}

int TFPideCodigoArticulo::Execute(TArticulo& articulo) {
  EdRefProveedor->setText(QString::fromStdString(articulo.GetRefProveedor()));
  EdDescripcion->setText(QString::fromStdString(articulo.GetNombre()));
  // Reset for each run, since the same dialog can ask for several articles.
  modalResult_ = 2;
  int result = ui::ModalResultCode(ui::Dialogs().RunModal(*this));
  // Anything other than Aceptar or Abortar, including a closed window, counts as 2.
  if (result != 1 && result != 3) result = 2;
  if (result == 1) {
    articulo.SetArticulo(EdCodArticulo->text().toStdString());
    // Empties the edit so the next article starts blank.
    EdCodArticulo->clear();
  }
  return result;
}

void TFPideCodigoArticulo::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  if (!event->spontaneous()) FormShow();
}

void TFPideCodigoArticulo::FormShow() { EdCodArticulo->setFocus(Qt::OtherFocusReason); }

void TFPideCodigoArticulo::acAceptarExecute() {
  // Aceptar does nothing while there is no code to accept.
  if (!acAceptar->isEnabled()) return;
  done(1);
}

bool TFPideCodigoArticulo::FormCloseQuery() {
  TArticulo articulo;
  // The typed text is checked exactly as typed, through a temporary article.
  articulo.SetArticulo(EdCodArticulo->text().toStdString());
  bool existe = false;
  const bool comprobado = ui::ConErrores("Error", [&] {
    TConexionFormularios& conexion = ConexionFormularios();
    if (!conexion.AlmacenDB || !conexion.IBTransaction)
      throw Exception("No hay ninguna base de datos de empresa abierta.");
    // The query is bound to the open company database and its transaction before each check.
    Query.SetDatabase(conexion.AlmacenDB);
    Query.SetTransaction(conexion.IBTransaction);
    existe = articulo.Exists(Query);
  });
  // The code could not be checked: the dialog stays for another try.
  if (!comprobado) return false;
  if (existe) {
    ui::ShowMessage(TituloAplicacion().toStdString(), "El código de artículo ya existe.",
                    ui::MsgIcon::Warning, ui::mbOK);
    // After the warning, the focus goes back to the code so another one can be typed.
    EdCodArticulo->setFocus(Qt::OtherFocusReason);
    return false;
  }
  return true;
}

void TFPideCodigoArticulo::done(int result) {
  if (result == 1) {
    // A refused Aceptar returns without closing; the dialog stays open.
    if (Trim(EdCodArticulo->text().toStdString()).empty() || !FormCloseQuery()) return;
  }
  // Abortar keeps 3 and everything other than Aceptar becomes 2. Execute then reads the stored
  // result.
  modalResult_ = result == 1 || result == 3 ? result : 2;
  QDialog::done(modalResult_);
}
