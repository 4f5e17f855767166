#include "partners/heineken/forms/uFFiltroClientesHeineken.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "partners/heineken/forms/FiltroHeineken.h"
#include "platform/db/Query.h"
#include "util/widgets/NumeroKeyDown.h"

using namespace filtro_heineken;

namespace {

QLineEdit* NuevoEdit(QWidget* padre, const char* nombre, int maximo, const char* valor,
                     bool soloLectura) {
  auto* edit = new QLineEdit(padre);
  edit->setObjectName(nombre);
  edit->setMaxLength(maximo);
  edit->setText(QString::fromUtf8(valor));
  edit->setReadOnly(soloLectura);
  return edit;
}

}  // namespace

TFFiltroClientesHeineken::TFFiltroClientesHeineken(QWidget* owner) : QDialog(owner) {
  setObjectName("FFiltroClientesHeineken");
  setWindowTitle(QStringLiteral("Filtro de exportación de clientes"));
  setWindowFlags(Qt::Dialog | Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                 Qt::WindowCloseButtonHint);

  auto* layout = new QVBoxLayout(this);
  lbTitulo = new QLabel(QStringLiteral("Filtro de Exportación de Clientes"), this);
  lbTitulo->setObjectName("lbTitulo");
  QFont titulo = lbTitulo->font();
  titulo.setBold(true);
  titulo.setPointSize(titulo.pointSize() + 2);
  lbTitulo->setFont(titulo);
  layout->addWidget(lbTitulo);

  auto* rejilla = new QGridLayout;
  rejilla->addWidget(new QLabel(QStringLiteral(" Inicial "), this), 0, 1);
  rejilla->addWidget(new QLabel(QStringLiteral(" Final "), this), 0, 2);
  edClienteIni = NuevoEdit(this, "edClienteIni", 6, "000000", true);
  edClienteFin = NuevoEdit(this, "edClienteFin", 6, "999999", true);
  edHESAIni = NuevoEdit(this, "edHESAIni", 10, "", true);
  edHESAFin = NuevoEdit(this, "edHESAFin", 10, "ZZZZZZZZZ", true);
  deFechaAltaIni = new TEditFecha(this);
  deFechaAltaIni->setObjectName("deFechaAltaIni");
  deFechaAltaIni->setText(QStringLiteral("01/01/2005"));
  deFechaAltaFin = new TEditFecha(this);
  deFechaAltaFin->setObjectName("deFechaAltaFin");
  deFechaAltaFin->SetDate(Hoy());
  edTipoClienteIni = NuevoEdit(this, "edTipoClienteIni", 1, "0", false);
  edTipoClienteFin = NuevoEdit(this, "edTipoClienteFin", 1, "1", true);
  auto* lbTipo = new QLabel(QStringLiteral("Tipo Cliente"), this);
  lbTipo->setToolTip(QStringLiteral("Cliente o Proveedor"));
  const std::pair<QLabel*, std::pair<QWidget*, QWidget*>> filas[] = {
      {new QLabel(QStringLiteral("Cliente:"), this), {edClienteIni, edClienteFin}},
      {new QLabel(QStringLiteral("Cliente HESA:"), this), {edHESAIni, edHESAFin}},
      {new QLabel(QStringLiteral("Alta o Modif.:"), this), {deFechaAltaIni, deFechaAltaFin}},
      {lbTipo, {edTipoClienteIni, edTipoClienteFin}},
  };
  int fila = 1;
  for (const auto& [etiqueta, edits] : filas) {
    rejilla->addWidget(etiqueta, fila, 0);
    rejilla->addWidget(edits.first, fila, 1);
    rejilla->addWidget(edits.second, fila, 2);
    ++fila;
  }
  edGrupoCliente = NuevoEdit(this, "edGrupoCliente", 2, "", true);
  rejilla->addWidget(new QLabel(QStringLiteral("Grupo clientes:"), this), fila, 0);
  rejilla->addWidget(edGrupoCliente, fila, 1);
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

  orden_ = {edClienteIni,   edClienteFin,   edHESAIni,        edHESAFin,
            deFechaAltaIni, deFechaAltaFin, edTipoClienteIni, edTipoClienteFin,
            edGrupoCliente, bbAceptar,      bbCancelar};
  for (size_t i = 1; i < orden_.size(); ++i) setTabOrder(orden_[i - 1], orden_[i]);
  auto numero = [this](QLineEdit* e, int& key, Qt::KeyboardModifiers shift) {
    edNumeroKeyDown(e, key, shift);
  };
  auto texto = [this](QLineEdit* e, int& key, Qt::KeyboardModifiers shift) {
    edTextoKeyDown(e, key, shift);
  };
  for (QLineEdit* e :
       {edClienteIni, edClienteFin, edTipoClienteIni, edTipoClienteFin, edGrupoCliente})
    InstalaTeclas(e, numero);
  // The Heineken codes only get the navigation: here they keep their values.
  for (QLineEdit* e :
       {static_cast<QLineEdit*>(edHESAIni), static_cast<QLineEdit*>(edHESAFin),
        static_cast<QLineEdit*>(deFechaAltaIni), static_cast<QLineEdit*>(deFechaAltaFin)})
    InstalaTeclas(e, texto);
}

TFFiltroClientesHeineken::~TFFiltroClientesHeineken() = default;

ui::ModalResult TFFiltroClientesHeineken::ExecModal() {
  return exec() == 1 ? ui::ModalResult::OK : ui::ModalResult::Cancel;
}

void TFFiltroClientesHeineken::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  FormShow();
}

void TFFiltroClientesHeineken::FormShow() { edClienteIni->setFocus(); }

void TFFiltroClientesHeineken::HandleNavegacion(QWidget* sender, int& key) {
  if (Navega(*this, orden_, sender, key, bbAceptar)) key = 0;
}

void TFFiltroClientesHeineken::edNumeroKeyDown(QLineEdit* sender, int& key,
                                               Qt::KeyboardModifiers shift) {
  HandleNumeroKeyDown(sender, key, shift, sender->maxLength());
  if (key != 0) HandleNavegacion(sender, key);
}

void TFFiltroClientesHeineken::edTextoKeyDown(QLineEdit* sender, int& key, Qt::KeyboardModifiers) {
  HandleNavegacion(sender, key);
}

void TFFiltroClientesHeineken::bbAceptarClick() {
  if (edClienteFin->text() < edClienteIni->text()) return (void)Rechaza(edClienteFin);
  if (edHESAFin->text() < edHESAIni->text()) return (void)Rechaza(edHESAFin);
  TDateTime ini = 0, fin = 0;
  if (!LeeFecha(deFechaAltaIni, ini) || !LeeFecha(deFechaAltaFin, fin)) return;
  if (fin < ini) return (void)Rechaza(deFechaAltaFin);
  if (edTipoClienteFin->text() < edTipoClienteIni->text()) return (void)Rechaza(edTipoClienteFin);
  done(1);
}

std::vector<std::string> TFFiltroClientesHeineken::LineasSQL() const {
  std::vector<std::string> l = {
      "SELECT * FROM CLIENTE ",
      "LEFT JOIN VENDEDOR ON VENDEDOR.VENDEDOR_ = CLIENTE.VENDEDOR_CLI",
      "LEFT JOIN RUTA ON CLIENTE.RUTA_=RUTA.RUTA_",
      "WHERE ACTIVO = 'S' AND CLIENTE_>=:CLIENTE_INI AND CLIENTE_<=:CLIENTE_FIN ",
  };
  if (!edHESAIni->text().isEmpty() || edHESAFin->text() != QLatin1String("ZZZZZZZZZ"))
    l.push_back(
        "AND CODIGO_HEINEKEN>=:CODIGO_HEINEKEN_INI AND CODIGO_HEINEKEN<=:CODIGO_HEINEKEN_FIN ");
  l.push_back("AND ((CLIENTE.FECHAALTA>=:FECHAALTA_INI AND CLIENTE.FECHAALTA<=:FECHAALTA_FIN) ");
  l.push_back("OR (CLIENTE.TIMEUPDATE>=:FECHAALTA_INI AND CLIENTE.TIMEUPDATE<=:FECHAALTA_FIN)) ");
  l.push_back(
      "AND TIPOCLIENTE_HEINEKEN>=:TIPOCLIENTE_HEINEKEN_INI AND "
      "TIPOCLIENTE_HEINEKEN<=:TIPOCLIENTE_HEINEKEN_FIN ");
  if (!edGrupoCliente->text().isEmpty()) l.push_back("AND GRUPO=:GRUPO ");
  l.push_back("ORDER BY CLIENTE_ ");
  return l;
}

int TFFiltroClientesHeineken::Execute(db::Query& query, std::string& diaIni, std::string& mesIni,
                                      std::string& anioIni, std::string& diaFin,
                                      std::string& mesFin, std::string& anioFin) {
  const int resultado = ui::ModalResultCode(ui::Dialogs().RunModal(*this));
  if (resultado != 1) return resultado;
  const TDateTime ini = deFechaAltaIni->Date();
  const TDateTime fin = deFechaAltaFin->Date();
  query.Close();
  query.SetSQL(Une(LineasSQL()));
  query.ParamByName("CLIENTE_INI").SetInteger(Entero(edClienteIni));
  query.ParamByName("CLIENTE_FIN").SetInteger(Entero(edClienteFin));
  if (db::Param* p = query.FindParam("CODIGO_HEINEKEN_INI")) p->SetString(Texto(edHESAIni));
  if (db::Param* p = query.FindParam("CODIGO_HEINEKEN_FIN")) p->SetString(Texto(edHESAFin));
  query.ParamByName("FECHAALTA_INI").SetDateTime(ini);
  // Registration and change stamps carry the time of day: the whole end day
  // counts, or a customer changed today would be left out by default.
  query.ParamByName("FECHAALTA_FIN").SetDateTime(fin + EncodeTime(23, 59, 59, 999));
  query.ParamByName("TIPOCLIENTE_HEINEKEN_INI").SetString(Texto(edTipoClienteIni));
  query.ParamByName("TIPOCLIENTE_HEINEKEN_FIN").SetString(Texto(edTipoClienteFin));
  if (db::Param* p = query.FindParam("GRUPO")) p->SetString(Texto(edGrupoCliente));
  PartesFecha(ini, diaIni, mesIni, anioIni);
  PartesFecha(fin, diaFin, mesFin, anioFin);
  if (!query.Prepared()) query.Prepare();
  return resultado;
}
