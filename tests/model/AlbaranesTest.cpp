// What the sales and the purchase delivery notes' saves do alike: a line
// that cannot be stored undoes the whole save, and the advance is held to
// the total.
#include <gtest/gtest.h>

#include <string>

#include "model/articles/Almacen.h"
#include "model/articles/Articulo.h"
#include "model/core/Serie.h"
#include "model/documents/AlbaranCompra.h"
#include "model/documents/AlbaranVenta.h"
#include "model/invoices/LineaAlmacen.h"
#include "model/parties/Cliente.h"
#include "model/parties/Proveedor.h"
#include "platform/ui/TituloAplicacion.h"
#include "tests/model/CompanyDbFixture.h"
#include "tests/support/ScriptedDialogs.h"

namespace {

using Contador = TSerie::Contador;

// Each side's note, tables and party.
struct LadoVenta {
  using Nota = TAlbaranVenta;
  static constexpr const char* kCabecera = "SALIDAALMACEN";
  static constexpr const char* kNumero = "NUMEROSALIDA_";
  static constexpr const char* kLineas = "LINEASALIDA";
  static constexpr const char* kEstado = "COBRADO";
  static constexpr Contador kSigAlbaran = Contador::SIGALBARANVENTA;
  static constexpr Contador kIniAlbaran = Contador::INIALBARANVENTA;
  static constexpr const char* kTercero =
      "INSERT INTO CLIENTE (CLIENTE_, NOMBRE) VALUES (1, 'Bar')";
  static void Tercero(Nota& nota) { nota.GetCliente().SetCliente(1); }
};

struct LadoCompra {
  using Nota = TAlbaranCompra;
  static constexpr const char* kCabecera = "ENTRADAALMACEN";
  static constexpr const char* kNumero = "NUMEROENTRADA_";
  static constexpr const char* kLineas = "LINEAENTRADA";
  static constexpr const char* kEstado = "PAGADO";
  static constexpr Contador kSigAlbaran = Contador::SIGALBARANCOMPRA;
  static constexpr Contador kIniAlbaran = Contador::INIALBARANCOMPRA;
  static constexpr const char* kTercero =
      "INSERT INTO PROVEEDOR (PROVEEDOR_, NOMBRE, TIPOIVA, CEE) VALUES ('P1', 'Bebidas', 1, 'N')";
  static void Tercero(Nota& nota) { nota.GetProveedor().SetProveedor("P1"); }
};

// Series 3 (notes from 5, counter at 5) holding notes 5 and 6, the side's
// party, warehouse "01" and article "A1", which moves no stock.
template <typename Lado>
class AlbaranesTest : public company_db_fixture::CompanyDbFixture {
protected:
  static constexpr int kLibre = 7;  // the first number a new note takes

  void SetUp() override {
    TSerie serie;
    serie.SetSerie(3);
    serie.SetContador(Lado::kSigAlbaran, 5);
    serie.SetContador(Lado::kIniAlbaran, 5);
    ASSERT_EQ(serie.Insert(sql_), 1);
    for (int numero : {5, 6})
      Run(std::string("INSERT INTO ") + Lado::kCabecera + " (TIPO_, SERIE_, " + Lado::kNumero +
          ") VALUES (10, 3, " + std::to_string(numero) + ")");
    Run(Lado::kTercero);
    Run("INSERT INTO ALMACEN (ALMACEN_, NOMBRE) VALUES ('01', 'Central')");
    Run("INSERT INTO ARTICULO (ARTICULO_, FACTOR, AFECTA_STOCK) VALUES ('A1', 1, 'N')");
  }

  // A new note of series 3 from "01" with one line of 2 of "A1" at 10.
  static void Preparar(typename Lado::Nota& nota) {
    nota.GetSerie().SetSerie(3);
    Lado::Tercero(nota);
    nota.GetAlmacen().SetCodigoAlmacen("01");
    TLineaAlmacen& linea = nota.AddLinea();
    linea.GetArticulo().SetArticulo("A1");
    linea.GetArticulo().SetFactor(1);
    linea.SetCantidad(2);
    linea.SetPrecio(10);
  }
  int32_t ValorContador() {
    TSerie serie;
    serie.SetSerie(3);
    serie.Select(query_);
    return serie.GetContador(Lado::kSigAlbaran);
  }
  std::string Clave(int numero) {
    return std::string("TIPO_=10 AND SERIE_=3 AND ") + Lado::kNumero + "=" + std::to_string(numero);
  }
  std::string ClaveLineas(int numero) {
    return "TIPO_=10 AND SERIE_=3 AND NUMERO_=" + std::to_string(numero);
  }

  testing_support::ScriptedDialogs dialogs_;  // any box not expected fails
};

using Lados = testing::Types<LadoVenta, LadoCompra>;
TYPED_TEST_SUITE(AlbaranesTest, Lados);

TYPED_TEST(AlbaranesTest, ALineThatCannotBeStoredUndoesTheWholeSave) {
  using L = TypeParam;
  for (const bool conSave : {true, false}) {
    SCOPED_TRACE(conSave ? "Save" : "Insert");
    this->dialogs_.Clear();
    typename L::Nota nota;
    this->Preparar(nota);
    // Longer than the line's article column holds.
    nota.AddLinea().GetArticulo().SetArticulo(std::string(60, 'X'));
    this->dialogs_.Expect(ui::ModalResult::OK);

    EXPECT_EQ(conSave ? nota.Save(this->sql_) : nota.Insert(this->sql_), 0);
    ASSERT_EQ(this->dialogs_.Calls().size(), 1u);  // the line's box, no second one
    EXPECT_EQ(this->dialogs_.Calls()[0].text.rfind("Error guardando línea documento", 0), 0u);
    EXPECT_EQ(nota.GetNumero(), 0);
    EXPECT_TRUE(nota.GetNuevo());
    EXPECT_EQ(this->Count(L::kCabecera, this->Clave(this->kLibre)), 0);
    EXPECT_EQ(this->Count(L::kLineas, this->ClaveLineas(this->kLibre)), 0);
    EXPECT_EQ(this->ValorContador(), 5);
  }
}

// An advance above the total, to the cent, is refused with its own box; one
// that covers a total above 0 leaves the note collected or paid.
TYPED_TEST(AlbaranesTest, TheAdvanceCheck) {
  using L = TypeParam;
  ui::SetTituloAplicacion("Distribución de prueba");
  struct Caso {
    double anticipo;
    double total;
    int resultado;
    bool saldada;
  };
  for (const Caso& caso :
       {Caso{100.004, 100, 1, true}, Caso{100.01, 100, 0, false}, Caso{150, 100, 0, false},
        Caso{0, 100, 1, false}, Caso{5, 0, 0, false}}) {
    SCOPED_TRACE(std::to_string(caso.anticipo) + " / " + std::to_string(caso.total));
    this->dialogs_.Clear();
    typename L::Nota nota;
    this->Preparar(nota);
    nota.SetNumero(40);
    nota.ANTICIPOTOTAL = caso.anticipo;
    nota.SetTotal(caso.total);
    if (caso.resultado == 0) this->dialogs_.Expect(ui::ModalResult::OK);

    EXPECT_EQ(nota.Insert(this->sql_), caso.resultado);
    EXPECT_EQ(nota.GetCobrado(), caso.saldada);
    if (caso.resultado == 0) {
      ASSERT_EQ(this->dialogs_.Calls().size(), 1u);
      EXPECT_EQ(this->dialogs_.Calls()[0].text,
                "El anticipo no puede superar el total del documento");
      EXPECT_EQ(this->dialogs_.Calls()[0].caption, "Distribución de prueba");
      EXPECT_EQ(this->dialogs_.Calls()[0].icon, ui::MsgIcon::Information);
      EXPECT_EQ(this->Count(L::kCabecera, this->Clave(40)), 0);
    } else {
      EXPECT_EQ(this->Row(std::string("SELECT * FROM ") + L::kCabecera + " WHERE " +
                          this->Clave(40))[L::kEstado]
                    .AsString(),
                caso.saldada ? "S" : "N");
      this->Run(std::string("DELETE FROM ") + L::kLineas + " WHERE " + this->ClaveLineas(40));
      this->Run(std::string("DELETE FROM ") + L::kCabecera + " WHERE " + this->Clave(40));
    }
  }
  ui::SetTituloAplicacion("Módulo Distribución - Tarvex ERP");
}

}  // namespace
