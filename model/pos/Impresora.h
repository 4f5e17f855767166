#pragma once
#include <array>
#include <cstdint>
#include <string>

#include "model/pos/DispositivoSalida.h"

// A point-of-sale printer (table IMPRESORA): the system printer it prints
// on, its cash drawer and paper cutter, the copies of a ticket, the room it
// serves and one print format per kind of document.
class TImpresora : public TDispositivoSalida {
public:
  // The ESC/POS drawer pulse (ESC p 0, 25 and 255 ms) and full cut (GS V 0)
  // as decimal bytes.
  static constexpr const char* kSecuenciaCajon = "27,112,48,25,255";
  static constexpr const char* kSecuenciaCortePapel = "29,86,48";

  // The print formats, in the order of their columns.
  enum Formato {
    fmtTicket,
    fmtTicketBorrador,
    fmtTicketRegalo,
    fmtResumenTicket,
    fmtVale,
    fmtFactura,
    fmtMvtoCaja,
    fmtComanda,
    fmtComandaEnvioOrden,
    fmtComandaCambioLoc,
    fmtBonoCliente,
    fmtResumenCierreTurno,
    fmtResumenCierreCaja,
    fmtResumenIva,
    fmtCita,
    kNumFormatos
  };
  static const char* ColumnaFormato(Formato formato);

  TImpresora();
  ~TImpresora() override;

  // Empties code, description, system printer and room only: formats,
  // copies, sequences and flags stay.
  void Clear() override;
  // Every column of an IMPRESORA row is required; the printer is not
  // cleared first.
  void SetDatos(db::Command& row) override;
  // A new row; the three flags cleared. A room below 1 is stored as NULL.
  // A text longer than its column is refused naming it, before anything is
  // written.
  int Insert(db::Statement& sql) override;
  // Every column but the code, in the code's row. Loaded.
  int Update(db::Statement& sql) override;
  // By the system printer's name (IMPSISTEMA) or by the code.
  int FindCodigo(db::Query& query, bool porNombre) override;
  // Copies every setting of the other printer, not the state flags, and
  // empties this printer's article list.
  void Assign(const TImpresora& other);

  const std::string& GetImpSistema() const { return d_.impSistema; }
  void SetImpSistema(std::string value) { d_.impSistema = std::move(value); }
  const std::string& GetPuertoCajon() const { return d_.puertoCajon; }
  void SetPuertoCajon(std::string value) { d_.puertoCajon = std::move(value); }
  const std::string& GetFormato(Formato formato) const { return d_.formatos.at(formato); }
  void SetFormato(Formato formato, std::string value) {
    d_.formatos.at(formato) = std::move(value);
  }
  int16_t GetCopiasTicket() const { return d_.copiasTicket; }
  void SetCopiasTicket(int16_t value) { d_.copiasTicket = value; }
  const std::string& GetSecuenciaCajon() const { return d_.secuenciaCajon; }
  void SetSecuenciaCajon(std::string value) { d_.secuenciaCajon = std::move(value); }
  bool GetAbrirCajonCierreTicket() const { return d_.abrirCajonCierreTicket; }
  void SetAbrirCajonCierreTicket(bool value) { d_.abrirCajonCierreTicket = value; }
  const std::string& GetSecuenciaCortePapel() const { return d_.secuenciaCortePapel; }
  void SetSecuenciaCortePapel(std::string value) { d_.secuenciaCortePapel = std::move(value); }
  bool GetCortarPapelFinTicket() const { return d_.cortarPapelFinTicket; }
  void SetCortarPapelFinTicket(bool value) { d_.cortarPapelFinTicket = value; }
  const std::string& GetFmtCecabank() const { return d_.fmtCecabank; }
  void SetFmtCecabank(std::string value) { d_.fmtCecabank = std::move(value); }
  // Below 1: no room.
  int32_t GetSalon() const { return d_.salon; }
  void SetSalon(int32_t value) { d_.salon = value; }

private:
  struct Columnas;  // the column table, in the source

  int Escribir(db::Statement& sql, const char* texto);

  struct Datos {
    std::string impSistema;
    std::string puertoCajon;
    std::array<std::string, kNumFormatos> formatos;
    int16_t copiasTicket = 1;
    std::string secuenciaCajon = kSecuenciaCajon;
    bool abrirCajonCierreTicket = false;
    std::string secuenciaCortePapel = kSecuenciaCortePapel;
    bool cortarPapelFinTicket = false;
    std::string fmtCecabank;
    int32_t salon = 0;
  };

  Datos d_;
};
