#pragma once
#include <cstddef>
#include <string>

#include "platform/core/Exception.h"

// The item at a position of a business object's owning list (a vector of
// unique or deleter-carrying pointers), raising the list-index error that
// the program's collections have always shown for a position outside it.
template <class Lista>
auto ItemDeLista(const Lista& items, int index) -> decltype(items[0].get()) {
  if (index < 0 || static_cast<std::size_t>(index) >= items.size())
    throw Exception("Índice de lista fuera de límites (" + std::to_string(index) + ")");
  return items[static_cast<std::size_t>(index)].get();
}
