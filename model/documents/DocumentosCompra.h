#pragma once
#include <cstdint>
#include <memory>

class TAlbaranCompra;

// An empty purchase document of a type: 8 a purchase proposal, 9 a purchase
// order, any other a purchase delivery note. For the code that finds a
// document by its key (the links between lines) and must build it with the
// class of its type.
std::unique_ptr<TAlbaranCompra> NuevoDocumentoCompra(int32_t tipo);
