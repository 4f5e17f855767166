/*
 * Defines the accessors of invoice header and line records from their .def field lists, and the
 * factura record, which owns one list of each kind on its own element. It answers child lookups
 * from those lists and marks them removed with itself.
 */
#include "xml/listaFacturas.h"

// Each XML_CAMPO entry of the .def expands to one field's accessor definitions for FACXMLcabecera.
#define XML_CAMPO(elemento, Nombre, Tipo) \
  XML_ACCESOS_DEFINIDOS(FACXMLcabecera, elemento, Nombre, Tipo)
#include "xml/listaFacturasCabecera.def"
#undef XML_CAMPO
#define XML_CAMPO(elemento, Nombre, Tipo) \
  XML_ACCESOS_DEFINIDOS(FACXMLdetalle, elemento, Nombre, Tipo)
#include "xml/listaFacturasDetalle.def"
#undef XML_CAMPO

_di_IXMLcabeceraFacturaList FACXMLfactura::GetCabecera() {
  (void)Node();  // a removed record's lists are gone with it
  return document_.Handle<IXMLcabeceraFacturaList>(cabecera_.get());
}

_di_IXMLdetalleFacturaList FACXMLfactura::GetDetalle() {
  (void)Node();
  return document_.Handle<IXMLdetalleFacturaList>(detalle_.get());
}

std::shared_ptr<IXMLNode> FACXMLfactura::ChildHandle(pugi::xml_node child) {
  // The header list is asked first and then the line list, so the base class only sees a child
  // that neither list holds.
  if (std::shared_ptr<IXMLNode> item = cabecera_->ItemHandleOf(child)) return item;
  if (std::shared_ptr<IXMLNode> item = detalle_->ItemHandleOf(child)) return item;
  return TXMLNode::ChildHandle(child);
}

void FACXMLfactura::MarkRemoved() {
  // Both lists are marked removed, lines first, before the record itself.
  detalle_->MarkRemoved();
  cabecera_->MarkRemoved();
  TXMLNode::MarkRemoved();
}

_di_IXMLlistaFacturas GetListaFacturas(const std::shared_ptr<TXMLDocument>& document) {
  // Binds the document element named listaFacturas as a FACXMLlistaFacturas.
  return document->BindRoot<FACXMLlistaFacturas, IXMLlistaFacturas>("listaFacturas");
}

_di_IXMLlistaFacturas LoadListaFacturas(const std::string& fileName) {
  return GetListaFacturas(TXMLDocument::LoadFromFile(fileName));
}

_di_IXMLlistaFacturas NewListaFacturas() { return GetListaFacturas(TXMLDocument::NewDocument()); }
