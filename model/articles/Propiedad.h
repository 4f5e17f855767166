#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "model/core/ListaPropia.h"
#include "model/core/ObjetoGestion.h"

class TPropiedad;
class TDesglose;

// One value of a property: a row of VALOR_PROP, or a value held by a variant.
//
// In a property's value list the value points back to that property, which
// it does not own. In a variant's value list it points to a property copy made
// for the value, which the variant frees together with the value. The variant
// pointer is never owned either.
class TValorPropiedad {
public:
  // Fills the value from the current row, each column only when the row has
  // it: VALOR, then VALOR_ (the value column of the variant queries, which
  // wins over VALOR), DESCRIPCION, ORDEN, VALCOMBINABLE (true only for 1).
  void SetDatos(db::Command& row);
  // Inserts the VALOR_PROP row under the property's code; a value without a
  // property inserts nothing and returns 0.
  int Insert(db::Statement& sql);
  // Copies value, description, order and the combinable flag; not the
  // property and variant pointers.
  void Assign(const TValorPropiedad& other);
  // Values are compared on their trimmed text (blanks and control
  // characters at both ends do not count).
  bool operator!=(const TValorPropiedad& other) const;

  void SetValor(std::string valor) { d_.valor = std::move(valor); }
  void SetDescripcion(std::string descripcion) { d_.descripcion = std::move(descripcion); }
  void SetOrden(int16_t orden) { d_.orden = orden; }
  void SetValCombinable(bool value) { d_.valCombinable = value; }
  void SetPropiedad(TPropiedad* propiedad) { propiedad_ = propiedad; }
  void SetDesglose(TDesglose* desglose) { desglose_ = desglose; }
  const std::string& GetValor() const { return d_.valor; }
  const std::string& GetDescripcion() const { return d_.descripcion; }
  int16_t GetOrden() const { return d_.orden; }
  bool GetValCombinable() const { return d_.valCombinable; }
  TPropiedad* GetPropiedad() const { return propiedad_; }
  TDesglose* GetDesglose() const { return desglose_; }

private:
  struct Columnas;  // the column table, in the source

  struct Datos {
    std::string valor;
    std::string descripcion;
    int16_t orden = 1;
    bool valCombinable = false;
  };
  Datos d_;
  // Neither is owned: see the class comment.
  TPropiedad* propiedad_ = nullptr;
  TDesglose* desglose_ = nullptr;
};

// A property along which the variants of an article differ (table PROPIEDAD),
// with its ordered values (table VALOR_PROP). The flag columns hold 1 or 0.
//
// Nothing here shows a message or catches an error: database errors reach the
// caller, which rolls back. The counter, mask, digit count and the number and
// date flags are only stored, loaded and copied.
class TPropiedad : public TObjetoGestion {
public:
  using Valores = TListaPropia<TValorPropiedad>::Items;

  TPropiedad();
  ~TPropiedad() override;
  TPropiedad(const TPropiedad&) = delete;
  TPropiedad& operator=(const TPropiedad&) = delete;

  void Clear() override;
  // Reads the property's twelve columns; the values are not touched.
  void SetDatos(db::Command& row) override;
  // When the property is stored, loads its row (the values are not touched).
  // Errors reach the caller.
  bool Exists(db::Query& query) override;
  // Inserts the row and then every value.
  int Insert(db::Statement& sql) override;
  // The property and all of its values (SelectForArticulo with no article).
  int Select(db::Query& query) override;
  // Deletes the row; the database removes its values with it.
  int Delete(db::Statement& sql) override;
  // Updates the row and replaces all of its stored values by the list.
  int Update(db::Statement& sql) override;
  Variant GetCodigo() const override;
  void SetCodigo(const Variant& codigo) override;
  std::string GetNombre() const override;            // the description
  std::string GetNombreSecundario() const override;  // the image

  // Loads the property and its values. With dynamic values and an article
  // code, only the values that the article's variants use, each once.
  // Returns 1 when the property was found, 0 otherwise (nothing changes).
  int SelectForArticulo(db::Query& query, const std::string& articulo);
  // Replaces the value list by the stored values (see SelectForArticulo), in
  // ORDEN order; returns how many were loaded.
  int LoadValores(db::Query& query, const std::string& articulo);
  // Inserts every value in list order; returns the number of values.
  int InsertValores(db::Statement& sql);
  // Deletes every stored value of the property, matching the codes trimmed;
  // returns the rows affected.
  int DeleteValores(db::Statement& sql);
  void ClearValores();

  // Copies every column and the values (each copy pointing to this
  // property); not the state flags.
  void Assign(const TPropiedad& other);
  // Properties are compared on their trimmed codes.
  bool operator!=(const TPropiedad& other) const;

  // Appends a value pointing to this property and returns it.
  TValorPropiedad* AddValor();
  const Valores& GetValores() const { return valores_.Elementos(); }
  int GetValoresCount() const { return valores_.Count(); }
  TValorPropiedad* GetValor(int index) const;

  void SetPropiedad(std::string codigo) { d_.propiedad = std::move(codigo); }
  void SetNombre(std::string nombre) { d_.nombre = std::move(nombre); }
  void SetDescripcion(std::string descripcion) { d_.descripcion = std::move(descripcion); }
  void SetImagen(std::string imagen) { d_.imagen = std::move(imagen); }
  void SetValoresVariables(bool value) { d_.valoresVariables = value; }
  void SetValoresNumericos(bool value) { d_.valoresNumericos = value; }
  void SetValoresDinamicos(bool value) { d_.valoresDinamicos = value; }
  void SetValoresFecha(bool value) { d_.valoresFecha = value; }
  void SetValoresFechaCad(bool value) { d_.valoresFechaCad = value; }
  void SetContadorGA(int32_t value) { d_.contadorGA = value; }
  void SetMascaraGA(std::string mascara) { d_.mascaraGA = std::move(mascara); }
  void SetNumDigitContador(int16_t value) { d_.numDigitContador = value; }

  const std::string& GetPropiedad() const { return d_.propiedad; }
  // NOMBRE; GetNombre gives the description, as the lists show it.
  const std::string& GetNombrePropiedad() const { return d_.nombre; }
  const std::string& GetDescripcion() const { return d_.descripcion; }
  const std::string& GetImagen() const { return d_.imagen; }
  bool GetValoresVariables() const { return d_.valoresVariables; }
  bool GetValoresNumericos() const { return d_.valoresNumericos; }
  bool GetValoresDinamicos() const { return d_.valoresDinamicos; }
  bool GetValoresFecha() const { return d_.valoresFecha; }
  bool GetValoresFechaCad() const { return d_.valoresFechaCad; }
  int32_t GetContadorGA() const { return d_.contadorGA; }
  const std::string& GetMascaraGA() const { return d_.mascaraGA; }
  int16_t GetNumDigitContador() const { return d_.numDigitContador; }

private:
  struct Columnas;  // the column table, in the source

  struct Datos {
    std::string propiedad;
    std::string nombre;
    std::string descripcion;
    std::string imagen;
    bool valoresVariables = false;
    bool valoresNumericos = false;
    bool valoresDinamicos = false;
    bool valoresFecha = false;
    bool valoresFechaCad = false;
    int32_t contadorGA = 1;
    std::string mascaraGA;
    int16_t numDigitContador = 4;
  };
  int Guardar(db::Statement& sql, const std::string& texto);

  Datos d_;
  // Each value points back to this property.
  TListaPropia<TValorPropiedad> valores_;
};
