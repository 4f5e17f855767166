// The sales and purchase document bases, the owning list of sales documents
// and the locator that holds one.
#include "model/core/DocumentoVenta.h"

#include <gtest/gtest.h>

#include <string>

#include "model/core/ConjuntoDocsVenta.h"
#include "model/core/DocumentoCompra.h"
#include "model/core/Serie.h"
#include "model/parties/Proveedor.h"
#include "model/pos/Caja.h"
#include "model/pos/Localizador.h"
#include "model/pos/Turno.h"
#include "model/treasury/ConjuntoImportesFP.h"
#include "platform/core/Exception.h"
#include "platform/db/Database.h"
#include "platform/db/Query.h"
#include "platform/db/Statement.h"
#include "platform/db/Transaction.h"
#include "tests/support/TestDatabase.h"

namespace {

using testing_support::TestDatabase;

// A concrete sales document that counts its destructions and may carry a
// payment split, as the point-of-sale documents do.
class TVentaPrueba : public TDocumentoVenta {
public:
  // destruidos_ is an optional counter that the destructor increments; passing null means
  // destructions are not counted.
  explicit TVentaPrueba(int* destruidos = nullptr) : destruidos_(destruidos) {}
  ~TVentaPrueba() override {
    if (destruidos_) ++*destruidos_;
    // The payment split made by ConReparto is deleted here with the document.
    delete importesFP_;
  }
  // Gives the document a payment split; without one, SetOtrasFP throws.
  void ConReparto() { importesFP_ = new TConjuntoImportesFP; }

  int Delete(db::Statement&) override { return 0; }
  int Update(db::Statement&) override { return 0; }
  int Insert(db::Statement&) override { return 0; }
  int Select(db::Query&) override { return 0; }
  void ClearLineas() override {}
  void EmptyHook13() override {}
  // The description is built by the base's FormatDescripcion with this prefix.
  std::string GetDescripcion() const override { return FormatDescripcion("Venta : "); }
  void SetDatos(db::Command&) override {}
  bool ReloadCabecera(db::Query&) override { return false; }
  int LoadLineas(db::Query&) override { return 0; }
  int DeleteLineas(db::Statement&) override { return 0; }

private:
  int* destruidos_;
};

class TCompraPrueba : public TDocumentoCompra {
public:
  int Delete(db::Statement&) override { return 0; }
  int Update(db::Statement&) override { return 0; }
  int Insert(db::Statement&) override { return 0; }
  int Select(db::Query&) override { return 0; }
  void ClearLineas() override {}
  void EmptyHook13() override {}
  std::string GetDescripcion() const override { return {}; }
  void SetDatos(db::Command&) override {}
  int LoadLineas(db::Query&) override { return 0; }
  int DeleteLineas(db::Statement&) override { return 0; }
};

TEST(DocumentoVentaTest, NewSalesDocumentIsAnInvoiceOrTicketWithNothingOwedYet) {
  TVentaPrueba venta;
  EXPECT_TRUE(venta.GetEsFacturaOTicket());
  EXPECT_TRUE(venta.GetCobrado());
  EXPECT_EQ(venta.GetNombreClase(), "TDocumentoVenta");
  EXPECT_EQ(venta.TICKETBAI_ID, 0);
  // Every listed amount and the total start at 0.
  for (double importe :
       {venta.BONIFICACION, venta.APAGAR,      venta.FECHACIERRE, venta.PORDTO,
        venta.IMPORTEDTO,   venta.BASE,        venta.CUANTIAIVA,  venta.CUANTIARECARGO,
        venta.BASE1,        venta.BASE2,       venta.BASE3,       venta.BASEEXENTA,
        venta.IMPORTEIVA1,  venta.IMPORTEIVA2, venta.IMPORTEIVA3, venta.RECARGO1,
        venta.RECARGO2,     venta.RECARGO3,    venta.CONTADO,     venta.CAMBIO,
        venta.CUENTA,       venta.TARJETA,     venta.VALE,        venta.GetTotal()})
    EXPECT_EQ(importe, 0);
  // The base makes no line list; a derived document has to supply one.
  EXPECT_EQ(venta.GetLineas(), nullptr);
  EXPECT_EQ(venta.GetTicketBai(), nullptr);
  EXPECT_EQ(venta.GetImportesFP(), nullptr);
  // A new shift: number 0, no opening date, a till with code 0.
  EXPECT_EQ(venta.GetTurno().GetTurno(), 0);
  EXPECT_EQ(venta.GetTurno().GetFechaApertura(), 0);
  EXPECT_EQ(venta.GetTurno().GetCaja().GetCaja(), 0);
}

TEST(DocumentoVentaTest, NewPurchaseDocumentOwnsASupplierAndHasNothingOwedYet) {
  TCompraPrueba compra;
  EXPECT_TRUE(compra.GetEsFacturaOTicket());
  EXPECT_TRUE(compra.GetCobrado());
  EXPECT_EQ(compra.GetNombreClase(), "TDocumentoCompra");
  EXPECT_EQ(compra.GetProveedor().GetProveedor(), "");
  EXPECT_EQ(compra.CODIGOPROVEEDOR, "");
  for (double importe :
       {compra.PORDTO, compra.IMPORTEDTO, compra.SUBTOTAL, compra.TOTALIVA, compra.TOTALRECARGO,
        compra.BASE1, compra.BASE2, compra.BASE3, compra.BASEEXENTA, compra.IVA1, compra.IVA2,
        compra.IVA3, compra.RECARGO1, compra.RECARGO2, compra.RECARGO3, compra.GetTotal()})
    EXPECT_EQ(importe, 0);
}

// The FACTURA row is inserted in an uncommitted transaction, and UpdateTicketBaiId runs on that
// same transaction, so it can see the row.
TEST(DocumentoVentaTest, UpdateTicketBaiIdWritesTheStoredInvoiceOnly) {
  db::Database& company = TestDatabase::Get().Company();
  db::Transaction tr(company);
  db::Statement sql(company, tr);
  sql.SetSQL("INSERT INTO FACTURA (SERIE_, FACTURA_) VALUES (4, 77)");
  sql.ExecQuery();

  TVentaPrueba venta;
  venta.GetSerie().SetSerie(4);
  venta.SetNumero(77);
  venta.TICKETBAI_ID = 123456;
  // The row is found by series 4 and number 77, and the call returns the number of rows written.
  EXPECT_EQ(venta.UpdateTicketBaiId(sql), 1);

  db::Query q(company, tr);
  q.SetSQL("SELECT TICKETBAI_ID FROM FACTURA WHERE SERIE_ = 4 AND FACTURA_ = 77");
  q.Open();
  EXPECT_EQ(q.FieldByName("TICKETBAI_ID").AsInteger(), 123456);
  q.Close();

  venta.SetNumero(78);
  // No invoice 78 exists, so nothing is written and the result is 0.
  EXPECT_EQ(venta.UpdateTicketBaiId(sql), 0);
}

TEST(DocumentoVentaTest, SetOtrasFPNeedsAPaymentSplit) {
  TVentaPrueba tpv;
  tpv.ConReparto();
  tpv.SetOtrasFP(12.5);
  // The amount goes into the split, so its total becomes 12.5.
  EXPECT_EQ(tpv.GetImportesFP()->GetTotal(), 12.5);

  TVentaPrueba factura;
  try {
    factura.SetOtrasFP(12.5);
    FAIL() << "no error";
  } catch (const Exception& e) {
    EXPECT_STREQ(e.what(),
                 "Error de programación: el documento no tiene reparto de formas de pago "
                 "(TDocumentoVenta::SetOtrasFP).");
  }
}

TEST(ConjuntoDocsVentaTest, ClearDestroysEveryDocumentAndCountsTheEntries) {
  TConjuntoDocsVenta conjunto;
  // Clear returns how many entries it removed: 0 for an empty list.
  EXPECT_EQ(conjunto.Clear(), 0);

  int destruidos = 0;
  conjunto.Lista.push_back(std::make_unique<TVentaPrueba>(&destruidos));
  conjunto.Lista.push_back(std::make_unique<TVentaPrueba>(&destruidos));
  // Both documents are destroyed through their unique_ptr, so the count reaches 2.
  EXPECT_EQ(conjunto.Clear(), 2);
  EXPECT_EQ(destruidos, 2);
  EXPECT_TRUE(conjunto.Lista.empty());
}

TEST(ConjuntoDocsVentaTest, AClearedLocatorHoldsNoDocumentsAndKeepsItsCodeAndType) {
  int destruidos = 0;
  {
    TLocalizador mesa;
    mesa.SetLocalizador("M01");
    mesa.SetTipo("MESA");
    mesa.SetNComensales(4);
    mesa.GetDocumentos().Lista.push_back(std::make_unique<TVentaPrueba>(&destruidos));
    // Clear empties the documents and sets the diner count to 0, but keeps the code and the type.
    mesa.Clear();
    EXPECT_TRUE(mesa.GetDocumentos().Lista.empty());
    EXPECT_EQ(destruidos, 1);
    EXPECT_EQ(mesa.GetLocalizador(), "M01");
    EXPECT_EQ(mesa.GetTipo(), "MESA");
    EXPECT_EQ(mesa.GetNComensales(), 0);

    // A locator going away takes the documents still open at it.
    mesa.GetDocumentos().Lista.push_back(std::make_unique<TVentaPrueba>(&destruidos));
  }
  // One destruction comes from Clear and the other from the locator leaving scope with a document
  // still in its list.
  EXPECT_EQ(destruidos, 2);
}

}  // namespace
