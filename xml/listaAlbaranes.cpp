#include "xml/listaAlbaranes.h"

#define XML_CAMPO(elemento, Nombre, Tipo) \
  XML_ACCESOS_DEFINIDOS(ALBXMLcabecera, elemento, Nombre, Tipo)
#include "xml/listaAlbaranesCabecera.def"
#undef XML_CAMPO
#define XML_CAMPO(elemento, Nombre, Tipo) \
  XML_ACCESOS_DEFINIDOS(ALBXMLdetalle, elemento, Nombre, Tipo)
#include "xml/listaAlbaranesDetalle.def"
#undef XML_CAMPO

_di_IXMLcabeceraAlbaranList ALBXMLalbaran::GetCabecera() {
  return document_.Handle<IXMLcabeceraAlbaranList>(cabecera_.get());
}

_di_IXMLdetalleAlbaranList ALBXMLalbaran::GetDetalle() {
  return document_.Handle<IXMLdetalleAlbaranList>(detalle_.get());
}

_di_IXMLlistaAlbaranes GetListaAlbaranes(const std::shared_ptr<TXMLDocument>& document) {
  return document->BindRoot<ALBXMLlistaAlbaranes, IXMLlistaAlbaranes>("listaAlbaranes");
}

_di_IXMLlistaAlbaranes LoadListaAlbaranes(const std::string& fileName) {
  return GetListaAlbaranes(TXMLDocument::LoadFromFile(fileName));
}

_di_IXMLlistaAlbaranes NewListaAlbaranes() {
  return GetListaAlbaranes(TXMLDocument::NewDocument());
}
