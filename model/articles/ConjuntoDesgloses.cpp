#include "model/articles/ConjuntoDesgloses.h"

TConjuntoDesgloses::~TConjuntoDesgloses() { Clear(); }

int TConjuntoDesgloses::Load(db::Query&, bool) { return 0; }

int TConjuntoDesgloses::Insert(db::Statement&) { return 0; }

int TConjuntoDesgloses::Save(db::Statement&) { return 0; }

int TConjuntoDesgloses::Clear() { return 0; }
