/*
 * Defines the article record's field accessors from its .def list and binds or loads the
 * listaArticulos root.
 */
#include "xml/listaArticulos.h"

#define XML_CAMPO(elemento, Nombre, Tipo) \
  XML_ACCESOS_DEFINIDOS(ARTXMLarticulo, elemento, Nombre, Tipo)
#include "xml/listaArticulosArticulo.def"
#undef XML_CAMPO

_di_IXMLlistaArticulos GetListaArticulos(const std::shared_ptr<TXMLDocument>& document) {
  // Binds the document element named listaArticulos as an ARTXMLlistaArticulos.
  return document->BindRoot<ARTXMLlistaArticulos, IXMLlistaArticulos>("listaArticulos");
}

_di_IXMLlistaArticulos LoadListaArticulos(const std::string& fileName) {
  return GetListaArticulos(TXMLDocument::LoadFromFile(fileName));
}
