/*
 * Defines the customer record's field accessors from its .def list, and binds, loads or creates
 * the listaClientes root.
 */
#include "xml/listaClientes.h"

#define XML_CAMPO(elemento, Nombre, Tipo) \
  XML_ACCESOS_DEFINIDOS(CLIXMLcliente, elemento, Nombre, Tipo)
#include "xml/listaClientesCliente.def"
#undef XML_CAMPO

_di_IXMLlistaClientes GetListaClientes(const std::shared_ptr<TXMLDocument>& document) {
  return document->BindRoot<CLIXMLlistaClientes, IXMLlistaClientes>("listaClientes");
}

_di_IXMLlistaClientes LoadListaClientes(const std::string& fileName) {
  return GetListaClientes(TXMLDocument::LoadFromFile(fileName));
}

// Builds a new document and binds its root through GetListaClientes.
_di_IXMLlistaClientes NewListaClientes() { return GetListaClientes(TXMLDocument::NewDocument()); }
