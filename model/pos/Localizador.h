#pragma once
#include <cstdint>
#include <memory>
#include <string>

#include "model/articles/FuenteBoton.h"
#include "model/core/ObjetoGestion.h"

class TConjuntoDocsVenta;
struct TSalon;

// A place of service in a bar or restaurant (table LOCALIZADOR): a table
// ("MESA") or a place at the bar ("BARRA"), drawn on the floor plan of a
// room. Every sales and purchase document embeds one; tickets and
// point-of-sale invoices store its code, type and diners in their own rows.
// It owns the list of the sales documents open at it.
//
// Codes are a letter for the type and a counter of two digits (M01, B07):
// LOCALIZADOR_ holds three characters.
class TLocalizador : public TObjetoGestion {
public:
  static constexpr size_t kLongitudCodigo = 3;

  TLocalizador();
  ~TLocalizador() override;

  // Tariff "1", diners 0, visible, angle 0, no description, position, size
  // and image code 0, a new font and picture, the documents freed, no room;
  // the code and the type stay. State new.
  void Clear() override;
  // The next free code of the locator's type ("M03", "B01"), the empty text
  // for a type other than "MESA" and "BARRA". With the next-code switch
  // (GetTag) at 1 the base's rule applies instead.
  Variant GetSiguienteCodigo(db::Query& query) override;
  // LOCALIZADOR_ is required; TIPO, TARIFA and NCOMENSALES are read when the
  // row has them, IMAGENLOC too; every other column of the locator's select
  // is required. The room's columns are read only when the locator has a
  // room. Loaded.
  void SetDatos(db::Command& row) override;
  // Database errors reach the caller (no box). A code longer than the column
  // finds nothing.
  bool Exists(db::Query& query) override;
  // The row with the room's name and picture code; the row count.
  int Select(db::Query& query) override;
  // The row stores the code upper-cased, and the object then holds it so, so
  // that its later update, delete and select reach that row. A text longer
  // than its column is refused naming it before anything is written.
  int Insert(db::Statement& sql) override;
  // Everything but the code. Loaded.
  int Update(db::Statement& sql) override;
  // Not new, not modified, loaded.
  int Delete(db::Statement& sql) override;
  Variant GetCodigo() const override;
  void SetCodigo(const Variant& codigo) override;
  // The description, or the code when there is none.
  std::string GetNombre() const override;
  // The image code as a decimal number.
  std::string GetNombreSecundario() const override;

  // The description, or the code when the description is empty.
  std::string GetDescLoc() const;

  void SetLocalizador(std::string value) { d_.localizador = std::move(value); }
  const std::string& GetLocalizador() const { return d_.localizador; }
  void SetTipo(std::string value) { d_.tipo = std::move(value); }
  const std::string& GetTipo() const { return d_.tipo; }
  void SetNComensales(int32_t value) { d_.nComensales = value; }
  int32_t GetNComensales() const { return d_.nComensales; }
  void SetDescLoc(std::string value) { d_.descLoc = std::move(value); }
  void SetTarifa(std::string value) { d_.tarifa = std::move(value); }
  const std::string& GetTarifa() const { return d_.tarifa; }
  void SetLeft(int32_t value) { d_.left = value; }
  int32_t GetLeft() const { return d_.left; }
  void SetTop(int32_t value) { d_.top = value; }
  int32_t GetTop() const { return d_.top; }
  void SetWidth(int32_t value) { d_.width = value; }
  int32_t GetWidth() const { return d_.width; }
  void SetHeight(int32_t value) { d_.height = value; }
  int32_t GetHeight() const { return d_.height; }
  void SetCodImagen(int32_t value) { d_.codImagen = value; }
  int32_t GetCodImagen() const { return d_.codImagen; }
  void SetVisible(bool value) { d_.visible = value; }
  bool GetVisible() const { return d_.visible; }
  void SetAngle(int16_t value) { d_.angle = value; }
  int16_t GetAngle() const { return d_.angle; }

  TFuenteBoton& GetFuente() { return fuente_; }
  const TFuenteBoton& GetFuente() const { return fuente_; }
  // The locator's picture as its bytes; the forms decode it.
  void SetImagen(std::string bytes) { imagen_ = std::move(bytes); }
  const std::string& GetImagen() const { return imagen_; }

  // The room the locator is drawn on: the holder's, never the locator's.
  void SetSalon(TSalon* salon) { salon_ = salon; }
  TSalon* GetSalon() const { return salon_; }

  // The sales documents open at this place, owned by it.
  TConjuntoDocsVenta& GetDocumentos() { return *documentos_; }
  const TConjuntoDocsVenta& GetDocumentos() const { return *documentos_; }

  // FONT_STYLE holds the font's styles as a set of bits (bold 1, italic 2,
  // underline 4, strike-out 8), NULL without style; only its low byte is
  // read back.
  static Variant EstiloAColumna(uint8_t estilo);
  static uint8_t EstiloDeColumna(const Variant& valor);

private:
  struct Columnas;  // the column table, in the source

  struct Datos {
    std::string localizador;
    std::string tipo;
    std::string descLoc;
    std::string tarifa = "1";
    int32_t nComensales = 0;
    int32_t left = 0;
    int32_t top = 0;
    int32_t width = 0;
    int32_t height = 0;
    int32_t codImagen = 0;
    bool visible = true;
    int16_t angle = 0;
  };

  void AsignarComunes(db::Statement& sql, bool salonSoloConCodigo) const;
  bool CodigoCabe() const;

  Datos d_;
  TFuenteBoton fuente_ = TFuenteBoton::PorDefecto();
  std::string imagen_;
  // Borrowed: the room the holder gave the locator, or none.
  TSalon* salon_ = nullptr;
  std::unique_ptr<TConjuntoDocsVenta> documentos_;
};
