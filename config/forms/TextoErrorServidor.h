#pragma once
#include <string>

namespace db {
class DbError;
}

// The text shown for a database error. When no server answered at the
// address (Firebird's network error), it adds that no database server answers
// there and that the address "0.0.0.0" opens the database file on this
// machine: on a fresh machine no server runs, and the default address of a
// connection is 127.0.0.1.
std::string TextoErrorServidor(const db::DbError& error);
