// The demo company of the run command, as a new user finds it on the first
// start: every partner's example files load and import into it, and every
// partner export writes rows from its sales, with the settings and data the
// demo preparation put there, answering every question as a user who wants
// it done would.
#include <algorithm>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <QCheckBox>
#include <QDialog>
#include <QDir>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTreeView>

#include <gtest/gtest.h>

#include "app/AppRuntime.h"
#include "app/PondaviaData.h"
#include "config/ConfigAlmacen.h"
#include "partners/begano/forms/uImportarBegano.h"
#include "partners/cacaolat/forms/uExpCacaolat.h"
#include "partners/estrellagalicia/forms/uImpExpEstrellaGalicia.h"
#include "partners/forms/ArmazonSocio.h"
#include "partners/heineken/forms/uImpExpHeineken.h"
#include "partners/spar/forms/uImportacionSpar.h"
#include "partners/tien21/forms/uImportacionTien21.h"
#include "platform/core/DateTime.h"
#include "platform/core/FormatSettings.h"
#include "platform/db/Query.h"
#include "platform/db/Transaction.h"
#include "platform/ini/IniFile.h"
#include "platform/ui/DialogService.h"
#include "tests/support/LocalFileServers.h"
#include "tests/support/QtApp.h"
#include "ui/ConexionFormularios.h"
#include "ui/ListView.h"
#include "ui/StatusBar.h"
#include "util/VistaPaths.h"

namespace fs = std::filesystem;

namespace {

#if defined(TARVEX_PREPARA_DEMO) && defined(TARVEX_DEMO)

// The user who wants it done: every question answered Yes, every box OK,
// the export filters accepted as they open, the other forms a box opens (the
// backup) closed, a folder shown when asked. What was asked is kept.
class Usuario : public ui::DialogService {
public:
  Usuario() { ui::SetDialogs(this); }
  ~Usuario() override { ui::SetDialogs(nullptr); }
  ui::ModalResult MessageBox(const ui::MessageRequest& r) override {
    Anota(r.text, r.icon == ui::MsgIcon::Stop);
    return (r.buttons & ui::mbYes) != 0 ? ui::ModalResult::Yes : ui::ModalResult::OK;
  }
  bool InputBox(const ui::InputRequest& r, std::string&) override {
    Anota(r.prompt, false);
    return false;
  }
  bool PickFile(const ui::FileRequest&, std::string&) override { return false; }
  bool PickFolder(const std::string&, const std::string&, std::string&) override { return false; }
  ui::ModalResult RunModal(ui::ModalForm& form) override {
    return form.FormName().rfind("FFiltro", 0) == 0 ? ui::ModalResult::OK : ui::ModalResult::Cancel;
  }
  bool OpenFolder(const std::string&) override { return true; }
  int CustomMessageBox(const std::string& text, const std::string&, unsigned flags, int,
                       bool) override {
    Anota(text, (flags & 0xF0u) == 0x10u);
    const unsigned botones = flags & 0x0Fu;
    return botones == 3 || botones == 4 ? 6 : 1;
  }
  std::vector<std::string> textos;
  std::vector<std::string> errores;  // the boxes with the stop icon

private:
  void Anota(const std::string& texto, bool error) {
    textos.push_back(texto);
    if (error) errores.push_back(texto);
  }
};

// The same user, who also tries to close the window (`sonda`) at every box and
// form a run opens; a filter is accepted with its "Aceptar", whose checks run
// as for the user.
class UsuarioQueCierra : public Usuario {
public:
  std::function<void()> sonda;

  ui::ModalResult MessageBox(const ui::MessageRequest& r) override {
    Sonda();
    return Usuario::MessageBox(r);
  }
  bool InputBox(const ui::InputRequest& r, std::string& valor) override {
    Sonda();
    return Usuario::InputBox(r, valor);
  }
  bool PickFile(const ui::FileRequest& r, std::string& ruta) override {
    Sonda();
    return Usuario::PickFile(r, ruta);
  }
  bool PickFolder(const std::string& titulo, const std::string& inicio,
                  std::string& ruta) override {
    Sonda();
    return Usuario::PickFolder(titulo, inicio, ruta);
  }
  ui::ModalResult RunModal(ui::ModalForm& form) override {
    Sonda();
    auto* dialogo = dynamic_cast<QDialog*>(&form);
    auto* aceptar = dialogo != nullptr ? dialogo->findChild<QPushButton*>("bbAceptar") : nullptr;
    if (form.FormName().rfind("FFiltro", 0) != 0 || aceptar == nullptr)
      return Usuario::RunModal(form);
    aceptar->click();
    return dialogo->result() == 1 ? ui::ModalResult::OK : ui::ModalResult::Cancel;
  }
  int CustomMessageBox(const std::string& texto, const std::string& titulo, unsigned flags,
                       int segundos, bool pita) override {
    Sonda();
    return Usuario::CustomMessageBox(texto, titulo, flags, segundos, pita);
  }

private:
  void Sonda() {
    if (sonda) sonda();
  }
};

// What the demo company holds before any import: its sales' customers
// (500 to 502, two with a Heineken code), their notes, and the articles
// they bought, each with its stock in warehouse "001".
constexpr int kClientesDemo = 3;
constexpr int kClientesHeinekenDemo = 2;
constexpr int kAlbaranesDemo = 3;
constexpr int kArticulosDemo = 4;

// The import's rows on top of the demo's own.
std::string Mas(int demo, int importados) { return std::to_string(demo + importados); }

// The chooser of the first start: the demo company, as the system database
// lists it.
class ElegirDemo : public ISeleccionaBD {
public:
  explicit ElegirDemo(std::string ruta) : ruta_(std::move(ruta)) {}
  int Execute(db::DestinoConexion& destino, std::string& descripcion,
              std::string& prefijo) override {
    destino = db::DestinoConexion("0.0.0.0", 3050, ruta_);
    descripcion = "Empresa de demostración";
    prefijo = "1";
    return 1;
  }

private:
  std::string ruta_;
};

class DemoImportacionesTest : public testing::Test {
protected:
  // The demo is prepared once, as the run command prepares it, and kept
  // aside; each test starts from a copy of it in the same place, so the
  // folders its settings name hold.
  static void SetUpTestSuite() {
    testing_support::QtApp();
    datos_ = new QTemporaryDir(QDir::tempPath() + "/tarvex-demo-XXXXXX");
    ASSERT_TRUE(datos_->isValid());
    ::setenv("TARVEX_USER_APPDATA", Carpeta("user").c_str(), 1);
    ::setenv("TARVEX_COMMON_APPDATA", Carpeta("common").c_str(), 1);
    QProcess prepara;
    prepara.start(QStringLiteral(TARVEX_PREPARA_DEMO),
                  {QStringLiteral(TARVEX_DB_SCRIPTS), QStringLiteral(TARVEX_DEMO)});
    ASSERT_TRUE(prepara.waitForFinished(120000));
    ASSERT_EQ(prepara.exitCode(), 0) << prepara.readAllStandardError().toStdString();
    for (const char* carpeta : {"user", "common"})
      fs::copy(Carpeta(carpeta), Carpeta(std::string("preparada-") + carpeta),
               fs::copy_options::recursive);
  }
  static void TearDownTestSuite() {
    ::unsetenv("TARVEX_USER_APPDATA");
    ::unsetenv("TARVEX_COMMON_APPDATA");
    delete datos_;
    datos_ = nullptr;
  }
  static std::string Carpeta(const std::string& nombre) {
    return datos_->filePath(QString::fromStdString(nombre)).toStdString();
  }

  void SetUp() override {
    ASSERT_NE(datos_, nullptr);
    for (const char* carpeta : {"user", "common"}) {
      fs::remove_all(Carpeta(carpeta));
      fs::copy(Carpeta(std::string("preparada-") + carpeta), Carpeta(carpeta),
               fs::copy_options::recursive);
    }
    TVistaPaths::FreeInstance();
    Application().Reset();
    TEntornoPondavia entorno;
    const std::string demo = Comun() + "/Data/DEMO.FDB";
    entorno.CrearSeleccionaBD = [demo] { return std::make_unique<ElegirDemo>(demo); };
    data_ = std::make_unique<TPondaviaData>(entorno);
    ASSERT_TRUE(data_->AlmacenDB.Connected());
    ConexionFormularios() = TConexionFormularios{
        &data_->AlmacenDB,    &data_->IBTransaction,       data_->ConfigAlmacen.get(),
        data_->Usuario.get(), &data_->DescripcionConexion, &data_->IBTransactionAux};
  }
  void TearDown() override {
    SetFixedNow(0);
    ConexionFormularios() = TConexionFormularios{};
    data_.reset();
    TVistaPaths::FreeInstance();
    Application().Reset();
  }

  static std::string Comun() {
    return datos_->filePath("common").toStdString() + "/Vorteq sistemas/Tarvex ERP";
  }
  // What another workstation sees once the imports committed.
  std::string Valor(const std::string& sql) {
    db::Transaction otra(data_->AlmacenDB);
    db::Query q(data_->AlmacenDB, otra);
    q.SetSQL(sql);
    std::string v = q.OpenFirst() ? q.Fields(0).AsString() : "(ninguna fila)";
    q.Close();
    otra.Rollback();
    return v;
  }
  void SinErrores(const TEstadoProceso& estado) {
    for (const std::string& e : usuario_.errores) ADD_FAILURE() << "box: " << e;
    TIncidencias* lineas = const_cast<TEstadoProceso&>(estado).Incidencias();
    if (lineas == nullptr) return;  // Heineken keeps none
    for (const TIncidencia& l : lineas->Lineas()) EXPECT_NE(l.imagen, 4) << l.texto;
  }

  // A window's FTP account on the test's own server.
  template <class F>
  static void ApuntaAlServidor(F& form, const testing_support::LocalFileServer& servidor) {
    form.edFTPDireccion->setText(QString::fromStdString(servidor.Host()));
    form.edFTPPort->setText(QString::number(servidor.Port()));
    form.edFTPUsuario->setText(testing_support::LocalFileServer::kUser);
    form.edFTPContrasena->setText(testing_support::LocalFileServer::kPassword);
  }

  // Cacaolat's filter opens on this month: the clock stands on the day of the
  // demo's last sale, even when the run crosses into the next month after the
  // demo was made. TearDown sets it going again.
  void RelojEnLasVentasDemo() {
    SetFixedNow(StrToDate(Valor("SELECT CAST(MAX(FECHA) AS DATE) FROM SALIDAALMACEN")));
  }

  // The demo's example folder of Estrella Galicia on `servidor`, as the
  // README's command serves it: its "/ENVIO" with the files to fetch.
  static void SirveEnvioEstrellaGalicia(const testing_support::LocalFileServer& servidor) {
    const fs::path envio = Comun() + "/IntercambioDatos/EstrellaGalicia/ftp/ENVIO";
    fs::create_directories(fs::path(servidor.Root()) / "ENVIO" / "HISTORICO");
    for (const fs::directory_entry& e : fs::directory_iterator(envio))
      if (e.is_regular_file())
        fs::copy_file(e.path(), fs::path(servidor.Root()) / "ENVIO" / e.path().filename());
  }

  // Tien21's and Estrella Galicia's windows, which name their FTP wait alike.
  template <class F>
  static std::unique_ptr<F> VentanaFtp(const testing_support::LocalFileServer& servidor) {
    auto f = std::make_unique<F>();
    f->SetIntervaloEventos(0);
    f->SetEsperaConexionFtp(10000);
    ApuntaAlServidor(*f, servidor);
    return f;
  }

  // A partner window as the run tests drive it: its events processed at
  // every pause of a run, its FTP account on the test's own server, waiting
  // for a connection as long as a loaded machine may need.
  static std::unique_ptr<QDialog> Ventana(const std::string& socio,
                                          const testing_support::LocalFileServer& servidor) {
    if (socio == "Heineken") {
      auto f = std::make_unique<TFImpExpHeineken>();
      f->SetIntervaloEventos(0);
      return f;
    }
    if (socio == "Begano") {
      TFImportarBegano::SetIntervaloEventos(0);
      auto f = std::make_unique<TFImportarBegano>(nullptr);
      f->cbGenerarCodigos->setChecked(true);
      f->EdVendedor->setText("1");
      return f;
    }
    if (socio == "Spar") {
      TFImportacionSpar::SetIntervaloEventos(0);
      return std::make_unique<TFImportacionSpar>(nullptr);
    }
    if (socio == "Tien21") return VentanaFtp<TFImportacionTien21>(servidor);
    if (socio == "Estrella Galicia") return VentanaFtp<TFImpExpEstrellaGalicia>(servidor);
    auto f = std::make_unique<TFExpCacaolat>();
    f->SetIntervaloEventos(0);
    f->SetEsperaConexion(10000);
    ApuntaAlServidor(*f, servidor);
    return f;
  }

  static inline QTemporaryDir* datos_ = nullptr;
  Usuario usuario_;
  std::unique_ptr<TPondaviaData> data_;
};

TEST_F(DemoImportacionesTest, Begano) {
  TFImportarBegano form(nullptr);
  TFImportarBegano::SetIntervaloEventos(0);
  form.cbGenerarCodigos->setChecked(true);  // Begano's codes, no prompt per article
  form.EdVendedor->setText("1");            // as the salesperson search would
  // Loaded and imported again, as the next day's user would: nothing twice.
  for (const char* vez : {"first run", "second run"}) {
    SCOPED_TRACE(vez);
    form.bbAceptarClick();
    form.lvPedidos->selectAll();
    form.bbImportarTodoClick();
    SinErrores(form.Proceso);
    EXPECT_EQ(Valor("SELECT COUNT(*) FROM CLIENTE"), Mas(kClientesDemo, 3));
    EXPECT_EQ(Valor("SELECT COUNT(*) FROM ARTICULO WHERE REFPROVEEDOR LIKE 'BEG-%'"), "3");
    EXPECT_EQ(Valor("SELECT COUNT(*) FROM SALIDAALMACEN WHERE TIPO_ = 9"), "2");
    EXPECT_EQ(Valor("SELECT COUNT(*) FROM LINEASALIDA WHERE TIPO_ = 9"), "4");
  }
}

TEST_F(DemoImportacionesTest, Heineken) {
  TFImpExpHeineken form;
  form.SetIntervaloEventos(0);
  for (int pagina : {0, 1}) {
    form.pcImport->setCurrentIndex(pagina);
    form.bbCargarClick();
    ASSERT_TRUE(form.bbImportar->isEnabled()) << pagina;
    form.bbImportar->click();
  }
  SinErrores(form.Estado());
  EXPECT_EQ(Valor("SELECT COUNT(*) FROM CLIENTE WHERE CODIGO_HEINEKEN IS NOT NULL"),
            Mas(kClientesHeinekenDemo, 2));
  EXPECT_EQ(Valor("SELECT COUNT(*) FROM ARTICULO"), Mas(kArticulosDemo, 3));
}

TEST_F(DemoImportacionesTest, Spar) {
  TFImportacionSpar::SetIntervaloEventos(0);
  TFImportacionSpar form(nullptr);
  form.ScanFicheros();
  ASSERT_TRUE(form.bbImportar->isEnabled());
  form.bbImportar->click();
  SinErrores(form.Proceso);
  EXPECT_EQ(Valor("SELECT COUNT(*) FROM ARTICULO WHERE PROVEEDOR_ = 'CUEVAS'"), "2");
  EXPECT_EQ(Valor("SELECT COUNT(*) FROM ARTALMACEN WHERE ALMACEN_ = '001'"),
            Mas(kArticulosDemo, 2));
  EXPECT_EQ(Valor("SELECT COUNT(*) FROM CODIGOBARRAS"), "2");
  EXPECT_EQ(Valor("SELECT COUNT(*) FROM TARIFARTLIN"), "2");
  EXPECT_EQ(Valor("SELECT COUNT(*) FROM OFERTA"), "1");
  // The imported file went to the store's "importados".
  EXPECT_TRUE(fs::exists(Comun() + "/IntercambioDatos/Spar/tienda1/importados/A20240315.txt"));
}

TEST_F(DemoImportacionesTest, Tien21) {
  TFImportacionTien21 form;
  form.SetIntervaloEventos(0);
  form.FormActivate();  // the scan of its showing
  form.pcImport->setCurrentIndex(0);
  form.bbImportar->click();
  form.pcImport->setCurrentIndex(1);
  form.bbImportar->click();
  SinErrores(form.Estado());
  EXPECT_EQ(Valor("SELECT COUNT(*) FROM ARTICULO WHERE ARTICULO_ LIKE 'T21-%'"), "2");
  EXPECT_EQ(Valor("SELECT COUNT(*) FROM ENTRADAALMACEN"), "1");
}

// Its files come from an FTP server: here the test's, serving the demo's
// example folder as the README's command does.
TEST_F(DemoImportacionesTest, EstrellaGalicia) {
  using testing_support::LocalFileServer;
  LocalFileServer servidor(testing_support::FileServerOptions{});
  SirveEnvioEstrellaGalicia(servidor);
  TFImpExpEstrellaGalicia form;
  form.SetIntervaloEventos(0);
  form.SetEsperaConexionFtp(10000);  // a loaded test machine answers slower than 600 ms
  ApuntaAlServidor(form, servidor);
  form.bbDescargarClick();
  ASSERT_TRUE(form.bbImportar->isEnabled());
  form.bbImportarClick();
  SinErrores(form.Estado());
  EXPECT_EQ(Valor("SELECT COUNT(*) FROM ARTICULO WHERE ARTICULO_ LIKE 'EG%'"), "2");
  EXPECT_EQ(Valor("SELECT COUNT(*) FROM CLIENTE"), Mas(kClientesDemo, 1));
  EXPECT_EQ(Valor("SELECT COUNT(*) FROM SALIDAALMACEN"), Mas(kAlbaranesDemo, 1));
}

// Each of the three exports on the pages of "Exportación", with the filters'
// defaults, writes its file into the export folder of the settings, holding
// the demo's customer or article that each looks for.
TEST_F(DemoImportacionesTest, ExportacionesHeineken) {
  TFImpExpHeineken form;
  form.SetIntervaloEventos(0);
  struct Pagina {
    TRegistrosCargados& (TFImpExpHeineken::*registros)();
    const char* fichero;
    const char* contiene;  // a customer's trade name, an article's Heineken reference
  };
  const Pagina paginas[] = {
      {&TFImpExpHeineken::RegistrosClientesExport, "DEMO01CLIENTES.DAT", "BAR A LAREIRA"},
      {&TFImpExpHeineken::RegistrosAlbaranesExport, "DEMO01ALBAT_02.DAT", "1248001"},
      {&TFImpExpHeineken::RegistrosVentasExport, "DEMO01VENTAS.DAT", "1248002"},
  };
  const fs::path salidas = Comun() + "/IntercambioDatos/Heineken/Salidas";
  for (int i = 0; i < 3; ++i) {
    SCOPED_TRACE(paginas[i].fichero);
    form.pcExport->setCurrentIndex(i);
    form.bbFiltrarExportarClick();
    ASSERT_GT((form.*paginas[i].registros)().Count(), 0u);
    form.bbExportarClick();
    const std::string texto = testing_support::ReadFile((salidas / paginas[i].fichero).string());
    EXPECT_NE(texto.find(paginas[i].contiene), std::string::npos) << texto;
  }
  SinErrores(form.Estado());
}

// Selected with the filter's defaults and sent to the test's FTP server:
// the delivery notes, the invoice and the customers of the demo's sales.
TEST_F(DemoImportacionesTest, ExportacionEstrellaGalicia) {
  using testing_support::LocalFileServer;
  LocalFileServer servidor(testing_support::FileServerOptions{});
  const fs::path recepcion = fs::path(servidor.Root()) / "RECEPCION";
  fs::create_directories(recepcion);
  TFImpExpEstrellaGalicia form;
  form.SetIntervaloEventos(0);
  ApuntaAlServidor(form, servidor);
  form.bbSeleccionarClick();
  ASSERT_GT(form.lvAlbaranesExport->ItemCount(), 0);
  form.bbExportarClick();
  SinErrores(form.Estado());
  std::vector<std::string> enviados;
  for (const fs::directory_entry& e : fs::directory_iterator(recepcion))
    enviados.push_back(testing_support::ReadFile(e.path().string()));
  ASSERT_EQ(enviados.size(), 3u);
  for (const char* fila : {"<albaran>", "<factura>", "<cliente>"}) {
    SCOPED_TRACE(fila);
    EXPECT_EQ(
        std::count_if(enviados.begin(), enviados.end(),
                      [&](const std::string& f) { return f.find(fila) != std::string::npos; }),
        1);
  }
}

// Filtered by Cacaolat's own supplier code and this month, as the filter
// opens: the sales file holds the demo's Cacaolat lines.
TEST_F(DemoImportacionesTest, ExportacionCacaolat) {
  RelojEnLasVentasDemo();
  TFExpCacaolat form;
  form.SetIntervaloEventos(0);
  form.bbFiltroExportarClick();
  ASSERT_GT(form.Seleccion().Lista(cacaolat::TListaCacaolat::Ventas).Count(), 0u);
  form.bbGenerarFicherosClick();
  SinErrores(form.Estado());
  const std::string ventas =
      testing_support::ReadFile(form.RutaCacaolat() + "/" + form.NombresFicheros()[4]);
  EXPECT_NE(ventas.find("CAC-200"), std::string::npos) << ventas;
}

// A step on a partner window as its own class.
template <class F, class P>
std::function<void(QDialog&)> En(P paso) {
  return [paso](QDialog& ventana) { paso(static_cast<F&>(ventana)); };
}

// Every run each partner window offers, started with its button on the demo
// as a user would: while it goes, "Cerrar" (Esc, the close box) is refused,
// tried at each box and form it opens and at its first pause for events;
// once it has ended, however it ended, "Cerrar" closes the window.
// Heineken's sales road is the user's: Exportación, Ventas, Filtrar,
// Aceptar, "Exportar Ventas", then Cerrar.
TEST_F(DemoImportacionesTest, EveryPartnerWindowClosesOnceEachOfItsRunsEndedAndNotBefore) {
  using testing_support::LocalFileServer;
  // Every download and upload goes to the test's own server, never to what
  // may listen on the demo's port; it refuses Spar's demo account at once.
  testing_support::FileServerOptions opciones;
  opciones.refusalDelaySeconds = 0;
  LocalFileServer servidor(opciones);
  SirveEnvioEstrellaGalicia(servidor);
  fs::create_directories(fs::path(servidor.Root()) / "RECEPCION");
  TIniFile& ini = *data_->ConfigAlmacen->IniComun;
  ini.WriteString("Pondavia", "edFTPHost_1", servidor.Host());
  ini.WriteString("Pondavia", "edFTPPort_1", std::to_string(servidor.Port()));
  RelojEnLasVentasDemo();

  using Paso = std::function<void(QDialog&)>;
  struct Socio {
    const char* nombre;
    std::function<std::unique_ptr<QDialog>()> crea;
    Paso cierra;
  };
  const Paso esc = [](QDialog& v) { testing_support::SendKey(&v, Qt::Key_Escape); };
  using H = TFImpExpHeineken;
  using B = TFImportarBegano;
  using S = TFImportacionSpar;
  using T = TFImportacionTien21;
  using E = TFImpExpEstrellaGalicia;
  using C = TFExpCacaolat;
  const auto crea = [&servidor](const char* socio) {
    return [&servidor, socio] { return Ventana(socio, servidor); };
  };
  const Socio heineken{"Heineken", crea("Heineken"), esc};
  const Socio begano{"Begano", crea("Begano"), En<B>([](B& f) { f.bbCancelar->click(); })};
  const Socio spar{"Spar", crea("Spar"), esc};
  const Socio tien21{"Tien21", crea("Tien21"), esc};
  const Socio estrella{"Estrella Galicia", crea("Estrella Galicia"), esc};
  const Socio cacaolat{"Cacaolat", crea("Cacaolat"), esc};

  const Paso nada = [](QDialog&) {};
  const auto importacion = [](int subpagina, bool carga) {
    return En<H>([subpagina, carga](H& f) {
      f.pcImport->setCurrentIndex(subpagina);
      if (carga) f.bbCargar->click();
    });
  };
  const auto exportacion = [](int subpagina, bool filtra) {
    return En<H>([subpagina, filtra](H& f) {
      f.pcHeineken->setCurrentWidget(f.tsExportacion);
      f.pcExport->setCurrentIndex(subpagina);
      if (!filtra) return;
      f.bbFiltrarExportar->click();
      EXPECT_TRUE(f.bbExportar->isEnabled()) << f.bbExportar->text().toStdString();
    });
  };
  const auto beganoCargado = [](int pagina) {
    return En<B>([pagina](B& f) {
      f.bbAceptar->click();
      f.pcInfo->setCurrentIndex(pagina);
      f.lvPedidos->selectAll();
    });
  };
  const auto tien21Importa = [](int pagina) {
    return En<T>([pagina](T& f) {
      f.pcImport->setCurrentIndex(pagina);
      f.bbImportar->click();
    });
  };
  const Paso tien21Explora = En<T>([](T& f) { f.FormActivate(); });
  const Paso egDescarga = En<E>([](E& f) { f.bbDescargar->click(); });
  const Paso egSelecciona = En<E>([](E& f) { f.bbSeleccionar->click(); });
  const Paso cacFiltra = En<C>([](C& f) { f.bbFiltroExportar->click(); });

  struct Caso {
    const Socio& socio;
    const char* ejecucion;
    Paso antes;  // what it needs done first (the load of an import)
    Paso pulsa;  // what starts it
  };
  const Caso casos[] = {
      {heineken, "Cargar clientes", importacion(0, false),
       En<H>([](H& f) { f.bbCargar->click(); })},
      {heineken, "Cargar artículos", importacion(1, false),
       En<H>([](H& f) { f.bbCargar->click(); })},
      {heineken, "Importar clientes", importacion(0, true),
       En<H>([](H& f) { f.bbImportar->click(); })},
      {heineken, "Importar artículos", importacion(1, true),
       En<H>([](H& f) { f.bbImportar->click(); })},
      {heineken, "Filtrar clientes", exportacion(0, false),
       En<H>([](H& f) { f.bbFiltrarExportar->click(); })},
      {heineken, "Filtrar albaranes", exportacion(1, false),
       En<H>([](H& f) { f.bbFiltrarExportar->click(); })},
      {heineken, "Filtrar ventas", exportacion(2, false),
       En<H>([](H& f) { f.bbFiltrarExportar->click(); })},
      {heineken, "Exportar Clientes", exportacion(0, true),
       En<H>([](H& f) { f.bbExportar->click(); })},
      {heineken, "Exportar Albaranes", exportacion(1, true),
       En<H>([](H& f) { f.bbExportar->click(); })},
      {heineken, "Exportar Ventas", exportacion(2, true),
       En<H>([](H& f) { f.bbExportar->click(); })},
      {heineken, "Comprimir", exportacion(0, false), En<H>([](H& f) { f.bbComprimir->click(); })},
      {begano, "Cargar", nada, En<B>([](B& f) { f.bbAceptar->click(); })},
      {begano, "Importar clientes", beganoCargado(0), En<B>([](B& f) { f.bbImportar->click(); })},
      {begano, "Importar artículos", beganoCargado(1), En<B>([](B& f) { f.bbImportar->click(); })},
      {begano, "Importar pedidos", beganoCargado(2), En<B>([](B& f) { f.bbImportar->click(); })},
      {begano, "Importar todo", beganoCargado(0), En<B>([](B& f) { f.bbImportarTodo->click(); })},
      // The scan the window runs as it shows.
      {spar, "Explorar al mostrarse", nada, En<S>([](S& f) {
         f.show();
         f.FormActivate();
       })},
      {spar, "Recargar ficheros", nada, En<S>([](S& f) { f.bbRecargarFicheros->click(); })},
      {spar, "Descargar", nada, En<S>([](S& f) { f.bbDescargar->click(); })},
      {spar, "Importar", En<S>([](S& f) { f.bbRecargarFicheros->click(); }),
       En<S>([](S& f) { f.bbImportar->click(); })},
      {tien21, "Explorar al mostrarse", nada, tien21Explora},
      {tien21, "Recargar ficheros", nada, En<T>([](T& f) { f.bbRecargarFicheros->click(); })},
      {tien21, "Descargar", nada, En<T>([](T& f) { f.bbDescargar->click(); })},
      {tien21, "Importar artículos", tien21Explora, tien21Importa(0)},
      {tien21, "Importar albaranes", tien21Explora, tien21Importa(1)},
      {estrella, "Descargar", nada, egDescarga},
      {estrella, "Importar", egDescarga, En<E>([](E& f) { f.bbImportar->click(); })},
      {estrella, "Seleccionar", nada, egSelecciona},
      {estrella, "Exportar", egSelecciona, En<E>([](E& f) { f.bbExportar->click(); })},
      {cacaolat, "Filtrar", nada, cacFiltra},
      {cacaolat, "Generar ficheros", cacFiltra, En<C>([](C& f) { f.bbGenerarFicheros->click(); })},
      {cacaolat, "Enviar datos", En<C>([](C& f) {
         f.bbFiltroExportar->click();
         f.bbGenerarFicheros->click();
       }),
       En<C>([](C& f) { f.bbEnviarDatos->click(); })},
  };

  UsuarioQueCierra usuario;
  for (const Caso& caso : casos) {
    SCOPED_TRACE(std::string(caso.socio.nombre) + ": " + caso.ejecucion);
    std::unique_ptr<QDialog> ventana = caso.socio.crea();
    caso.antes(*ventana);
    int cierres = 0;
    QObject::connect(ventana.get(), &QDialog::finished, [&cierres] { ++cierres; });
    bool enCurso = true;
    bool cerrando = false;
    int intentos = 0;
    usuario.sonda = [&] {
      if (!enCurso || cerrando) return;
      cerrando = true;
      ++intentos;
      caso.socio.cierra(*ventana);
      cerrando = false;
    };
    // Also at the run's first pause for events, where no box is up.
    QMetaObject::invokeMethod(ventana.get(), usuario.sonda, Qt::QueuedConnection);
    caso.pulsa(*ventana);
    enCurso = false;
    usuario.sonda = nullptr;
    EXPECT_GT(intentos, 0) << "nothing tried to close it during the run";
    EXPECT_EQ(cierres, 0) << "closed during the run";
    caso.socio.cierra(*ventana);
    EXPECT_EQ(cierres, 1) << "not closed once the run ended";
  }
}

// A close tried during a long run, as soon as the run first lets events in
// (or at its first box): the window's reason then shows in its status bar at
// every later pause and box of the run, whatever the run writes to that
// panel meanwhile, worded for the window (Heineken has no "Detener"); once
// the run has ended, the run's own last text shows there. So also after
// Estrella Galicia's download whose login the server refuses.
TEST_F(DemoImportacionesTest, ACloseRefusedDuringARunShowsItsReasonUntilTheRunEnds) {
  testing_support::FileServerOptions opciones;
  opciones.refusalDelaySeconds = 0;
  testing_support::LocalFileServer servidor(opciones);
  SirveEnvioEstrellaGalicia(servidor);
  RelojEnLasVentasDemo();

  using Paso = std::function<void(QDialog&)>;
  using H = TFImpExpHeineken;
  using B = TFImportarBegano;
  using S = TFImportacionSpar;
  using T = TFImportacionTien21;
  using E = TFImpExpEstrellaGalicia;
  using C = TFExpCacaolat;
  struct Caso {
    const char* socio;
    const char* ejecucion;
    Paso antes;  // what it needs done first
    Paso pulsa;  // what starts it
    const char* panel;
    const char* razon;
    const char* final;           // the run's last text; null: whatever it left
    bool escribeDurante = true;  // the run writes to that panel before its end
  } casos[] = {
      {"Heineken", "Importar clientes", En<H>([](H& f) {
         f.pcImport->setCurrentIndex(0);
         f.bbCargar->click();
       }),
       En<H>([](H& f) { f.bbImportar->click(); }), "StatusPanel1", kCierreAlAcabar,
       "2 cargados. 0 ya existentes. 2 importados/actualizados. 0 errores.", false},
      {"Heineken", "Exportar Albaranes", En<H>([](H& f) {
         f.pcHeineken->setCurrentWidget(f.tsExportacion);
         f.pcExport->setCurrentIndex(1);
         f.bbFiltrarExportar->click();
       }),
       En<H>([](H& f) { f.bbExportar->click(); }), "StatusPanel1", kCierreAlAcabar, nullptr},
      {"Begano", "Importar todo", En<B>([](B& f) { f.bbAceptar->click(); }),
       En<B>([](B& f) { f.bbImportarTodo->click(); }), "Panel1", kPulseDetener, nullptr},
      {"Spar", "Importar", En<S>([](S& f) { f.bbRecargarFicheros->click(); }),
       En<S>([](S& f) { f.bbImportar->click(); }), "Panel1", kPulseDetener, nullptr},
      {"Tien21", "Importar artículos", En<T>([](T& f) { f.FormActivate(); }), En<T>([](T& f) {
         f.pcImport->setCurrentIndex(0);
         f.bbImportar->click();
       }),
       "StatusPanel1", kPulseDetener, nullptr},
      {"Estrella Galicia", "Importar", En<E>([](E& f) { f.bbDescargar->click(); }),
       En<E>([](E& f) { f.bbImportar->click(); }), "StatusPanel1", kPulseDetener, nullptr},
      {"Estrella Galicia", "Descargar con la cuenta rechazada",
       En<E>([](E& f) { f.edFTPContrasena->setText("no-es-la-clave"); }),
       En<E>([](E& f) { f.bbDescargar->click(); }), "StatusPanel1", kPulseDetener,
       "No se ha podido conectar al servidor FTP."},
      {"Cacaolat", "Generar ficheros", En<C>([](C& f) { f.bbFiltroExportar->click(); }),
       En<C>([](C& f) { f.bbGenerarFicheros->click(); }), "StatusPanel1", kPulseDetener, nullptr},
  };

  UsuarioQueCierra usuario;
  for (const Caso& caso : casos) {
    SCOPED_TRACE(std::string(caso.socio) + ": " + caso.ejecucion);
    // Declared before the window, whose pending calls go with it.
    struct {
      bool enCurso = true;
      int rehusos = 0;
      int vistas = 0;    // later pauses and boxes of the run
      int escritos = 0;  // texts the run wrote to the panel after the refusal
      QString ultimo;
    } v;
    std::function<void()> vigila;
    std::unique_ptr<QDialog> ventana = Ventana(caso.socio, servidor);
    caso.antes(*ventana);
    int cierres = 0;
    QObject::connect(ventana.get(), &QDialog::finished, [&cierres] { ++cierres; });
    auto* panel = ventana->findChild<TPanelBarra*>(caso.panel);
    ASSERT_NE(panel, nullptr);
    vigila = [&] {
      if (!v.enCurso) return;
      if (v.rehusos == 0) {
        ++v.rehusos;
        testing_support::SendKey(ventana.get(), Qt::Key_Escape);
      } else {
        ++v.vistas;
        if (panel->text() != v.ultimo) ++v.escritos;
      }
      v.ultimo = panel->text();
      EXPECT_EQ(panel->TextoMostrado().toStdString(), caso.razon);
      // Again at the run's next pause.
      QMetaObject::invokeMethod(ventana.get(), vigila, Qt::QueuedConnection);
    };
    usuario.sonda = vigila;
    QMetaObject::invokeMethod(ventana.get(), vigila, Qt::QueuedConnection);
    caso.pulsa(*ventana);
    v.enCurso = false;
    usuario.sonda = nullptr;

    EXPECT_EQ(v.rehusos, 1) << "nothing tried to close it during the run";
    EXPECT_EQ(cierres, 0) << "closed during the run";
    EXPECT_GT(v.vistas, 0) << "the run was not watched after the refusal";
    if (caso.escribeDurante) {
      EXPECT_GT(v.escritos, 0) << "the run wrote nothing to the panel after the refusal";
    }
    EXPECT_FALSE(panel->Retenido());
    EXPECT_NE(panel->TextoMostrado().toStdString(), caso.razon);
    EXPECT_EQ(panel->TextoMostrado().toStdString(), panel->text().trimmed().toStdString());
    if (caso.final != nullptr) {
      EXPECT_EQ(panel->TextoMostrado().toStdString(), caso.final);
    }
  }
}

#endif

}  // namespace
