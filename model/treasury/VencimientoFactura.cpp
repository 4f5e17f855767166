/*
 * Defines the invoice-due steps that the receivable and payable sides share. Each step runs the
 * statement or caption that textos_ supplies, so a side differs only in its texts, its party type
 * and LeerFactura. Party fields go through tercerocartera, both for the due's own party and for
 * the party built on its invoice. The invoice that Select builds is owned by the due, while the
 * one given to SetFactura stays the caller's. The flag in estado_ drives Delete, InsertFila and
 * MarcarSaldado.
 */
#include "model/treasury/VencimientoFactura.h"

#include "model/core/Serie.h"
#include "model/invoices/FacturaEntradaAlmacen.h"
#include "model/invoices/FacturaSalidaAlmacen.h"
#include "model/parties/Cliente.h"
#include "model/parties/Proveedor.h"
#include "model/treasury/TerceroCartera.h"
#include "platform/db/Query.h"
#include "platform/db/Statement.h"

// textos_ keeps only a reference, so the texts passed in must outlive the due.
template <class Tercero, class Factura>
TVencimientoFactura<Tercero, Factura>::TVencimientoFactura(const TTextosVencimientoFactura& textos)
    : tercero_(std::make_unique<Tercero>()), textos_(textos) {
  titulo_ = textos.titulo;
  codigoObjeto_ = textos.codigoObjeto;
}

template <class Tercero, class Factura>
TVencimientoFactura<Tercero, Factura>::~TVencimientoFactura() = default;

template <class Tercero, class Factura>
void TVencimientoFactura<Tercero, Factura>::SetFactura(Factura* factura) {
  // The owned invoice is freed unless the same pointer comes back; a caller's invoice is never
  // freed here.
  if (facturaPropia_.get() != factura) facturaPropia_.reset();
  factura_ = factura;
}

template <class Tercero, class Factura>
int TVencimientoFactura<Tercero, Factura>::Select(db::Query& query) {
  query.SetSQL(textos_.select);
  query.ParamByName("VENCIMIENTO_").SetInteger(VENCIMIENTO_);
  query.Open();
  const int rows = query.RecordCount();
  // With no matching row, the due keeps its fields and stays new.
  if (rows > 0) {
    // The view carries no salesperson: the code stays as it was.
    SetDatos(query);
    estado_ = Letra(query.FieldByName("COBRO_PAGO"));
    const std::string codigo = query.FieldByName("TERCERO_").AsString();
    const std::string nombre = query.FieldByName("NOMTERCERO").AsString();
    const std::string cuenta = query.FieldByName("CTACONTABLE").AsString();
    if (!query.FieldByName("FACTURA_").IsNull()) {
      auto factura = std::make_unique<Factura>();
      // LeerFactura fills the side's own columns first; number, series and party are then set the
      // same way for both sides.
      LeerFactura(*factura, query);
      factura->SetNumero(query.FieldByName("FACTURA_").AsInteger());
      factura->GetSerie().SetSerie(query.FieldByName("SERIE_").AsInteger());
      tercerocartera::Leer(tercerocartera::De(*factura), codigo, nombre, cuenta);
      facturaPropia_ = std::move(factura);
      factura_ = facturaPropia_.get();
    }
    // The due's party gets the same code, name and account as the invoice's party.
    tercerocartera::Leer(*tercero_, codigo, nombre, cuenta);
    SetNuevo(false);
    SetModificado(false);
  }
  query.Close();
  return rows;
}

template <class Tercero, class Factura>
int TVencimientoFactura<Tercero, Factura>::InsertFila(db::Statement& sql) {
  sql.SetSQL(textos_.insert);
  tercerocartera::Asignar(sql, *tercero_);
  AsignarPositivo(sql, "SERIE_", factura_ ? factura_->GetSerieCodigo() : 0);
  AsignarPositivo(sql, "FACTURA_", factura_ ? factura_->GetNumero() : 0);
  sql.ParamByName("NUMERO").SetInteger(NUMERO);
  sql.ParamByName("VENCIMIENTO_").SetInteger(VENCIMIENTO_);
  AsignarLetra(sql, textos_.columnaEstado, estado_);
  return sql.Execute();
}

template <class Tercero, class Factura>
int TVencimientoFactura<Tercero, Factura>::Delete(db::Statement& sql) {
  const char* titulo = textos_.tituloEliminar;
  // Settled is checked before attached; the settled text is closed with the due number and a
  // parenthesis.
  if (estado_ == 'S')
    return Rehusar(titulo, textos_.eliminarSaldado + NumeroVencimientoTexto(VENCIMIENTO_) + ")");
  if (factura_)
    return Rehusar(titulo, "No se puede eliminar el vencimiento " +
                               NumeroVencimientoTexto(VENCIMIENTO_) +
                               ".\r\nEstá asociado a la factura " +
                               NumeroVencimientoTexto(factura_->GetSerieCodigo(), 4) + "/" +
                               NumeroVencimientoTexto(factura_->GetNumero()));
  return TVencimiento::Delete(sql);
}

template <class Tercero, class Factura>
int32_t TVencimientoFactura<Tercero, Factura>::GetNumerosVencimiento(db::Query& query) {
  const int32_t serie = factura_ ? factura_->GetSerieCodigo() : 0;
  const int32_t numero = factura_ ? factura_->GetNumero() : 0;
  return NumeroLibre(query, textos_.numeros, [serie, numero](db::Command& c) {
    c.ParamByName("serie_").SetInteger(serie);
    c.ParamByName("factura_").SetInteger(numero);
  });
}

template <class Tercero, class Factura>
double TVencimientoFactura<Tercero, Factura>::GetSumasDebeHaber(db::Query& query) {
  // EsDeudor picks the direction: debits of 100 and credits of 40 give 60 on the receivable side,
  // while credits of 250 and debits of 100 give 150 on the payable side.
  return Saldo(query, textos_.saldo, EsDeudor());
}

template <class Tercero, class Factura>
int TVencimientoFactura<Tercero, Factura>::DeleteMovimientosPosteriores(db::Statement& sql) {
  return BorrarConVencimiento(sql, textos_.posteriores);
}

template <class Tercero, class Factura>
int TVencimientoFactura<Tercero, Factura>::UpdateEstado(db::Statement& sql) {
  sql.SetSQL(textos_.estado);
  AsignarLetra(sql, textos_.columnaEstado, estado_);
  sql.ParamByName("VENCIMIENTO_").SetInteger(VENCIMIENTO_);
  const int rows = sql.Execute();
  SetFlags(false, false, true);
  return rows;
}

template <class Tercero, class Factura>
void TVencimientoFactura<Tercero, Factura>::MarcarSaldado(db::Statement& sql) {
  // Set before the write so that the UPDATE carries 'S'.
  estado_ = 'S';
  UpdateEstado(sql);
}

// Both sides are instantiated here because the definitions live only in this file.
template class TVencimientoFactura<TCliente, TFacturaSalidaAlmacen>;
template class TVencimientoFactura<TProveedor, TFacturaEntradaAlmacen>;
