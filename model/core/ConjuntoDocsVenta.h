#pragma once
#include <memory>
#include <vector>

class TDocumentoVenta;

// An owning list of sales documents: the documents open at a restaurant
// table. The documents are of the concrete sales kinds and go through their
// virtual destructor. The owner adds and reads through Lista directly.
class TConjuntoDocsVenta {
public:
  TConjuntoDocsVenta();
  ~TConjuntoDocsVenta();
  TConjuntoDocsVenta(const TConjuntoDocsVenta&) = delete;
  TConjuntoDocsVenta& operator=(const TConjuntoDocsVenta&) = delete;

  // Destroys every document and empties the list; the entries walked.
  int Clear();

  std::vector<std::unique_ptr<TDocumentoVenta>> Lista;
};
