#pragma once
#include <cstdint>

#include "model/core/ListaPropia.h"
#include "model/invoices/LineaAlmacen.h"

class TAlmacen;

namespace db {
class Statement;
}  // namespace db

// What the goods-out and goods-in documents do alike with their line lists;
// they differ only in the line table and the Intrastat side.
namespace lineasdocumento {

using TListaLineas = TListaPropia<TLineaAlmacen>;

struct TDocumentoLineas {
  const char* tablaLineas;  // "LINEASALIDA" / "LINEAENTRADA"
  const char* es;           // the Intrastat side, "S" / "E"
  int32_t tipo;
  int32_t serie;
  int32_t numero;
};

// Numbers the lines 0, 1, 2 ... in list order, gives each a copy of the
// document's warehouse and inserts it. The number of lines.
int InsertLineas(TListaLineas& lineas, const TAlmacen& almacen, db::Statement& sql);

// Brings the stored lines of a stored document in line with the list: the
// lines are numbered 0 ... n-1 first, the stored lines numbered from n up and
// their Intrastat rows are deleted, then each line is updated when its row
// exists and inserted otherwise. The number of lines.
int SaveLineas(TListaLineas& lineas, const TAlmacen& almacen, db::Statement& sql,
               const TDocumentoLineas& documento);

// Deletes the Intrastat rows of the document's side, then every stored line
// (their texts go with them); the line rows deleted.
int DeleteAllLineas(db::Statement& sql, const TDocumentoLineas& documento);

// 0 when every line's state is 0 (an empty list too), 1 when every one is 1,
// else 2.
int ComputeEstado(const TListaLineas& lineas, int32_t (TLineaAlmacen::*estado)() const);

}  // namespace lineasdocumento
