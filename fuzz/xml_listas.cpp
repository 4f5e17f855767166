// Partner XML lists as they come from the Estrella Galicia server: any bytes
// are parsed in the encoding they declare, bound as each of the four lists,
// and every field of every record is read and written back. Then every node
// is walked, and items are removed from every list: a handle to a removed
// node must raise, never read what pugixml freed.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>
#include <vector>

#include "platform/core/Exception.h"
#include "xml/XMLDocument.h"
#include "xml/listaAlbaranes.h"
#include "xml/listaArticulos.h"
#include "xml/listaClientes.h"
#include "xml/listaFacturas.h"

namespace {

// A field's conversion error or a field that is no single text node is the
// document's fault and an answer of ours; anything else escapes and fails.
template <class Accion>
void Probar(Accion accion) {
  try {
    accion();
  } catch (const Exception&) {
  }
}

#define XML_CAMPO(elemento, Nombre, Tipo) \
  Probar([&] { registro->Set##Nombre(registro->Get##Nombre()); });

template <class Registro>
void RecorrerCabeceraAlbaran(const Registro& registro) {
#include "xml/listaAlbaranesCabecera.def"
}
template <class Registro>
void RecorrerDetalleAlbaran(const Registro& registro) {
#include "xml/listaAlbaranesDetalle.def"
}
template <class Registro>
void RecorrerArticulo(const Registro& registro) {
#include "xml/listaArticulosArticulo.def"
}
template <class Registro>
void RecorrerCliente(const Registro& registro) {
#include "xml/listaClientesCliente.def"
}
template <class Registro>
void RecorrerCabeceraFactura(const Registro& registro) {
#include "xml/listaFacturasCabecera.def"
}
template <class Registro>
void RecorrerDetalleFactura(const Registro& registro) {
#include "xml/listaFacturasDetalle.def"
}

#undef XML_CAMPO

// Every item of a list, also asking one past the end.
template <class Lista, class Visita>
void PorCadaItem(const Lista& lista, Visita visita) {
  const int count = lista->GetCount();
  for (int i = 0; i < count; ++i) visita(lista->GetItem(i));
  Probar([&] { lista->GetItem(count); });
}

// Every node below `node`; nested lists of a partner's file are a few levels
// deep, and a hostile one must not take the stack.
void Recorre(const _di_IXMLNode& node, int profundidad) {
  (void)node->GetNodeName();
  (void)node->GetXML();
  if (profundidad == 32) return;
  for (const _di_IXMLNode& hijo : node->GetChildNodes()) Recorre(hijo, profundidad + 1);
}

void DebeFaltar(const _di_IXMLNode& node) {
  try {
    (void)node->GetXML();
  } catch (const EXMLNodeRemoved&) {
    return;
  }
  std::abort();  // a removed node answered
}

// Node by index, child nodes, then the three ways out of a list.
void Opera(const _di_IXMLNodeCollection& lista) {
  const int count = lista->GetCount();
  for (int i = 0; i < count; ++i) (void)lista->GetNode(i)->GetNodeName();
  Probar([&] { lista->GetNode(count); });
  for (const _di_IXMLNode& hijo : lista->GetChildNodes()) Recorre(hijo, 0);
  if (count == 0) return;
  const _di_IXMLNode primero = lista->GetNode(0);
  const std::vector<_di_IXMLNode> debajo = primero->GetChildNodes();
  if (lista->Remove(primero) != 0) std::abort();
  DebeFaltar(primero);
  for (const _di_IXMLNode& hijo : debajo) DebeFaltar(hijo);
  Probar([&] { lista->Delete(-1); });
  if (lista->GetCount() > 0) {
    const _di_IXMLNode ultimo = lista->GetNode(lista->GetCount() - 1);
    lista->Delete(lista->GetCount() - 1);
    DebeFaltar(ultimo);
  }
  const std::vector<_di_IXMLNode> resto = lista->GetChildNodes();
  lista->Clear();
  if (lista->GetCount() != 0) std::abort();
  for (const _di_IXMLNode& hijo : resto) Probar([&] { Recorre(hijo, 0); });
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::shared_ptr<TXMLDocument> document;
  try {
    document =
        TXMLDocument::LoadFromBytes(std::string_view(reinterpret_cast<const char*>(data), size));
  } catch (const EXMLDocError&) {
    return 0;
  }

  if (const _di_IXMLlistaAlbaranes lista = GetListaAlbaranes(document)) {
    for (int i = 0; i < lista->GetCount(); ++i) {
      const _di_IXMLalbaran albaran = lista->GetAlbaran(i);
      PorCadaItem(albaran->GetCabecera(), [](auto r) { RecorrerCabeceraAlbaran(r); });
      PorCadaItem(albaran->GetDetalle(), [](auto r) { RecorrerDetalleAlbaran(r); });
      Opera(albaran->GetCabecera());
      Opera(albaran->GetDetalle());
    }
    lista->Insert(0);
    Opera(lista);
  }
  if (const _di_IXMLlistaArticulos lista = GetListaArticulos(document)) {
    for (int i = 0; i < lista->GetCount(); ++i) RecorrerArticulo(lista->GetArticulo(i));
    Opera(lista);
  }
  if (const _di_IXMLlistaClientes lista = GetListaClientes(document)) {
    for (int i = 0; i < lista->GetCount(); ++i) RecorrerCliente(lista->GetCliente(i));
    Opera(lista);
  }
  if (const _di_IXMLlistaFacturas lista = GetListaFacturas(document)) {
    for (int i = 0; i < lista->GetCount(); ++i) {
      const _di_IXMLfactura factura = lista->GetFactura(i);
      PorCadaItem(factura->GetCabecera(), [](auto r) { RecorrerCabeceraFactura(r); });
      PorCadaItem(factura->GetDetalle(), [](auto r) { RecorrerDetalleFactura(r); });
      Opera(factura->GetCabecera());
      Opera(factura->GetDetalle());
    }
    Opera(lista);
  }
  (void)document->GetXML();
  return 0;
}
