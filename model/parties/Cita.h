#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <utility>

#include "model/articles/ArticuloConCompanias.h"
#include "model/core/ListaPropia.h"
#include "model/core/ObjetoGestion.h"
#include "platform/core/DateTime.h"

class TArticulo;
class TCliente;
class TEstadoCita;
class TVendedor;

// An appointment (table CITA): a salesperson's visit to a customer, with the
// contact and telephone to ask for, when it starts and ends, its state, the
// calendar event it was sent as, and the articles booked in it (table
// ARTCITA).
//
// Each booked article is an article held with its five companions, carrying
// the line in its own fields: its code, its name (the line's CONCEPTO), its
// sales factor (the duration TIEMPO_MM, in minutes) and its selected variant
// (DESGLOSE_).
//
// Its statements run on the caller's query or statement and transaction;
// nothing commits and database errors reach the caller. Only the fill from a
// row keeps what it cannot read to itself.
class TCita : public TObjetoGestion {
public:
  // The row's fields, named after their columns.
  struct Datos {
    int32_t CITA_ = 0;
    std::string CONTACTO;
    std::string TELEFONO;
    TDateTime FECHA_INI = 0;
    TDateTime FECHA_FIN = 0;
    std::string EVENTID;
    std::string EVENTCALENDARID;
    int32_t EVENTSEQUENCE = 0;
    bool ENVIADA = false;
    std::string EMAIL;
  };

  using Articulos = TListaPropia<TArticulo, TArticuloConCompanias::Ptr>;

  TCita();
  ~TCita() override;
  TCita(const TCita&) = delete;
  TCita& operator=(const TCita&) = delete;

  // The key is an integer that SetCodigo does not take: the browse
  // operations read it from the row themselves. Next and Prior answer false
  // when the browse data set could not move.
  bool Locate() override;
  bool Next() override;
  bool Prior() override;
  bool First() override;
  bool Last() override;

  // Customer, salesperson and state by their own Clear; the lines freed.
  void Clear() override;
  // The first number of 1, 2, 3... that no appointment has. Only a
  // proposal: callers insert with it inside TNumeracion::ConReintentos.
  Variant GetSiguienteCodigo(db::Query& query) override;
  // Reads the row in the ERP's order; a column the row lacks (or cannot
  // give) ends the fill quietly: what was read before it keeps its new value,
  // the rest and the flags stay as they were. Loaded when the whole row was
  // read. Of the customer and the salesperson only the codes are set; the
  // state's colour only from a column COLORESTADO, and only for a state.
  void SetDatos(db::Command& row) override;
  // The row, then the lines numbered 0..n-1. A state 0 is stored as NULL.
  // The rows of CITA; neither new, modified nor loaded.
  int Insert(db::Statement& sql) override;
  // The row of the code, then always the lines of the code (none when there
  // is no row). The record count of CITA.
  int Select(db::Query& query) override;
  // The lines, then the row; the rows deleted from CITA. Neither new,
  // modified nor loaded.
  int Delete(db::Statement& sql) override;
  // The row, then the stored lines replaced by the list, numbered 0..n-1.
  // The rows of CITA; loaded.
  int Update(db::Statement& sql) override;
  Variant GetCodigo() const override { return Variant(d_.CITA_); }

  // Stores the sent flag alone ("S"/"N"); the object's own flag stays as it
  // is. The statement is closed also when it fails. The rows affected.
  int UpdateEnviada(db::Statement& sql, bool enviada);

  // Replaces the lines by the stored ones of the code, in ORDEN and then
  // article order, each article loaded with its properties and variants;
  // its name, factor and selected variant then come from the line. A
  // DESGLOSE_ that no variant of the article has selects none. Returns the
  // lines read.
  int LoadArticulos(db::Query& query);
  // Writes the lines in list order, ORDEN from 0. The rows inserted.
  int InsertArticulos(db::Statement& sql);
  // Deletes the stored lines of the code; the rows deleted.
  int DeleteArticulos(db::Statement& sql);
  // Frees every line with its companions.
  void ClearArticulos();
  // Appends a line: a new article with five new companions, its subfamily
  // holding the article's own family.
  TArticulo* AddArticulo();
  const Articulos& GetArticulos() const { return articulos_; }
  TArticulo* GetArticulo(int index) const { return articulos_.Get(index); }
  int GetArticulosCount() const { return articulos_.Count(); }

  void SetCita(int32_t codigo) { d_.CITA_ = codigo; }
  int32_t GetCita() const { return d_.CITA_; }
  void SetContacto(std::string texto) { d_.CONTACTO = std::move(texto); }
  void SetTelefono(std::string texto) { d_.TELEFONO = std::move(texto); }
  void SetFechaIni(TDateTime fecha) { d_.FECHA_INI = fecha; }
  void SetFechaFin(TDateTime fecha) { d_.FECHA_FIN = fecha; }
  void SetEventId(std::string texto) { d_.EVENTID = std::move(texto); }
  void SetEventCalendarId(std::string texto) { d_.EVENTCALENDARID = std::move(texto); }
  void SetEventSequence(int32_t valor) { d_.EVENTSEQUENCE = valor; }
  void SetEnviada(bool valor) { d_.ENVIADA = valor; }
  void SetEmail(std::string texto) { d_.EMAIL = std::move(texto); }
  const Datos& GetDatos() const { return d_; }
  Datos& GetDatos() { return d_; }

  TCliente& GetCliente() const { return *cliente_; }
  // Only its salesperson code is used.
  TVendedor& GetVendedor() const { return *vendedor_; }
  TEstadoCita& GetEstado() const { return *estado_; }

private:
  struct Columnas;  // the column tables, in the source

  void TomarCodigoDelBrowse();
  int Guardar(db::Statement& sql, const char* texto, bool estadoComoTexto);
  // Raises naming the first line value that its column cannot hold, before
  // any statement runs.
  void CheckArticulos() const;

  Datos d_;
  std::unique_ptr<TCliente> cliente_;
  std::unique_ptr<TVendedor> vendedor_;
  std::unique_ptr<TEstadoCita> estado_;
  Articulos articulos_;
};
