/*
 * Implements the load, insert and delete steps shared by customer and supplier advances, driven by
 * the statements and column names in a TTextosAnticipo. Cargar runs a select, fills the due from
 * the first row and passes that same row to the caller's step. Select builds an owned document
 * from it when TIPO_ is set and leaves the party to LeerTercero. InsertFila writes the kind's row
 * from the attached document, which CheckInsert requires. Both sides are instantiated at the end.
 */
#include "model/treasury/VtoAnticipo.h"

#include <type_traits>

#include "model/core/EntradaAlmacen.h"
#include "model/core/RowFields.h"
#include "model/core/SalidaAlmacen.h"
#include "model/core/Serie.h"
#include "model/parties/Cliente.h"
#include "model/parties/Proveedor.h"
#include "model/treasury/TerceroCartera.h"
#include "platform/core/Exception.h"
#include "platform/db/Query.h"
#include "platform/db/Statement.h"

namespace {

// Reads an optional column: a column missing from the row or holding NULL gives 0, so a due with
// no REFERENCIASVTO match gets zero references. V picks the double or the integer accessor at
// compile time.
template <class V>
V Valor(db::Command& row, const char* nombre) {
  db::Field* f = rowfields::Find(row, nombre);
  if (!f || f->IsNull()) return V(0);
  if constexpr (std::is_floating_point_v<V>)
    return f->AsDouble();
  else
    return f->AsInteger();
}

}  // namespace

void TVtoAnticipo::SetDatos(db::Command& row) {
  // The base fills the due's own columns before the reference fields are read.
  TVencimiento::SetDatos(row);
  tipoRef_ = Valor<int32_t>(row, "TIPO_REF");
  serieRef_ = Valor<int32_t>(row, "SERIE_REF");
  numDocRef_ = Valor<int32_t>(row, "NUMDOC_REF");
  facturaRef_ = Valor<int32_t>(row, "FACTURA_REF");
  importeRef_ = Valor<double>(row, "IMPORTE_REF");
}

int TVtoAnticipo::Cargar(db::Query& query, const char* texto,
                         const std::function<void(db::Query&)>& cargar) {
  query.SetSQL(texto);
  query.ParamByName("VENCIMIENTO_").SetInteger(VENCIMIENTO_);
  query.Open();
  int rows = 0;
  // With no rows, nothing is set and 0 is returned. Otherwise the count, taken after moving to the
  // last row, covers every REFERENCIASVTO match.
  if (!query.IsEmpty()) {
    SetDatos(query);
    cargar(query);
    // Marked as stored and unchanged only after both SetDatos and the caller's step have read the
    // row.
    SetNuevo(false);
    SetModificado(false);
    query.Last();
    rows = query.RecordCount();
  }
  query.Close();
  return rows;
}

// Only a reference to textos is kept, so the texts must live as long as the advance.
template <class Tercero, class Documento>
TVtoAnticipoDe<Tercero, Documento>::TVtoAnticipoDe(const TTextosAnticipo& textos)
    : textos_(textos), tercero_(std::make_unique<Tercero>()) {}

template <class Tercero, class Documento>
TVtoAnticipoDe<Tercero, Documento>::~TVtoAnticipoDe() = default;

template <class Tercero, class Documento>
void TVtoAnticipoDe<Tercero, Documento>::SetDocumento(Documento* documento) {
  // Frees the owned document unless that same document is passed back; any other pointer, nullptr
  // included, releases it.
  if (documentoPropio_.get() != documento) documentoPropio_.reset();
  documento_ = documento;
}

template <class Tercero, class Documento>
void TVtoAnticipoDe<Tercero, Documento>::SetDocumentoPropio(std::unique_ptr<Documento> documento) {
  documentoPropio_ = std::move(documento);
  documento_ = documentoPropio_.get();
}

template <class Tercero, class Documento>
int TVtoAnticipoDe<Tercero, Documento>::Select(db::Query& query) {
  return Cargar(query, textos_.select, [this](db::Query& row) {
    const std::string codigo = row.FieldByName(textos_.columnaTercero).AsString();
    const std::string nombre = row.FieldByName("NOMBRE").AsString();
    const std::string cuenta = row.FieldByName("CTACONANTICIPOS").AsString();
    // A NULL TIPO_ leaves whatever document is already attached.
    if (!row.FieldByName("TIPO_").IsNull()) {
      auto documento = std::make_unique<Documento>();
      const int32_t tipo = row.FieldByName("TIPO_").AsInteger();
      documento->SetTipo(tipo);
      documento->SetFecha(row.FieldByName("FECHADOC").AsDateTime());
      documento->SetNumero(row.FieldByName(textos_.columnaNumero).AsInteger());
      documento->GetSerie().SetSerie(row.FieldByName("SERIE_").AsInteger());
      tercerocartera::LeerConAnticipos(tercerocartera::De(*documento), codigo, nombre, cuenta);
      documentoPropio_ = std::move(documento);
      documento_ = documentoPropio_.get();
      // Records the kind of document from its type code.
      MarcarDocumento(tipo);
    }
    // The party is read whether or not a document was built.
    LeerTercero(*tercero_, codigo, nombre, cuenta);
  });
}

template <class Tercero, class Documento>
void TVtoAnticipoDe<Tercero, Documento>::CheckInsert() const {
  if (!documento_)
    throw Exception("El anticipo " + NumeroVencimientoTexto(VENCIMIENTO_) + " no tiene documento.");
}

template <class Tercero, class Documento>
int TVtoAnticipoDe<Tercero, Documento>::InsertFila(db::Statement& sql) {
  sql.SetSQL(textos_.insert);
  sql.ParamByName("VENCIMIENTO_").SetInteger(VENCIMIENTO_);
  // The party columns come from the document's party, not from the advance's own.
  tercerocartera::Asignar(sql, tercerocartera::De(*documento_));
  sql.ParamByName("SERIE_").SetInteger(documento_->GetSerieCodigo());
  // The name of the number column differs by side and is taken from the texts.
  sql.ParamByName(textos_.columnaNumero).SetInteger(documento_->GetNumero());
  sql.ParamByName("TIPO_").SetInteger(documento_->GetTipo());
  sql.ParamByName("NUMERO").SetInteger(NUMERO);
  return sql.Execute();
}

template <class Tercero, class Documento>
int TVtoAnticipoDe<Tercero, Documento>::DeleteMovimientosPosteriores(db::Statement& sql) {
  return BorrarConVencimiento(sql, textos_.posteriores);
}

// Both sides are defined here, so the header needs only the declarations.
template class TVtoAnticipoDe<TCliente, TSalidaAlmacen>;
template class TVtoAnticipoDe<TProveedor, TEntradaAlmacen>;
