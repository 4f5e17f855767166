/*
 * Builds the rebate-payment dialog in code and refills it on each call. Execute loads the rebate
 * by code through Query, which runs on the auxiliary transaction, and closes the query again. It
 * then relabels the title, the amounts and the buttons for the mode, shows the customer and the
 * article, subfamily or family the rebate applies to, and runs the dialog modally. Aceptar ends
 * the dialog with 1 and Cancelar with 2, and Execute turns those codes into the amount paid and
 * the stop-asking flag.
 */
#include "partners/heineken/forms/uFPideRapelCobrado.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "model/articles/Articulo.h"
#include "model/articles/Familia.h"
#include "model/articles/SubFamilia.h"
#include "model/parties/Cliente.h"
#include "model/pricing/Rapel.h"
#include "platform/core/FormatSettings.h"
#include "platform/db/Query.h"
#include "platform/ui/TituloAplicacion.h"
#include "ui/ConexionFormularios.h"
#include "ui/ValidateEdit.h"

namespace {

// Each label gets an object name so the form's controls can be found by name; the dialog owns it
// through Qt parenting.
QLabel* Etiqueta(QWidget* padre, const char* nombre, const QString& texto) {
  auto* l = new QLabel(texto, padre);
  l->setObjectName(nombre);
  return l;
}

QString Q(const std::string& texto) { return QString::fromStdString(texto); }

// The format keeps two decimal places and the euro sign is appended without a space; Execute uses
// this for both generated and paid amounts.
std::string Importe(double valor) { return FormatFloat("#####0.#0", valor) + "€"; }

}  // namespace

TFPideRapelCobrado::TFPideRapelCobrado(QWidget* owner) : QDialog(owner) {
  setObjectName("FPideRapelCobrado");
  setWindowTitle(QStringLiteral("Gestión de Rapeles"));
  auto* raiz = new QVBoxLayout(this);
  lbTitulo = Etiqueta(this, "lbTitulo", QStringLiteral("Rapel generado por lineas de venta:"));
  QFont negrita = lbTitulo->font();
  negrita.setBold(true);
  lbTitulo->setFont(negrita);
  raiz->addWidget(lbTitulo);
  auto* g = new QGridLayout;
  Label2 = Etiqueta(this, "Label2", QStringLiteral("Cliente: "));
  lbCliente = Etiqueta(this, "lbCliente", {});
  lbArticulos = Etiqueta(this, "lbArticulos", QStringLiteral("Artículos:"));
  lbArticulo = Etiqueta(this, "lbArticulo", {});
  Label3 = Etiqueta(this, "Label3", QStringLiteral("Rapel Generado:"));
  lbRapelGenerado = Etiqueta(this, "lbRapelGenerado", {});
  lbRapelPagado = Etiqueta(this, "lbRapelPagado", QStringLiteral("Importe Pagado:"));
  edRapelPagado = new TValidateEdit(this, 2);
  edRapelPagado->setObjectName("edRapelPagado");
  edRapelPagado->setAlignment(Qt::AlignRight);
  auto* pagado = new QHBoxLayout;
  pagado->addWidget(edRapelPagado);
  pagado->addWidget(new QLabel(QStringLiteral(" €"), this));
  pagado->addStretch(1);
  g->addWidget(Label2, 0, 0);
  g->addWidget(lbCliente, 0, 1);
  g->addWidget(lbArticulos, 1, 0);
  g->addWidget(lbArticulo, 1, 1);
  g->addWidget(Label3, 2, 0);
  g->addWidget(lbRapelGenerado, 2, 1);
  g->addWidget(lbRapelPagado, 3, 0);
  g->addLayout(pagado, 3, 1);
  g->setColumnStretch(1, 1);
  raiz->addLayout(g);
  cbNoPreguntar = new QCheckBox(QStringLiteral("No preguntar"), this);
  cbNoPreguntar->setObjectName("cbNoPreguntar");
  raiz->addWidget(cbNoPreguntar);
  auto* botones = new QHBoxLayout;
  botones->addStretch(1);
  bbAceptar = new QPushButton(QStringLiteral("Aceptar"), this);
  bbAceptar->setObjectName("bbAceptar");
  // Default button, so Enter in the amount edit accepts the dialog.
  bbAceptar->setDefault(true);
  bbCancelar = new QPushButton(QStringLiteral("Cancelar"), this);
  bbCancelar->setObjectName("bbCancelar");
  botones->addWidget(bbAceptar);
  botones->addWidget(bbCancelar);
  raiz->addLayout(botones);
  // Accept ends with 1 and Cancel with 2; ExecModal and Execute compare against exactly these
  // codes, so changing either number changes what the caller receives.
  connect(bbAceptar, &QPushButton::clicked, this, [this] { acAceptarExecute(); });
  connect(bbCancelar, &QPushButton::clicked, this, [this] { done(2); });
  setMinimumWidth(420);
  // The layout fixes the size, so the dialog grows or shrinks as Execute changes label texts
  // between modes.
  layout()->setSizeConstraint(QLayout::SetFixedSize);

  TConexionFormularios& c = ConexionFormularios();
  // Query is created only when both the database and the auxiliary transaction exist. Without
  // them, every Execute reports the rebate as missing and returns 0.
  if (c.AlmacenDB != nullptr && c.IBTransactionAux != nullptr)
    Query = std::make_unique<db::Query>(*c.AlmacenDB, *c.IBTransactionAux);
}

TFPideRapelCobrado::~TFPideRapelCobrado() = default;

int TFPideRapelCobrado::ShowModal() { return ui::ModalResultCode(ui::Dialogs().RunModal(*this)); }

ui::ModalResult TFPideRapelCobrado::ExecModal() {
  // Only done(1) counts as OK; done(2), the window's close button and Escape all give Cancel.
  return exec() == 1 ? ui::ModalResult::OK : ui::ModalResult::Cancel;
}

void TFPideRapelCobrado::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  // Focus goes to the amount on every show, so the user can type it straight away.
  FormShow();
}

void TFPideRapelCobrado::FormShow() { edRapelPagado->setFocus(); }

void TFPideRapelCobrado::acAceptarExecute() { done(1); }

int TFPideRapelCobrado::Execute(const std::string& modo, int codigo, double& importe,
                                const std::string& articulo) {
  TRapel rapel;
  rapel.SetRapel(codigo);
  // A Select result of 0 or less means no row. The query is closed before the message box so it
  // does not stay open on the auxiliary transaction while the user reads it.
  if (!Query || rapel.Select(*Query) <= 0) {
    if (Query) Query->Close();
    ui::ShowMessage(ui::TituloAplicacion(),
                    "El rapel de código " + std::to_string(codigo) + " no existe.",
                    ui::MsgIcon::Warning, ui::mbOK);
    return 0;
  }
  Query->Close();
  // Any other mode keeps the labels and button texts left by the previous call.
  if (modo == "LINEA_RAPEL") {
    lbTitulo->setText(QStringLiteral("Rapel generado por lineas de venta:"));
    lbRapelGenerado->setText(Q(Importe(importe)));
    lbRapelPagado->setText(QStringLiteral("Importe pagado:"));
    bbAceptar->setText(QStringLiteral("Aceptar"));
    bbCancelar->setText(QStringLiteral("Cancelar"));
  } else if (modo == "CIERRE_RAPEL") {
    lbTitulo->setText(QStringLiteral("Rapel finalizado y no pagado:"));
    lbRapelGenerado->setText(Q(Importe(rapel.GetImporteGenerado()) +
                               " (Pagado: " + Importe(rapel.GetImportePagado()) + ")"));
    lbRapelPagado->setText(QStringLiteral("Imp. pagado al cierre:"));
    bbAceptar->setText(QStringLiteral("Enviar"));
    bbCancelar->setText(QStringLiteral("No Enviar"));
  }
  // The caller's amount is preset only for the two known modes; for any other mode the edit keeps
  // its last value.
  if (modo == "LINEA_RAPEL" || modo == "CIERRE_RAPEL") edRapelPagado->SetValue(importe);
  // Without a customer the label keeps whatever text it already had.
  if (const TCliente* cliente = rapel.GetCliente())
    lbCliente->setText(
        Q(std::to_string(cliente->GetCliente()) + " - " + cliente->GetDatos().NOMCOMERCIAL));
  // The caller's article is appended only to subfamily and family rebates, e.g. " (Art: 123)".
  const std::string art = articulo.empty() ? std::string() : " (Art: " + articulo + ")";
  // Checked in priority order: article first, then subfamily, then family.
  if (const TArticulo* a = rapel.GetArticulo()) {
    lbArticulo->setText(Q(a->GetCodigo().AsString() + " - " + a->GetNombre()));
  } else if (const TSubFamilia* s = rapel.GetSubFamilia()) {
    lbArticulos->setText(QStringLiteral("Subfamilia: "));
    lbArticulo->setText(Q(s->GetCodigo().AsString() + " - " + s->GetNombre() + art));
  } else if (const TFamilia* f = rapel.GetFamilia()) {
    lbArticulos->setText(QStringLiteral("Familia: "));
    lbArticulo->setText(Q(f->GetCodigo().AsString() + " - " + f->GetNombre() + art));
  }
  const int resultado = ShowModal();
  // Any result other than 1 sends back 0, so a refusal and a closed window both report nothing
  // paid.
  importe = resultado == 1 ? edRapelPagado->Value() : 0;
  NoPreguntar = cbNoPreguntar->isChecked();
  return resultado;
}
