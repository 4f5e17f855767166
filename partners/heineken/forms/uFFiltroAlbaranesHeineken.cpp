#include "partners/heineken/forms/uFFiltroAlbaranesHeineken.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "config/ConfigAlmacen.h"
#include "partners/heineken/forms/FiltroHeineken.h"
#include "platform/db/Query.h"
#include "ui/ConexionFormularios.h"
#include "ui/FBuscarFamilia.h"
#include "util/widgets/NumeroKeyDown.h"

using namespace filtro_heineken;

namespace {

QLineEdit* NuevoEdit(QWidget* padre, const char* nombre, int maximo, const char* valor,
                     const char* mascara = nullptr) {
  auto* edit = new QLineEdit(padre);
  edit->setObjectName(nombre);
  if (mascara != nullptr) edit->setInputMask(QString::fromLatin1(mascara));
  edit->setMaxLength(maximo);
  edit->setText(QString::fromUtf8(valor));
  return edit;
}

constexpr const char* kVentas =
    " AND ((A.FAMILIA_ = 'ENV' OR A.FAMILIA_ LIKE 'E0%') OR (LS.CANTIDAD > 0 AND "
    "A.FAMILIA_!='ENV' AND A.FAMILIA_ NOT LIKE 'E0%')) ";
constexpr const char* kDevoluciones =
    " AND (LS.CANTIDAD < 0 AND A.FAMILIA_!='ENV' AND A.FAMILIA_ NOT LIKE 'E0%') ";

// The transmission types in the order of the combo box.
struct TipoTransmision {
  const char* Item;
  const char* TipoIni;
  const char* TipoFin;
  const char* Clausula;
};
constexpr TipoTransmision kTipos[] = {
    {"Ventas Clientes Tipo 2", "2", "2", kVentas},
    {"Devoluciones Clientes Tipo 2", "2", "2", kDevoluciones},
    {"Ventas Clientes Tipo 3 y 4", "3", "4", kVentas},
    {"Devoluciones Clientes Tipo 3 y 4", "3", "4", kDevoluciones},
};

// The lot property is typed up to 10 characters into a column of 8.
constexpr int kAnchoLote = 10;

std::string Proveedor() {
  TConfigAlmacen* cfg = ConexionFormularios().ConfigAlmacen;
  return cfg != nullptr ? cfg->GetCodigoProveedorERPHeineken() : std::string("0");
}

std::string PropiedadLote() {
  TConfigAlmacen* cfg = ConexionFormularios().ConfigAlmacen;
  return cfg != nullptr ? cfg->GetPropiedadLoteHeineken() : std::string("0");
}

}  // namespace

TFFiltroAlbaranesHeineken::TFFiltroAlbaranesHeineken(QWidget* owner) : QDialog(owner) {
  setObjectName("FFiltroAlbaranesHeineken");
  setWindowTitle(QStringLiteral("Filtro de exportación de albaranes"));

  auto* layout = new QVBoxLayout(this);
  lbTitulo = new QLabel(QStringLiteral("Filtro de Exportación de Albaranes"), this);
  lbTitulo->setObjectName("lbTitulo");
  QFont titulo = lbTitulo->font();
  titulo.setBold(true);
  titulo.setPointSize(titulo.pointSize() + 2);
  lbTitulo->setFont(titulo);
  layout->addWidget(lbTitulo);

  edSerieIni = NuevoEdit(this, "edSerieIni", 4, "0000", "9999");
  edSerieFin = NuevoEdit(this, "edSerieFin", 4, "9999", "9999");
  edNumAlbaranIni = NuevoEdit(this, "edNumAlbaranIni", 7, "0000000", "9999999");
  edNumAlbaranFin = NuevoEdit(this, "edNumAlbaranFin", 7, "9999999", "9999999");
  deFechaIni = new TEditFecha(this);
  deFechaIni->setObjectName("deFechaIni");
  deFechaIni->setText(QStringLiteral("01/01/2005"));
  deFechaFin = new TEditFecha(this);
  deFechaFin->setObjectName("deFechaFin");
  deFechaFin->SetDate(Hoy());
  edClienteIni = NuevoEdit(this, "edClienteIni", 6, "000000");
  edClienteFin = NuevoEdit(this, "edClienteFin", 6, "999999");
  edHESAIni = NuevoEdit(this, "edHESAIni", 10, "");
  edHESAFin = NuevoEdit(this, "edHESAFin", 10, "ZZZZZZZZZ");
  edTipoClienteIni = NuevoEdit(this, "edTipoClienteIni", 1, "2");
  edTipoClienteFin = NuevoEdit(this, "edTipoClienteFin", 1, "4");
  edTipoClienteIni->setVisible(false);
  edTipoClienteFin->setVisible(false);

  auto* rejilla = new QGridLayout;
  rejilla->addWidget(new QLabel(QStringLiteral(" Inicial "), this), 0, 1);
  rejilla->addWidget(new QLabel(QStringLiteral(" Final "), this), 0, 2);
  const std::pair<const char*, std::pair<QWidget*, QWidget*>> filas[] = {
      {"Serie Albarán:", {edSerieIni, edSerieFin}},
      {"Num. Albarán:", {edNumAlbaranIni, edNumAlbaranFin}},
      {"Fecha Albarán:", {deFechaIni, deFechaFin}},
      {"Cliente:", {edClienteIni, edClienteFin}},
      {"Cliente HESA:", {edHESAIni, edHESAFin}},
  };
  int fila = 1;
  for (const auto& [etiqueta, edits] : filas) {
    rejilla->addWidget(new QLabel(QString::fromUtf8(etiqueta), this), fila, 0);
    rejilla->addWidget(edits.first, fila, 1);
    rejilla->addWidget(edits.second, fila, 2);
    ++fila;
  }

  cbTipoTransmision = new QComboBox(this);
  cbTipoTransmision->setObjectName("cbTipoTransmision");
  cbTipoTransmision->setEditable(true);
  for (const TipoTransmision& t : kTipos) cbTipoTransmision->addItem(QString::fromUtf8(t.Item));
  cbTipoTransmision->setCurrentIndex(0);
  rejilla->addWidget(new QLabel(QStringLiteral("Tipo transmisión: "), this), fila, 0);
  rejilla->addWidget(cbTipoTransmision, fila, 1, 1, 2);
  ++fila;

  edFamilia = new QLineEdit(this);
  edFamilia->setObjectName("edFamilia");
  edFamilia->setMaxLength(6);
  connect(edFamilia, &QLineEdit::textEdited, edFamilia, [this](const QString& t) {
    const int caret = edFamilia->cursorPosition();
    edFamilia->setText(t.toUpper());
    edFamilia->setCursorPosition(caret);
  });
  BBuscarFamilia = new QPushButton(QStringLiteral("..."), this);
  BBuscarFamilia->setObjectName("BBuscarFamilia");
  BBuscarFamilia->setToolTip(QStringLiteral("Buscar Familia..."));
  BBuscarFamilia->setFocusPolicy(Qt::NoFocus);
  BBuscarFamilia->setFixedWidth(BBuscarFamilia->sizeHint().height() + 4);
  connect(BBuscarFamilia, &QPushButton::clicked, this, [this] { BBuscarFamiliaClick(); });
  auto* familia = new QHBoxLayout;
  familia->addWidget(edFamilia);
  familia->addWidget(BBuscarFamilia);
  rejilla->addWidget(new QLabel(QStringLiteral("Familia:"), this), fila, 0);
  rejilla->addLayout(familia, fila, 1);
  ++fila;

  edGrupoCliente = NuevoEdit(this, "edGrupoCliente", 2, "");
  rejilla->addWidget(new QLabel(QStringLiteral("Grupo clientes:"), this), fila, 0);
  rejilla->addWidget(edGrupoCliente, fila, 1);
  ++fila;
  deFechaEnvio = new TEditFecha(this);
  deFechaEnvio->setObjectName("deFechaEnvio");
  deFechaEnvio->SetDate(Hoy());
  rejilla->addWidget(new QLabel(QStringLiteral("Fecha Envío:"), this), fila, 0);
  rejilla->addWidget(deFechaEnvio, fila, 1);
  ++fila;
  cbIncluirTraspasadas = new QCheckBox(QStringLiteral("Incluir ya traspasadas:"), this);
  cbIncluirTraspasadas->setObjectName("cbIncluirTraspasadas");
  cbIncluirTraspasadas->setChecked(true);
  rejilla->addWidget(cbIncluirTraspasadas, fila, 0, 1, 2, Qt::AlignLeft);
  layout->addLayout(rejilla);

  auto* botones = new QHBoxLayout;
  botones->addStretch(1);
  bbAceptar = new QPushButton(QStringLiteral("Aceptar"), this);
  bbAceptar->setObjectName("bbAceptar");
  bbCancelar = new QPushButton(QStringLiteral("Cancelar"), this);
  bbCancelar->setObjectName("bbCancelar");
  botones->addWidget(bbAceptar);
  botones->addWidget(bbCancelar);
  layout->addLayout(botones);
  connect(bbAceptar, &QPushButton::clicked, this, [this] { bbAceptarClick(); });
  connect(bbCancelar, &QPushButton::clicked, this, [this] { done(2); });

  orden_ = {edSerieIni,        edSerieFin,   edNumAlbaranIni, edNumAlbaranFin, deFechaIni,
            deFechaFin,        edClienteIni, edClienteFin,    edHESAIni,       edHESAFin,
            cbTipoTransmision, edFamilia,    edGrupoCliente,  deFechaEnvio,    cbIncluirTraspasadas,
            bbAceptar,         bbCancelar};
  for (size_t i = 1; i < orden_.size(); ++i) setTabOrder(orden_[i - 1], orden_[i]);
  auto numero = [this](QLineEdit* e, int& key, Qt::KeyboardModifiers shift) {
    edNumeroKeyDown(e, key, shift);
  };
  auto texto = [this](QLineEdit* e, int& key, Qt::KeyboardModifiers shift) {
    edTextoKeyDown(e, key, shift);
  };
  for (QLineEdit* e : {edSerieIni, edSerieFin, edNumAlbaranIni, edNumAlbaranFin, edClienteIni,
                       edClienteFin, edTipoClienteIni, edTipoClienteFin, edGrupoCliente})
    InstalaTeclas(e, numero);
  for (QLineEdit* e : {static_cast<QLineEdit*>(deFechaIni), static_cast<QLineEdit*>(deFechaFin),
                       static_cast<QLineEdit*>(deFechaEnvio), edHESAIni, edHESAFin, edFamilia})
    InstalaTeclas(e, texto);
  resize(520, sizeHint().height());
}

TFFiltroAlbaranesHeineken::~TFFiltroAlbaranesHeineken() = default;

int TFFiltroAlbaranesHeineken::ShowModal() {
  return ui::ModalResultCode(ui::Dialogs().RunModal(*this));
}

ui::ModalResult TFFiltroAlbaranesHeineken::ExecModal() {
  return exec() == 1 ? ui::ModalResult::OK : ui::ModalResult::Cancel;
}

void TFFiltroAlbaranesHeineken::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  FormShow();
}

void TFFiltroAlbaranesHeineken::FormShow() { edSerieIni->setFocus(); }

void TFFiltroAlbaranesHeineken::HandleNavegacion(QWidget* sender, int& key) {
  if (Navega(*this, orden_, sender, key, bbAceptar)) key = 0;
}

void TFFiltroAlbaranesHeineken::edNumeroKeyDown(QLineEdit* sender, int& key,
                                                Qt::KeyboardModifiers shift) {
  HandleNumeroKeyDown(sender, key, shift, sender->maxLength());
  if (key != 0) HandleNavegacion(sender, key);
}

void TFFiltroAlbaranesHeineken::edTextoKeyDown(QLineEdit* sender, int& key, Qt::KeyboardModifiers) {
  HandleNavegacion(sender, key);
}

void TFFiltroAlbaranesHeineken::BBuscarFamiliaClick() {
  QString codigo = edFamilia->text();
  if (SelectFamilia(codigo)) edFamilia->setText(codigo);
}

void TFFiltroAlbaranesHeineken::bbAceptarClick() {
  if (edSerieFin->text() < edSerieIni->text()) return (void)Rechaza(edSerieFin);
  if (edNumAlbaranFin->text() < edNumAlbaranIni->text()) return (void)Rechaza(edNumAlbaranFin);
  TDateTime ini = 0, fin = 0;
  if (!LeeFecha(deFechaIni, ini) || !LeeFecha(deFechaFin, fin)) return;
  if (fin < ini) return (void)Rechaza(deFechaFin);
  if (edClienteFin->text() < edClienteIni->text()) return (void)Rechaza(edClienteFin);
  if (edHESAFin->text() < edHESAIni->text()) return (void)Rechaza(edHESAFin);
  if (edTipoClienteFin->text() < edTipoClienteIni->text()) return (void)Rechaza(edTipoClienteFin);
  // The send date goes into the files: it must be one.
  TDateTime envio = 0;
  if (!LeeFecha(deFechaEnvio, envio)) return;
  done(1);
}

int TFFiltroAlbaranesHeineken::IndiceTransmision() const {
  // A text typed over the item is no item at all, as the original box
  // reported it.
  const int indice = cbTipoTransmision->currentIndex();
  if (indice < 0 || cbTipoTransmision->currentText() != cbTipoTransmision->itemText(indice))
    return -1;
  return indice;
}

std::string TFFiltroAlbaranesHeineken::SetTiposPorTransmision() {
  const int indice = IndiceTransmision();
  clausula_.clear();
  if (indice < 0 || indice >= static_cast<int>(std::size(kTipos))) return clausula_;
  edTipoClienteIni->setText(QString::fromLatin1(kTipos[indice].TipoIni));
  edTipoClienteFin->setText(QString::fromLatin1(kTipos[indice].TipoFin));
  clausula_ = kTipos[indice].Clausula;
  return clausula_;
}

// Lines 4 to 19 of the line query, with the customer range on the note's
// column for the grouped one.
std::vector<std::string> TFFiltroAlbaranesHeineken::LineasFiltro(
    bool grupo, const std::string& proveedor) const {
  std::vector<std::string> l = {
      "FROM LINEASALIDA LS ",
      "LEFT JOIN SALIDAALMACEN SA ON (LS.TIPO_=SA.TIPO_) AND (LS.SERIE_=SA.SERIE_) AND "
      "(LS.NUMERO_=SA.NUMEROSALIDA_) ",
      "LEFT OUTER JOIN CLIENTE C ON SA.CLIENTE_=C.CLIENTE_ ",
      "LEFT JOIN ARTICULO A ON LS.ARTICULO_=A.ARTICULO_ ",
      // The lot property is bound at the width it may be typed with.
      "LEFT OUTER JOIN VAL_PROP_LIN_SAL VP ON VP.TIPO_=LS.TIPO_ AND VP.SERIE_=LS.SERIE_ AND "
      "VP.NUMERO_=LS.NUMERO_ AND VP.NUM_LIN=LS.NUM_LIN AND VP.PROPIEDAD_=CAST(:PROPIEDAD_ AS "
      "VARCHAR(" +
          std::to_string(kAnchoLote) + "))",
      "WHERE LS.TIPO_ = 10 AND SA.STOCK = 'S'",
      "AND LS.SERIE_>=:SERIE_INI AND LS.SERIE_<=:SERIE_FIN ",
      "AND LS.NUMERO_>=:NUMERO_INI AND LS.NUMERO_<=:NUMERO_FIN ",
      "AND CAST(SA.FECHA AS DATE)>=:FECHA_INI AND CAST(SA.FECHA AS DATE)<=:FECHA_FIN ",
      grupo ? "AND SA.CLIENTE_>=:CLIENTE_INI AND SA.CLIENTE_<=:CLIENTE_FIN "
            : "AND C.CLIENTE_>=:CLIENTE_INI AND C.CLIENTE_<=:CLIENTE_FIN ",
  };
  if (!edHESAIni->text().isEmpty() || edHESAFin->text() != QLatin1String("ZZZZZZZZZ"))
    l.push_back(
        "AND C.CODIGO_HEINEKEN>=:CODIGO_HEINEKEN_INI AND "
        "C.CODIGO_HEINEKEN<=:CODIGO_HEINEKEN_FIN ");
  l.push_back(
      "AND C.TIPOCLIENTE_HEINEKEN>=:TIPOCLIENTE_HEINEKEN_INI AND "
      "C.TIPOCLIENTE_HEINEKEN<=:TIPOCLIENTE_HEINEKEN_FIN ");
  if (!edGrupoCliente->text().isEmpty()) l.push_back("AND C.GRUPO=:GRUPO ");
  if (!cbIncluirTraspasadas->isChecked()) l.push_back("AND LS.ALBARANRESUMEN_HEINEKEN=0 ");
  l.push_back(clausula_);
  if (proveedor != "0") l.push_back("AND A.PROVEEDOR_ = :PROVEEDOR_");
  return l;
}

std::vector<std::string> TFFiltroAlbaranesHeineken::LineasSQLLineas(
    const std::string& proveedor) const {
  std::vector<std::string> l = {
      "SELECT LS.SERIE_ AS SERIE_, LS.NUMERO_ AS NUMERO_, LS.NUM_LIN AS NUM_LIN, CAST(SA.FECHA AS "
      "DATE) AS FECHA, C.TIPOCLIENTE_HEINEKEN AS TIPOCLIENTE_HEINEKEN, C.CLIENTE_ AS CLIENTE_, "
      "C.CODIGO_HEINEKEN AS CODIGO_HEINEKEN, A.REFPROVEEDOR AS REFPROVEEDOR, ",
      "A.NOMBRE AS NOMBRE, A.ARTICULO_ AS ARTICULO_, A.TARIFA1 AS TARIFA, A.FAMILIA_, LS.CANTIDAD "
      "AS CANTIDAD, LS.PRECIO AS PRECIO, LS.IMPORTETOTAL AS TOTAL, LS.IMPORTEDTO AS DESCUENTO, ",
      "VP.VALOR_LIN AS LOTE",
  };
  for (std::string& linea : LineasFiltro(false, proveedor)) l.push_back(std::move(linea));
  l.push_back("ORDER BY LS.SERIE_, LS.NUMERO_, LS.NUM_LIN, C.CLIENTE_, A.ARTICULO_ ");
  return l;
}

std::vector<std::string> TFFiltroAlbaranesHeineken::LineasSQLAgrupada(
    const std::string& proveedor) const {
  std::vector<std::string> l = {
      "SELECT MAX(CAST(SA.FECHA AS DATE)) AS FECHA, A.REFPROVEEDOR AS REFPROVEEDOR, "
      "SUM(LS.CANTIDAD) AS CANTIDAD, ",
      "VP.VALOR_LIN AS LOTE",
  };
  for (std::string& linea : LineasFiltro(true, proveedor)) l.push_back(std::move(linea));
  l.push_back("GROUP BY A.REFPROVEEDOR, VP.VALOR_LIN ");
  l.push_back("ORDER BY A.REFPROVEEDOR, VP.VALOR_LIN ");
  return l;
}

void TFFiltroAlbaranesHeineken::SetParametros(db::Query& query, const std::string& proveedor,
                                              const std::string& propiedad) const {
  query.ParamByName("PROPIEDAD_").SetString(propiedad);
  query.ParamByName("SERIE_INI").SetInteger(Entero(edSerieIni));
  query.ParamByName("SERIE_FIN").SetInteger(Entero(edSerieFin));
  query.ParamByName("NUMERO_INI").SetInteger(Entero(edNumAlbaranIni));
  query.ParamByName("NUMERO_FIN").SetInteger(Entero(edNumAlbaranFin));
  query.ParamByName("FECHA_INI").SetDateTime(deFechaIni->Date());
  query.ParamByName("FECHA_FIN").SetDateTime(deFechaFin->Date());
  query.ParamByName("CLIENTE_INI").SetInteger(Entero(edClienteIni));
  query.ParamByName("CLIENTE_FIN").SetInteger(Entero(edClienteFin));
  if (db::Param* p = query.FindParam("CODIGO_HEINEKEN_INI")) p->SetString(Texto(edHESAIni));
  if (db::Param* p = query.FindParam("CODIGO_HEINEKEN_FIN")) p->SetString(Texto(edHESAFin));
  query.ParamByName("TIPOCLIENTE_HEINEKEN_INI").SetString(Texto(edTipoClienteIni));
  query.ParamByName("TIPOCLIENTE_HEINEKEN_FIN").SetString(Texto(edTipoClienteFin));
  if (db::Param* p = query.FindParam("GRUPO")) p->SetString(Texto(edGrupoCliente));
  if (db::Param* p = query.FindParam("PROVEEDOR_")) p->SetString(proveedor);
  if (!query.Prepared()) query.Prepare();
}

int TFFiltroAlbaranesHeineken::Execute(db::Query& query1, db::Query& query2, int& tipoTransmision,
                                       std::string& anioEnvio, std::string& mesEnvio,
                                       std::string& diaEnvio) {
  const int resultado = ui::ModalResultCode(ui::Dialogs().RunModal(*this));
  if (resultado == 1) {
    SetTiposPorTransmision();
    const std::string proveedor = Proveedor();
    const std::string propiedad = PropiedadLote();
    query2.Close();
    query2.SetSQL(Une(LineasSQLLineas(proveedor)));
    SetParametros(query2, proveedor, propiedad);
    query1.Close();
    query1.SetSQL(Une(LineasSQLAgrupada(proveedor)));
    SetParametros(query1, proveedor, propiedad);
  }
  tipoTransmision = IndiceTransmision();
  PartesFecha(deFechaEnvio, diaEnvio, mesEnvio, anioEnvio);
  return resultado;
}
