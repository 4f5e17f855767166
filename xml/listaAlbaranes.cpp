/*
 * Defines the accessors of header and line records from their .def field lists, and the albaran
 * record, which owns one list of each kind on its own element. The record answers child lookups
 * from those lists and marks them removed with itself.
 */
#include "xml/listaAlbaranes.h"

// Each XML_CAMPO entry of the .def expands to one field's accessor definitions for ALBXMLcabecera.
#define XML_CAMPO(elemento, Nombre, Tipo) \
  XML_ACCESOS_DEFINIDOS(ALBXMLcabecera, elemento, Nombre, Tipo)
#include "xml/listaAlbaranesCabecera.def"
#undef XML_CAMPO
#define XML_CAMPO(elemento, Nombre, Tipo) \
  XML_ACCESOS_DEFINIDOS(ALBXMLdetalle, elemento, Nombre, Tipo)
#include "xml/listaAlbaranesDetalle.def"
#undef XML_CAMPO

_di_IXMLcabeceraAlbaranList ALBXMLalbaran::GetCabecera() {
  (void)Node();  // a removed record's lists are gone with it
  return document_.Handle<IXMLcabeceraAlbaranList>(cabecera_.get());
}

_di_IXMLdetalleAlbaranList ALBXMLalbaran::GetDetalle() {
  (void)Node();
  return document_.Handle<IXMLdetalleAlbaranList>(detalle_.get());
}

std::shared_ptr<IXMLNode> ALBXMLalbaran::ChildHandle(pugi::xml_node child) {
  // The header list is asked first and then the line list, so the base class only sees a child
  // that neither list holds.
  if (std::shared_ptr<IXMLNode> item = cabecera_->ItemHandleOf(child)) return item;
  if (std::shared_ptr<IXMLNode> item = detalle_->ItemHandleOf(child)) return item;
  return TXMLNode::ChildHandle(child);
}

void ALBXMLalbaran::MarkRemoved() {
  // Both lists are marked removed, lines first, before the record itself.
  detalle_->MarkRemoved();
  cabecera_->MarkRemoved();
  TXMLNode::MarkRemoved();
}

_di_IXMLlistaAlbaranes GetListaAlbaranes(const std::shared_ptr<TXMLDocument>& document) {
  // Binds the document element named listaAlbaranes as an ALBXMLlistaAlbaranes.
  return document->BindRoot<ALBXMLlistaAlbaranes, IXMLlistaAlbaranes>("listaAlbaranes");
}

_di_IXMLlistaAlbaranes LoadListaAlbaranes(const std::string& fileName) {
  return GetListaAlbaranes(TXMLDocument::LoadFromFile(fileName));
}

_di_IXMLlistaAlbaranes NewListaAlbaranes() {
  return GetListaAlbaranes(TXMLDocument::NewDocument());
}
