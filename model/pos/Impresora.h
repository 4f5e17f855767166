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
  // Copies every setting of the other printer; not the state flags.
  void Assign(const TImpresora& other);

  const std::string& GetImpSistema() const { return impSistema_; }
  void SetImpSistema(std::string value) { impSistema_ = std::move(value); }
  const std::string& GetPuertoCajon() const { return puertoCajon_; }
  void SetPuertoCajon(std::string value) { puertoCajon_ = std::move(value); }
  const std::string& GetFormato(Formato formato) const { return formatos_.at(formato); }
  void SetFormato(Formato formato, std::string value) { formatos_.at(formato) = std::move(value); }
  int16_t GetCopiasTicket() const { return copiasTicket_; }
  void SetCopiasTicket(int16_t value) { copiasTicket_ = value; }
  const std::string& GetSecuenciaCajon() const { return secuenciaCajon_; }
  void SetSecuenciaCajon(std::string value) { secuenciaCajon_ = std::move(value); }
  bool GetAbrirCajonCierreTicket() const { return abrirCajonCierreTicket_; }
  void SetAbrirCajonCierreTicket(bool value) { abrirCajonCierreTicket_ = value; }
  const std::string& GetSecuenciaCortePapel() const { return secuenciaCortePapel_; }
  void SetSecuenciaCortePapel(std::string value) { secuenciaCortePapel_ = std::move(value); }
  bool GetCortarPapelFinTicket() const { return cortarPapelFinTicket_; }
  void SetCortarPapelFinTicket(bool value) { cortarPapelFinTicket_ = value; }
  const std::string& GetFmtCecabank() const { return fmtCecabank_; }
  void SetFmtCecabank(std::string value) { fmtCecabank_ = std::move(value); }
  // Below 1: no room.
  int32_t GetSalon() const { return salon_; }
  void SetSalon(int32_t value) { salon_ = value; }

private:
  std::string impSistema_;
  std::string puertoCajon_;
  std::array<std::string, kNumFormatos> formatos_;
  int16_t copiasTicket_ = 1;
  std::string secuenciaCajon_ = kSecuenciaCajon;
  bool abrirCajonCierreTicket_ = false;
  std::string secuenciaCortePapel_ = kSecuenciaCortePapel;
  bool cortarPapelFinTicket_ = false;
  std::string fmtCecabank_;
  int32_t salon_ = 0;
};
