#include "model/core/Numeracion.h"

#include <algorithm>
#include <limits>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "model/core/ObjetoGestion.h"
#include "model/core/Serie.h"
#include "model/core/TableColumns.h"
#include "platform/core/Exception.h"
#include "platform/db/DbError.h"
#include "platform/db/Query.h"
#include "platform/db/Statement.h"
#include "platform/db/Transaction.h"

namespace {

using C = TSerie::Contador;

// The start table: which counter, start number and setter each kind uses.
struct Entrada {
  TClaseDocumento clase;
  int tipo;  // goods-out and goods-in types; 0 for invoices
  TContadorDocumento contador;
};

const Entrada kContadores[] = {
    {TClaseDocumento::SalidaAlmacen,
     10,
     {C::SIGALBARANVENTA, C::INIALBARANVENTA, &TSerie::SetSigAlbaranVenta}},
    {TClaseDocumento::SalidaAlmacen,
     9,
     {C::SIGPEDIDOVENTA, std::nullopt, &TSerie::SetSigPedidoVenta}},
    {TClaseDocumento::SalidaAlmacen,
     8,
     {C::SIGPRESUPUESTOVENTA, std::nullopt, &TSerie::SetSigPresupuestoVenta}},
    {TClaseDocumento::SalidaAlmacen, 20, {C::SIGPARTETRANSFERENCIA, std::nullopt, nullptr}},
    {TClaseDocumento::SalidaAlmacen, 21, {C::SIGPARTEINVENTARIO, std::nullopt, nullptr}},
    {TClaseDocumento::SalidaAlmacen, 22, {C::SIGPARTEFABRICACION, std::nullopt, nullptr}},
    {TClaseDocumento::EntradaAlmacen,
     10,
     {C::SIGALBARANCOMPRA, C::INIALBARANCOMPRA, &TSerie::SetSigAlbaranCompra}},
    {TClaseDocumento::EntradaAlmacen,
     9,
     {C::SIGPEDIDOCOMPRA, std::nullopt, &TSerie::SetSigPedidoCompra}},
    {TClaseDocumento::EntradaAlmacen,
     8,
     {C::SIGPRESUPUESTOCOMPRA, std::nullopt, &TSerie::SetSigPresupuestoCompra}},
    {TClaseDocumento::EntradaAlmacen, 20, {C::SIGPARTETRANSFERENCIA, std::nullopt, nullptr}},
    {TClaseDocumento::EntradaAlmacen, 21, {C::SIGPARTEINVENTARIO, std::nullopt, nullptr}},
    {TClaseDocumento::EntradaAlmacen, 22, {C::SIGPARTEFABRICACION, std::nullopt, nullptr}},
    {TClaseDocumento::FacturaVenta,
     0,
     {C::SIGUIENTEFACTURA, C::INIFACTURAVENTA, &TSerie::SetSiguienteFactura}},
    {TClaseDocumento::FacturaCompra,
     0,
     {C::SIGFACTURACOMPRA, C::INIFACTURACOMPRA, &TSerie::SetSigFacturaCompra}},
};

// The counter is moved to the number plus one, so the largest number handed
// out is one below the largest value a counter holds.
constexpr int64_t kMayorNumero = std::numeric_limits<int32_t>::max() - 1;

bool EsConflicto(const db::DbError& e) { return e.IsLockConflict(); }

// Another transaction holds the row, or took the proposed code first.
bool EsConflictoOClaveTomada(const db::DbError& e) { return e.IsLockConflict() || e.IsKeyTaken(); }

// The walk itself, on a query or a statement alike: both read forward here.
template <class Orden>
int64_t Recorrer(Orden& orden, const TNumerosUsados& usados, const TTramoLibre& tramo) {
  int64_t candidato = tramo.inicio;
  orden.SetSQL(usados.sql);
  if (usados.parametros) usados.parametros(orden);
  if (!usados.parametroInicio.empty())
    orden.ParamByName(usados.parametroInicio).SetInteger(candidato);
  // Rows come in ascending order, so the first one above the candidate
  // shows it is free.
  auto ocupado = [&] {
    return tramo.ocupado && candidato <= tramo.techo && tramo.ocupado(candidato);
  };
  orden.ForEachRow([&](Orden& fila) {
    if (candidato > tramo.techo) return false;
    const int64_t usado = usados.numero ? usados.numero(fila) : fila.Fields(0).AsInt64();
    while (usado > candidato && ocupado()) ++candidato;
    if (usado > candidato) return false;
    if (usado == candidato || (tramo.repetidosGastan && candidato < tramo.techo)) ++candidato;
    return true;
  });
  while (ocupado()) ++candidato;
  if (candidato > tramo.techo) throw Exception(tramo.agotado);
  return candidato;
}

TNumeracion::Reintentos& PorDefecto() {
  static TNumeracion::Reintentos reintentos;
  return reintentos;
}

TNumerosUsados Usados(std::string sql, std::string inicio,
                      std::function<void(db::Command&)> parametros) {
  return TNumerosUsados{std::move(sql), std::move(inicio), std::move(parametros)};
}

}  // namespace

TNumeracion::Reintentos TNumeracion::ReintentosPorDefecto() { return PorDefecto(); }

void TNumeracion::SetReintentosPorDefecto(Reintentos reintentos) {
  PorDefecto() = std::move(reintentos);
}

TNumeracion::TNumeracion() : reintentos_(PorDefecto()) {}

TNumeracion::TNumeracion(Reintentos reintentos) : reintentos_(std::move(reintentos)) {}

// ---------------------------------------------------------------------------
// The start table

const TContadorDocumento* TNumeracion::ContadorDocumento(TClaseDocumento clase, int tipo) {
  // Invoices have no type: one counter each.
  const bool factura =
      clase == TClaseDocumento::FacturaVenta || clase == TClaseDocumento::FacturaCompra;
  for (const Entrada& entrada : kContadores)
    if (entrada.clase == clase && (factura || entrada.tipo == tipo)) return &entrada.contador;
  return nullptr;
}

int32_t TNumeracion::Inicio(const TSerie& serie, const TContadorDocumento* contador) {
  if (contador == nullptr) return 1;
  int32_t inicio = serie.GetContador(contador->siguiente);
  if (contador->inicio) inicio = std::max(inicio, serie.GetContador(*contador->inicio));
  return inicio;
}

TNumerosUsados TNumeracion::UsadosSalida(int tipo, int32_t serie) {
  return Usados(
      "SELECT numerosalida_ FROM salidaalmacen WHERE tipo_=:tipo_ AND serie_=:serie_ AND "
      "numerosalida_ >= :salidaIni ORDER BY numerosalida_ ASC;",
      "salidaIni", [tipo, serie](db::Command& q) {
        q.ParamByName("tipo_").SetInteger(tipo);
        q.ParamByName("serie_").SetInteger(serie);
      });
}

TNumerosUsados TNumeracion::UsadosEntrada(int tipo, int32_t serie) {
  return Usados(
      "SELECT numeroentrada_ FROM entradaalmacen WHERE tipo_=:tipo_ and serie_=:serie_ AND "
      "numeroentrada_ >= :entradaIni ORDER BY numeroentrada_ ASC;",
      "entradaIni", [tipo, serie](db::Command& q) {
        q.ParamByName("tipo_").SetInteger(tipo);
        q.ParamByName("serie_").SetInteger(serie);
      });
}

TNumerosUsados TNumeracion::UsadosFacturaVenta(int32_t serie) {
  return Usados(
      "select FACTURA_ from FACTURA where SERIE_=:SERIE_ AND FACTURA_ >= :NUMEROFACINI order by "
      "FACTURA_ ASC;",
      "NUMEROFACINI", [serie](db::Command& q) { q.ParamByName("SERIE_").SetInteger(serie); });
}

TNumerosUsados TNumeracion::UsadosFacturaCompra(int32_t serie) {
  return Usados(
      "select FACTURA_ from FACTURACOMPRA where SERIEFAC_=:SERIEFAC_ AND FACTURA_ >= "
      ":NUMEROFACINI order by FACTURA_ ASC;",
      "NUMEROFACINI", [serie](db::Command& q) { q.ParamByName("SERIEFAC_").SetInteger(serie); });
}

// ---------------------------------------------------------------------------
// Numbering

namespace {

// The pause before try `intento` + 1: `espera` doubled on each try up to
// the ceiling, then a random part of it (at least half) so that two
// workstations refused together do not try again together.
std::chrono::milliseconds Pausa(const TNumeracion::Reintentos& r, int intento) {
  using std::chrono::milliseconds;
  const int64_t primera = std::max<int64_t>(r.espera.count(), 0);
  const int64_t techo = std::max<int64_t>(r.esperaMaxima.count(), primera);
  int64_t tope = primera;
  for (int i = 1; i < intento && tope < techo; ++i) tope *= 2;
  tope = std::min(tope, techo);
  if (tope < 2) return milliseconds(tope);
  // Each thread its own generator, seeded apart, so that processes started
  // together draw different pauses.
  thread_local std::minstd_rand azar(std::random_device{}());
  std::uniform_int_distribution<int64_t> mitad(tope / 2, tope);
  return milliseconds(mitad(azar));
}

// Read committed without record versions, waiting: the read stops at a row
// whose newest version another transaction has not committed (a series row
// read WITH LOCK is one) and goes on the moment that transaction ends. Only
// whole seconds bound the wait.
std::vector<std::string> ParametrosEspera(std::chrono::milliseconds limite) {
  const int64_t segundos = std::max<int64_t>(1, (limite.count() + 999) / 1000);
  return {"read", "read_committed", "no_rec_version", "wait",
          "lock_timeout=" + std::to_string(segundos)};
}

constexpr const char* kEsperaSerie = "SELECT SERIE_ FROM SERIE WHERE SERIE_ = :SERIE_";

}  // namespace

bool TNumeracion::EsperarSerie(int intento, std::chrono::milliseconds& esperado,
                               db::Database& database, int32_t serie) const {
  const auto total = reintentos_.esperaTotal;
  if (reintentos_.esperar || total.count() <= 0) return Esperar(intento, esperado);
  if (intento >= std::max(1, reintentos_.intentos) || esperado >= total) return false;
  // A transaction of its own beside the caller's, which may not wait: the
  // program's transactions are "nowait", so that no other statement of a
  // save ever hangs on a row.
  db::Transaction espera(database, ParametrosEspera(total - esperado));
  db::Query query(database, espera);
  query.SetSQL(kEsperaSerie);
  query.ParamByName("SERIE_").SetInteger(serie);
  const auto desde = std::chrono::steady_clock::now();
  bool libre = true;
  try {
    query.OpenFirst();
    query.Close();
    espera.Commit();
  } catch (const db::DbError& e) {
    if (!EsConflicto(e)) throw;
    libre = false;  // still held when the time ran out
  }
  esperado += std::chrono::duration_cast<std::chrono::milliseconds>(
      std::chrono::steady_clock::now() - desde);
  return libre;
}

bool TNumeracion::Esperar(int intento, std::chrono::milliseconds& esperado) const {
  if (intento >= std::max(1, reintentos_.intentos)) return false;
  // The total bounds the waiting, not the tries: a zero total (or a zero
  // first pause) leaves only the count of tries.
  const auto total = reintentos_.esperaTotal;
  if (total.count() > 0 && reintentos_.espera.count() > 0 && esperado >= total) return false;
  auto pausa = Pausa(reintentos_, intento);
  if (total.count() > 0 && reintentos_.espera.count() > 0)
    pausa = std::min(pausa, total - esperado);
  esperado += pausa;
  if (reintentos_.esperar)
    reintentos_.esperar(pausa);
  else
    std::this_thread::sleep_for(pausa);
  return true;
}

void TNumeracion::BloquearSerie(TSerie& serie, db::Query& query) const {
  // Only the counters this table has: an older SERIE lacks some of them.
  const auto& columnas = tablecolumns::Of(query, "SERIE");
  std::string lista = "SERIE_";
  for (size_t i = 0; i < TSerie::kNumContadores; ++i) {
    const char* columna = TSerie::ColumnaContador(static_cast<TSerie::Contador>(i));
    if (tablecolumns::Has(columnas, columna)) lista += std::string(", ") + columna;
  }
  query.SetSQL("SELECT " + lista + " FROM SERIE WHERE SERIE_ = :SERIE_ WITH LOCK");
  query.ParamByName("SERIE_").SetInteger(serie.GetSerie());

  std::chrono::milliseconds esperado{0};
  bool existe = false;
  for (int intento = 1;; ++intento) {
    try {
      existe = query.OpenFirst();
      break;
    } catch (const db::DbError& e) {
      query.Close();
      if (!EsConflicto(e)) throw;
      if (!EsperarSerie(intento, esperado, *query.GetDatabase(), serie.GetSerie()))
        throw Exception("No se ha podido numerar: la serie " + std::to_string(serie.GetSerie()) +
                        " está bloqueada por otro usuario. Inténtelo de nuevo.");
    }
  }
  if (!existe) {
    query.Close();
    throw Exception("¡La serie indicada no existe!");
  }
  serie.CargarContadores(query);
  query.Close();
}

int64_t TNumeracion::PrimerNumeroLibre(db::Query& query, const TNumerosUsados& usados,
                                       const TTramoLibre& tramo) {
  return Recorrer(query, usados, tramo);
}

int64_t TNumeracion::PrimerNumeroLibre(db::Statement& sql, const TNumerosUsados& usados,
                                       const TTramoLibre& tramo) {
  return Recorrer(sql, usados, tramo);
}

int32_t TNumeracion::PrimerNumeroLibre(db::Query& query, const TNumerosUsados& usados,
                                       int32_t inicio) {
  // 0 stands for "not numbered yet": no document is ever given it.
  const TTramoLibre tramo{
      std::max<int64_t>(inicio, 1), kMayorNumero,
      "No quedan números libres en la serie: se ha llegado al mayor número posible."};
  return static_cast<int32_t>(Recorrer(query, usados, tramo));
}

int32_t TNumeracion::Proponer(TSerie& serie, const TContadorDocumento* contador, db::Query& query,
                              const TNumerosUsados& usados) const {
  BloquearSerie(serie, query);
  return PrimerNumeroLibre(query, usados, Inicio(serie, contador));
}

void TNumeracion::MoverContador(TSerie& serie, const TContadorDocumento* contador,
                                db::Statement& sql, int32_t numero) {
  if (contador == nullptr || contador->mover == nullptr) return;
  if (numero < serie.GetContador(contador->siguiente)) return;
  (serie.*(contador->mover))(sql, numero + 1);
}

int32_t TNumeracion::Numerar(TSerie& serie, const TContadorDocumento* contador, db::Query& query,
                             db::Statement& sql, const TNumerosUsados& usados) const {
  const int32_t numero = Proponer(serie, contador, query, usados);
  MoverContador(serie, contador, sql, numero);
  return numero;
}

// ---------------------------------------------------------------------------
// Proposals without a counter row

void TNumeracion::ConReintentos(const TObjetoGestion& objeto,
                                const std::function<void()>& paso) const {
  ConReintentos(objeto.GetTitulo(), paso);
}

void TNumeracion::ConReintentos(const std::string& titulo,
                                const std::function<void()>& paso) const {
  std::chrono::milliseconds esperado{0};
  for (int intento = 1;; ++intento) {
    try {
      paso();
      return;
    } catch (const db::DbError& e) {
      if (!EsConflictoOClaveTomada(e)) throw;
      if (!Esperar(intento, esperado))
        throw Exception("No se ha podido obtener un código libre para " + titulo +
                        ". Inténtelo de nuevo.");
    }
  }
}
