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

// A handle to a node that a list's Clear, Delete or Remove took out of the
// document: the node is gone, and reading it would read freed memory.
class EXMLNodeRemoved : public Exception {
public:
  explicit EXMLNodeRemoved(const std::string& node)
      : Exception("El nodo \"" + node + "\" ya no forma parte del documento") {}
};

// A position outside a list: the same text as every other list of the
// program raises (the business objects' owning lists included).
class EListError : public Exception {
public:
  explicit EListError(int index)
      : Exception("Índice de lista fuera de límites (" + std::to_string(index) + ")") {}
};
