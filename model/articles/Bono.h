#pragma once
#include <string>

#include "model/articles/Pack.h"
#include "platform/core/DateTime.h"

// A prepaid voucher: a pack (tables BONO and ARTBONO) that a customer pays for
// once and takes in as many visits as needed until it is used up or expires.
// Its own article is the ARTICULO row under the voucher's code, with no
// family or subfamily, VAT type 21 for sale and purchase and unit "U".
//
// The same object describes one sale of the voucher to a customer, a customer
// voucher: a CLIBONO row under an id of its own, one ARTCLIBONO row per
// article with the units bought, and one CONSUMO_ARTCLIBONO row per article
// and visit. The units consumed and the used-up mark are kept by the
// database; the voucher only reads them.
class TBono : public TPack {
public:
  TBono();
  ~TBono() override;

  // The pack's Clear, then a new voucher article and the customer-voucher
  // fields back to 0; the remark and the branch stay.
  void Clear() override;
  // Code, name and validity from "bbono_", "bnombre", "bdiascaducidad" when
  // the row has them, else from the plain columns; then each customer-voucher
  // column the row has (FECHACADUCIDAD, CONSUMIDO, FECHA, DOCVENTA, SERIE_,
  // NUMDOC, DELEGACION, OBSERVACIONES). Loaded.
  void SetDatos(db::Command& row) override;
  // The kit article when missing, the BONO row and its ARTBONO rows.
  int Insert(db::Statement& sql) override;
  int Select(db::Query& query) override;
  // The BONO row; its ARTBONO rows go with it in the database.
  int Delete(db::Statement& sql) override;
  int Update(db::Statement& sql) override;
  // The components by article; every row also gives the voucher's name and
  // validity, so a voucher without rows keeps them. 0.
  int LoadArticulos(db::Query& query) override;
  // Code, name and validity into the voucher's own fields; the kit article
  // and the flags stay.
  void SetDatosCabecera(db::Command& row) override;

  using TPack::Assign;
  // The pack part and the validity; not the customer-voucher fields.
  void Assign(const TBono& other);

  // The first customer-voucher id the ordered ids leave free, also kept as
  // the voucher's id. Branch -1 or 0: counting from 1 over the whole table.
  // Otherwise counting from range × 1000000 over the 999999 ids below
  // range × 1000000 + 999999, which is given only while free; a range with
  // none left raises.
  virtual int GetSiguienteIdCliBono(db::Statement& sql, int rango, int delegacion);
  // Loads a customer voucher (id 0: the voucher's own) with its articles,
  // their units bought as FACTOR and their units consumed. Every row gives a
  // component, also the one a voucher without articles brings. 1 when found.
  virtual int SelectCliBono(db::Query& query, int id = 0);
  // Deletes the CLIBONO row (id 0: the voucher's own), its articles and
  // consumption going with it, then resets the voucher. Rows deleted.
  virtual int DeleteCliBono(db::Statement& sql, int id = 0);
  // One consumption row per component with its units consumed (those taken
  // in this visit, set by the caller), also for 0 units.
  virtual void InsertConsumo(db::Statement& sql, const std::string& vendedor, int id = 0);
  // The CLIBONO row and one ARTCLIBONO row per component (FACTOR as the
  // units bought). The document field must be "ticket_" or "factura_" (in
  // any case): it names the column of the source document's number. A
  // FECHACADUCIDAD of 0 stores no expiry, a FECHA of 0 the current moment.
  // The number of components.
  virtual int InsertCliBono(db::Statement& sql, int cliente);

  void SetDiasCaducidad(int value) { d_.diasCaducidad = value; }
  void SetIdCliBono(int value) { d_.idCliBono = value; }
  void SetFechaCaducidad(TDateTime value) { d_.fechaCaducidad = value; }
  void SetFecha(TDateTime value) { d_.fecha = value; }
  void SetDocField(std::string value) { d_.docField = std::move(value); }
  void SetSerie(int value) { d_.serie = value; }
  void SetNDoc(int value) { d_.nDoc = value; }
  void SetObservaciones(std::string value) { d_.observaciones = std::move(value); }
  void SetDelegacion(int value) { d_.delegacion = value; }

  int GetDiasCaducidad() const { return d_.diasCaducidad; }
  int GetIdCliBono() const { return d_.idCliBono; }
  TDateTime GetFechaCaducidad() const { return d_.fechaCaducidad; }
  TDateTime GetFecha() const { return d_.fecha; }
  bool GetConsumido() const { return d_.consumido; }
  // Before a sale the column of the document's number; after a load the
  // kind of the source document: "TICKET", "FACTURA" or empty.
  const std::string& GetDocField() const { return d_.docField; }
  int GetSerie() const { return d_.serie; }
  int GetNDoc() const { return d_.nDoc; }
  const std::string& GetObservaciones() const { return d_.observaciones; }
  int GetDelegacion() const { return d_.delegacion; }

protected:
  void LeerFilaArticulos(db::Command& row, bool primera) override;

private:
  struct Columnas;  // the customer voucher's column table, in the source

  // The voucher's validity (BONO) and the customer voucher's fields
  // (CLIBONO).
  struct Datos {
    int diasCaducidad = 0;
    int idCliBono = 0;
    TDateTime fechaCaducidad = 0;
    TDateTime fecha = 0;
    bool consumido = false;
    std::string docField;
    int serie = 0;
    int nDoc = 0;
    std::string observaciones;
    int delegacion = 0;
  };

  static const Sentencias& SentenciasBono();
  void PonerArticuloPorDefecto();

  Datos d_;
};
