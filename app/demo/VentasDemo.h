#pragma once

namespace db {
class Database;
class Transaction;
}  // namespace db

// The demo company's own sales, so that every partner export has something
// to send on the first start: delivery notes dated the day the demo is
// made (the exports' filters default to this month or to today), saved and
// with their stock applied as the ERP's sales window leaves them, and one of
// them invoiced. They go to the demo's customers and articles of
// DATOS_DEMO.sql, in `tr`; the caller commits.
void GuardaVentasDemo(db::Database& database, db::Transaction& tr);
