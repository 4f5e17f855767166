#pragma once
#include <string>

#include "platform/core/Exception.h"

// The errors the partner XML documents raise. A bad number in a field is no
// error of ours: the conversion's own Exception reaches the caller unchanged.

// A file that cannot be opened or read, or that is not well-formed XML.
class EXMLDocError : public Exception {
public:
  using Exception::Exception;
};

// A field element that holds child elements, a comment or several pieces of
// text has no single value to read or replace.
class EXMLNotSingleTextNode : public Exception {
public:
  explicit EXMLNotSingleTextNode(const std::string& element)
      : Exception("El elemento \"" + element + "\" no contiene un único nodo de texto") {}
};

// A position outside a list: the same text as every other list of the
// program raises (the business objects' owning lists included).
class EListError : public Exception {
public:
  explicit EListError(int index)
      : Exception("Índice de lista fuera de límites (" + std::to_string(index) + ")") {}
};
