#pragma once
#include <string>

class TArticulo;
namespace db {
class Query;
}

// Registers the article in the warehouse `almacen`, in memory, as the
// partner imports do for each article they create: false, after the box
// "No existe almacén para dar de alta el artículo.", when no warehouse has
// the code (an empty code or one wider than the column included), and false
// when the article's list has a stock row there already. Reads the warehouse
// on the caller's query and transaction.
bool AddArticuloAlmacen(db::Query& query, TArticulo& articulo, const std::string& almacen);
