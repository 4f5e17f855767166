#include "xml/listaFacturas.h"

#define XML_CAMPO(elemento, Nombre, Tipo) \
  XML_ACCESOS_DEFINIDOS(FACXMLcabecera, elemento, Nombre, Tipo)
#include "xml/listaFacturasCabecera.def"
#undef XML_CAMPO
#define XML_CAMPO(elemento, Nombre, Tipo) \
  XML_ACCESOS_DEFINIDOS(FACXMLdetalle, elemento, Nombre, Tipo)
#include "xml/listaFacturasDetalle.def"
#undef XML_CAMPO

_di_IXMLcabeceraFacturaList FACXMLfactura::GetCabecera() {
  return document_.Handle<IXMLcabeceraFacturaList>(cabecera_.get());
}

_di_IXMLdetalleFacturaList FACXMLfactura::GetDetalle() {
  return document_.Handle<IXMLdetalleFacturaList>(detalle_.get());
}

_di_IXMLlistaFacturas GetListaFacturas(const std::shared_ptr<TXMLDocument>& document) {
  return document->BindRoot<FACXMLlistaFacturas, IXMLlistaFacturas>("listaFacturas");
}

_di_IXMLlistaFacturas LoadListaFacturas(const std::string& fileName) {
  return GetListaFacturas(TXMLDocument::LoadFromFile(fileName));
}

_di_IXMLlistaFacturas NewListaFacturas() { return GetListaFacturas(TXMLDocument::NewDocument()); }
