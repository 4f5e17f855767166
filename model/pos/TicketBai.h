#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "model/core/ObjetoGestion.h"
#include "platform/core/DateTime.h"

// The TicketBAI record of one issued document (table TICKETBAI), referred to
// by the document's TICKETBAI_ID. The point-of-sale documents and the sales
// invoice load theirs when they read their header (CargarDeDocumento) and
// destroy it with themselves. Nothing here builds, signs or submits TicketBAI
// documents: the submission state, result and date are only read.
//
// The QR picture is kept as the bytes of the QR column; the forms decode it
// (LoadPictureFromStream) when they show it.
class TTicketBai : public TObjetoGestion {
public:
  // The three texts the insert cuts to this many characters.
  static constexpr size_t kLongitudTexto = 254;

  TTicketBai();

  // Zero id, dates, series and number; empty kind, signature, QR data and
  // identifier, no QR picture. The submission state, result and date and the
  // state flags stay.
  void Clear() override;
  // Every column of TICKETBAI is required. The flags stay.
  void SetDatos(db::Command& row) override;
  // By id; the row count. Without a row nothing changes. The flags stay.
  int Select(db::Query& query) override;
  // By document kind, series and number; as Select.
  virtual int SelectDocumento(db::Query& query);
  // A new row: FECHA_TICKETBAI is the moment of the insert, the three texts
  // are cut to their first 254 characters, the id comes from the database's
  // generator and is read back from the row itself. Not new, not modified,
  // not loaded.
  int Insert(db::Statement& sql) override;
  // Records are never changed or removed here: no statement, 0.
  int Update(db::Statement& sql) override;
  int Delete(db::Statement& sql) override;
  Variant GetCodigo() const override;
  void SetCodigo(const Variant& codigo) override;

  // How a document loads its record from its header row: the row's
  // TICKETBAI_ID (when the row has the column) becomes the document's id;
  // below 1 there is no record; else the record is read by that id on the
  // query. A failure to read it is swallowed, since the document itself is
  // loaded all the same: the record then holds what it could read.
  static std::unique_ptr<TTicketBai> CargarDeDocumento(db::Command& cabecera, db::Query& query,
                                                       int32_t& ticketBaiId);

  void SetId(int32_t value) { d_.id = value; }
  int32_t GetId() const { return d_.id; }
  void SetFechaTicketBai(TDateTime value) { d_.fechaTicketBai = value; }
  TDateTime GetFechaTicketBai() const { return d_.fechaTicketBai; }
  void SetTipoDoc(std::string value) { d_.tipoDoc = std::move(value); }
  const std::string& GetTipoDoc() const { return d_.tipoDoc; }
  void SetSerie(int32_t value) { d_.serie = value; }
  int32_t GetSerie() const { return d_.serie; }
  void SetNumero(int32_t value) { d_.numero = value; }
  int32_t GetNumero() const { return d_.numero; }
  void SetFechaDoc(TDateTime value) { d_.fechaDoc = value; }
  TDateTime GetFechaDoc() const { return d_.fechaDoc; }
  void SetSignatureValue(std::string value) { d_.signatureValue = std::move(value); }
  const std::string& GetSignatureValue() const { return d_.signatureValue; }
  void SetQrData(std::string value) { d_.qrData = std::move(value); }
  const std::string& GetQrData() const { return d_.qrData; }
  void SetIdTbai(std::string value) { d_.idTbai = std::move(value); }
  const std::string& GetIdTbai() const { return d_.idTbai; }
  const std::string& GetResultadoEnvio() const { return d_.resultadoEnvio; }
  const std::string& GetEstadoEnvio() const { return d_.estadoEnvio; }
  TDateTime GetFechaEnvio() const { return d_.fechaEnvio; }

  // The QR picture as stored (a PNG); empty for none.
  void SetQr(std::string bytes) { qr_ = std::move(bytes); }
  const std::string& GetQr() const { return qr_; }
  // True when the bytes held are a PNG picture; other data is kept as it is
  // but is no picture.
  bool HasQrPicture() const { return EsPng(qr_); }
  // The PNG signature at the start of the bytes.
  static bool EsPng(std::string_view bytes);

private:
  struct Columnas;  // the column table, in the source

  struct Datos {
    int32_t id = 0;
    TDateTime fechaTicketBai = 0;
    std::string tipoDoc;
    int32_t serie = 0;
    int32_t numero = 0;
    TDateTime fechaDoc = 0;
    std::string signatureValue;
    std::string qrData;
    std::string idTbai;
    std::string resultadoEnvio;
    std::string estadoEnvio;
    TDateTime fechaEnvio = 0;
  };

  int Cargar(db::Query& query);

  Datos d_;
  std::string qr_;
};
