#pragma once
#include <cstdint>
#include <memory>

class TAlbaranVenta;

// An empty sales document of a type: 8 a sales quote, 9 a customer order,
// any other a delivery note. For the code that finds a document by its key
// (the links between lines) and must build it with the class of its type.
std::unique_ptr<TAlbaranVenta> NuevoDocumentoVenta(int32_t tipo);
