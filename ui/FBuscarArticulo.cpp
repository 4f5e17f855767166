/*
 * Searches articles by turning the search text, the warehouse and supplier restrictions and the
 * inactive-articles choice into one of eight SQL templates, then filling its parameters.
 * Plantillas builds all eight for one inactive setting. BuildSentencia reads the form into a
 * TCriterio, and BuildSentenciaArticulo picks the template through IndicePlantilla, adds the ORDER
 * BY and the per-word name and alias filters, and lists the parameters; ApplyFiltro runs the
 * result. FormShow restores the checkboxes from the warehouse configuration with the change hooks
 * off, and FormClose saves them after OK. SelectArticulo runs a stack instance and points
 * FBuscarArticulo at it meanwhile.
 */
#include "ui/FBuscarArticulo.h"

#include <exception>
#include <initializer_list>
#include <string>

#include <QBoxLayout>
#include <QCheckBox>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>

#include "config/ConfigAlmacen.h"
#include "config/Usuario.h"
#include "platform/core/TextUtils.h"
#include "ui/ConErrores.h"
#include "ui/ConexionFormularios.h"
#include "ui/FormControls.h"
#include "ui/QueryModel.h"
#include "util/uStringsUtils.h"

// Set by SelectArticulo for the length of a run and restored afterwards; the destructor clears it
// when it still points at the dialog being destroyed.
TFBuscarArticulo* FBuscarArticulo = nullptr;

namespace {

// ---- what the templates are made of -----------------------------------------

constexpr const char* kColumnas =
    ",A.MAGNITUD_,A.IVA_,A.SUBFAMILIA_,A.FAMILIA_,M.MARCA_,M.MARCA,A.NOMBRE,A.TARIFA1,A.TARIFA1S,"
    "A.TARIFA2,A.TARIFA2S,A.TARIFA3,A.TARIFA3S,A.PTP,A.PRECIOCOSTE,A.PUNTOVERDE,A.FACTOR,"
    "A.FACTORCOMPRA,A.TEXTO,A.CTACONVEN,A.CTACONCOM,A.ULTPROVEEDOR,A.REFPROVEEDOR,A.IMAGEN,"
    "A.PROVEEDOR_,A.GRUPO_,A.POSICION,A.COLORBOTON,A.FONTNAME,A.FONTCOLOR,A.FONTSIZE,A.FONTSTYLE,"
    "A.FECHAALTA,A.FECHABAJA,A.IVACOMPRA_,A.DESC_TASA,A.PORTASA,A.IMPTASA,A.TASA_INC,"
    "A.CTACONTASAVEN,A.CTACONTASACOM,A.TEXTOAMPLIADO, A.ARTALIAS";
// A typed NULL in place of the stock, so templates without a warehouse still return a numeric
// STOCK column.
constexpr const char* kStockNulo = ", CAST(NULL AS DOUBLE PRECISION) AS STOCK";
// The article's stock in the chosen warehouse, read per row from ARTALMACEN; it is NULL when the
// article has no row there.
constexpr const char* kStockAlmacen =
    ",(SELECT STOCK FROM ARTALMACEN STOCKS WHERE STOCKS.ARTICULO_=A.ARTICULO_ AND "
    "STOCKS.ALMACEN_=':ALMACEN:') AS STOCK ";

// The ERP's own articles for repairs, promotions and loyalty points.
constexpr const char* X1 = "WHERE A.ARTICULO_ NOT IN ('^REP','^PROMO', '^FIDE') ";
// X2 and X3 start with AND and follow a WHERE already in the branch; X1 and X4 open the WHERE in
// branches that have none.
constexpr const char* X2 = "AND (A.ARTICULO_ NOT IN ('^REP','^PROMO','^FIDE')) ";
constexpr const char* X3 = "AND (A.ARTICULO_ NOT IN ('^REP','^PROMO', '^FIDE')) ";
constexpr const char* X4 = "WHERE (A.ARTICULO_ NOT IN ('^REP','^PROMO', '^FIDE')) ";
// The text match compares the whole text against the code, text, supplier reference, per-supplier
// reference, brand code and brand name. It leaves :BUSQNOMBRE: and :BUSQALIAS: for the per-word
// filters that BuildSentenciaArticulo puts in.
constexpr const char* C =
    "WHERE (UPPER (A.ARTICULO_) CONTAINING UPPER(':CRITERIO:') OR :BUSQNOMBRE: OR :BUSQALIAS: OR "
    "UPPER(A.TEXTO) CONTAINING UPPER(':CRITERIO:') OR UPPER(A.REFPROVEEDOR) CONTAINING "
    "UPPER(':CRITERIO:') OR UPPER(R.REFARTICULO_) CONTAINING UPPER(':CRITERIO:') OR "
    "UPPER(M.MARCA_) "
    "CONTAINING UPPER(':CRITERIO:') OR UPPER(M.MARCA) CONTAINING UPPER(':CRITERIO:')) ";
// The left join to REFSPROVEEDOR gives an article one row per supplier reference, which is why the
// branches using it select DISTINCT.
constexpr const char* FR =
    "FROM (ARTICULO A LEFT JOIN REFSPROVEEDOR R ON (R.ARTICULO_=A.ARTICULO_)) LEFT OUTER JOIN "
    "MARCA M "
    "ON M.MARCA_=A.MARCA_ ";
// Bar codes are compared exactly, letter case included.
constexpr const char* FB =
    "FROM ARTICULO A JOIN CODIGOBARRAS C ON (C.ARTICULO_=A.ARTICULO_ AND C.CODIGO_=':CRITERIO:') "
    "LEFT OUTER JOIN MARCA M ON M.MARCA_=A.MARCA_ ";
// Keeps only the ARTALMACEN rows of the chosen warehouse, so those branches list just the articles
// it holds.
constexpr const char* W = "WHERE (AA.ALMACEN_=':ALMACEN:') ";

// The quoted places the values once were pasted into; each becomes its
// parameter, cast so that a text longer than the column it meets finds
// nothing instead of failing.
QString Parametrizada(QString plantilla) {
  // UPPER(':CRITERIO:') becomes UPPER(CAST(:CRITERIO AS VARCHAR(255))). The same named parameter
  // recurs many times in a template but is given one value. The unquoted :BUSQNOMBRE: and
  // :BUSQALIAS: are left untouched here.
  plantilla.replace("':CRITERIO:'", "CAST(:CRITERIO AS VARCHAR(255))");
  plantilla.replace("':ALMACEN:'", "CAST(:ALMACEN AS VARCHAR(255))");
  plantilla.replace("':PROVEEDOR:'", "CAST(:PROVEEDOR AS VARCHAR(255))");
  return plantilla;
}

// The word filter over a column: every word, one parameter each.
QString FiltroPalabras(const QString& columna, int palabras) {
  if (palabras == 0) return "(1=0)";  // a text of quotes alone holds no word
  // For UPPER(A.NOMBRE) and 2 words this gives (UPPER(A.NOMBRE) CONTAINING UPPER(CAST(:N1 AS
  // VARCHAR(255))) AND the same with :N2), so a row must hold every word, in any order. The name
  // and alias filters share N1..Nn, and each value is listed once.
  QString filtro = "(";
  for (int i = 1; i <= palabras; ++i) {
    if (i > 1) filtro += " AND ";
    filtro += QString("%1 CONTAINING UPPER(CAST(:N%2 AS VARCHAR(255)))").arg(columna).arg(i);
  }
  return filtro + ")";
}

// The columns titled Iva Compra, Precio Coste and Precio Tarifa Prov., which FormShow removes when
// the user lacks the cost right.
const QStringList kColumnasCoste = {"IVACOMPRA_", "PRECIOCOSTE", "PTP"};

}  // namespace

TFBuscarArticulo::TFBuscarArticulo(QWidget* owner) : TFBusquedaBaseForm(owner) {
  setObjectName("FBuscarArticulo");
  setWindowTitle("Buscar Artículo...");
  lbBaseCaption->setText("Búsqueda Artículo");
  resize(900, 600);

  // pnResultados and pnBaseBottom are taken to have box layouts; neither cast checks this.
  auto* resultados = static_cast<QBoxLayout*>(pnResultados->layout());
  cbBusqArtBajoPeticion = new QCheckBox("Modo de búsqueda a petición", pnResultados);
  cbBusqArtBajoPeticion->setObjectName("cbBusqArtBajoPeticion");
  cbBusqArtBajoPeticion->setToolTip("Si activado, la búsqueda se realiza pulsando Intro");
  // Click focus keeps both boxes out of the Tab chain, so moving on from the search edit skips
  // them.
  cbBusqArtBajoPeticion->setFocusPolicy(Qt::ClickFocus);
  cbInactivos = new QCheckBox("Mostrar artículos inactivos", pnResultados);
  cbInactivos->setObjectName("cbInactivos");
  cbInactivos->setToolTip("Se muestran artículos con fecha de baja");
  cbInactivos->setFocusPolicy(Qt::ClickFocus);
  resultados->addWidget(cbBusqArtBajoPeticion);
  resultados->addWidget(cbInactivos);
  connect(cbBusqArtBajoPeticion, &QCheckBox::toggled, this,
          [this] { cbBusqArtBajoPeticionClick(); });
  connect(cbInactivos, &QCheckBox::toggled, this, [this] { cbInactivosClick(); });

  auto* pie = static_cast<QBoxLayout*>(pnBaseBottom->layout());
  cbSoloCon = new QCheckBox("Sólo Artículos del Almacén Origen", pnBaseBottom);
  cbSoloCon->setObjectName("cbSoloCon");
  cbSoloCon->setChecked(true);
  cbSoloProveedor = new QCheckBox("Sólo Artículos del Proveedor:", pnBaseBottom);
  cbSoloProveedor->setObjectName("cbSoloProveedor");
  cbSoloProveedor->setChecked(true);
  pie->insertWidget(0, cbSoloCon);
  pie->insertWidget(1, cbSoloProveedor);
  // Toggling either restriction searches again, but only once cajasConectadas_ is set at the end
  // of FormShow, so the states it restores start no search.
  for (QCheckBox* caja : {cbSoloCon, cbSoloProveedor})
    connect(caja, &QCheckBox::toggled, this, [this] {
      if (cajasConectadas_) EBusquedaChange();
    });

  // Enter in the search edit is the dialog's own (on-demand searches).
  SetOwnKeyDown(EBusqueda);
  // Change-driven searching stays off while the edit is cleared and the templates are built;
  // FormShow decides whether to turn it on.
  ConectarCambio(false);
  EBusqueda->clear();
  FKeyValue.clear();
  FKeyField = "ARTICULO_";
  // Needs cbInactivos, created above, because the templates depend on its state.
  BuildPlantillas();
  ResetSort();

  const auto right = Qt::AlignRight | Qt::AlignVCenter;
  const auto centre = Qt::AlignHCenter | Qt::AlignVCenter;
  const auto left = Qt::AlignLeft | Qt::AlignVCenter;
  struct Col {
    const char* field;
    const char* title;
    Qt::Alignment alignment;
    bool visible;
  };
  // Only the code, brand code, brand, name, supplier reference, text and stock columns are marked
  // visible.
  const Col columnas[] = {
      {"ARTICULO_", "Código", left, true},
      {"ARTALIAS", "Alias", left, false},
      {"MAGNITUD_", "Magnitud", left, false},
      {"IVA_", "Iva Venta", right, false},
      {"IVACOMPRA_", "Iva Compra", right, false},
      {"SUBFAMILIA_", "Subfamilia", left, false},
      {"FAMILIA_", "Familia", left, false},
      {"MARCA_", "Cód. Marca", left, true},
      {"MARCA", "Marca", left, true},
      {"NOMBRE", "Nombre", left, true},
      {"TARIFA1", "Tarifa 1", right, false},
      {"TARIFA1S", "Tarifa 1S", right, false},
      {"TARIFA2", "Tarifa 2", right, false},
      {"TARIFA2S", "Tarifa 2S", right, false},
      {"TARIFA3", "Tarifa 3", right, false},
      {"TARIFA3S", "Tarifa 3S", right, false},
      {"PTP", "Precio Tarifa Prov.", right, false},
      {"PRECIOCOSTE", "Precio Coste", right, false},
      {"FACTOR", "Factor Venta", right, false},
      {"FACTORCOMPRA", "Factor Compra", right, false},
      {"CTACONVEN", "Cta. Ventas", left, false},
      {"CTACONCOM", "Cta. Compras", left, false},
      {"PROVEEDOR_", "Proveedor", left, false},
      {"REFPROVEEDOR", "Ref. Proveedor", left, true},
      {"IMAGEN", "Ruta Imagen", left, false},
      {"GRUPO_", "Grupo Táctil", left, false},
      {"POSICION", "Posición Táctil", right, false},
      {"COLORBOTON", "Color Táctil", right, false},
      {"FONTNAME", "Fuente Táctil", left, false},
      {"FONTCOLOR", "Color Fuente Táctil", right, false},
      {"FONTSIZE", "Tamaño Fuente Táctil", right, false},
      {"FONTSTYLE", "Estilo Fuente Táctil", right, false},
      {"FECHAALTA", "Fecha Alta", centre, false},
      {"FECHABAJA", "Fecha Baja", centre, false},
      {"DESC_TASA", "Descripción Tasa", left, false},
      {"PORTASA", "Por. Tasa", right, false},
      {"IMPTASA", "Importe Tasa", right, false},
      {"TASA_INC", "Tasa Incluida", left, false},
      {"CTACONTASAVEN", "Cta. Tasa Ventas", left, false},
      {"CTACONTASACOM", "Cta. Tasa Compras", left, false},
      {"TEXTO", "Texto", left, true},
      {"TEXTOAMPLIADO", "Texto Ampliado", left, false},
      {"STOCK", "Stock", right, true},
  };
  std::vector<TColumnaGrid> grid;
  for (const Col& col : columnas)
    grid.push_back({col.field, col.title, col.alignment, col.visible});
  SetColumnas(std::move(grid));
}

TFBuscarArticulo::~TFBuscarArticulo() {
  // SelectArticulo restores the previous pointer itself; this check stops the destructor from
  // clearing a pointer that already names another dialog.
  if (FBuscarArticulo == this) FBuscarArticulo = nullptr;
}

// ---- templates and statements ------------------------------------------------

int TFBuscarArticulo::IndicePlantilla(bool texto, bool almacen, bool proveedor) {
  // One bit per restriction: text 1, warehouse 2, supplier 4. For example, text with supplier only
  // gives 1+4 = 5.
  return (texto ? 1 : 0) + (almacen ? 2 : 0) + (proveedor ? 4 : 0);
}

std::array<QString, 8> TFBuscarArticulo::Plantillas(bool inactivos) {
  // Unless inactive articles are wanted, every branch ends by excluding articles with a FECHABAJA,
  // so the templates must be rebuilt whenever that choice changes.
  const QString fin = inactivos ? QString() : QString(" AND A.FECHABAJA IS NULL ");
  // A branch is the head with the article code, the shared columns and the stock column, followed
  // by the FROM and WHERE pieces in order.
  auto rama = [&](const char* cabeza, const char* stock,
                  std::initializer_list<const char*> piezas) {
    QString texto = QString(cabeza) + kColumnas + stock + " ";
    for (const char* pieza : piezas) texto += pieza;
    return texto + fin;
  };
  auto unir = [](std::initializer_list<QString> ramas) {
    QString texto;
    // Branches are joined by UNION, which also drops an article matched twice, for instance by its
    // text and by its bar code.
    for (const QString& r : ramas) texto += (texto.isEmpty() ? "" : "UNION ") + r;
    return Parametrizada(texto);
  };
  std::array<QString, 8> p;
  // No restriction: every article except the excluded ones.
  p[IndicePlantilla(false, false, false)] =
      unir({rama("SELECT A.ARTICULO_", kStockNulo,
                 {"FROM ARTICULO A LEFT OUTER JOIN MARCA M ON M.MARCA_=A.MARCA_ ", X1})});
  // Text alone: the text match, or an exact bar code through FB.
  p[IndicePlantilla(true, false, false)] = unir({
      rama("SELECT DISTINCT A.ARTICULO_ ", kStockNulo, {FR, C, X2}),
      rama("SELECT A.ARTICULO_ ", kStockNulo, {FB, X4}),
  });
  // Warehouse alone: only articles with a row in that warehouse, together with their stock there.
  p[IndicePlantilla(false, true, false)] =
      unir({rama("SELECT AA.ARTICULO_ ", kStockAlmacen,
                 {"FROM ARTICULO A JOIN ARTALMACEN AA ON (A.ARTICULO_=AA.ARTICULO_) LEFT OUTER "
                  "JOIN MARCA M ON "
                  "M.MARCA_=A.MARCA_ ",
                  W, X3})});
  // Text and warehouse: the text match sits in the join condition. A second branch matches
  // per-supplier references and a third matches bar codes, each limited to articles held in the
  // warehouse.
  p[IndicePlantilla(true, true, false)] = unir({
      rama(
          "SELECT DISTINCT AA.ARTICULO_ ", kStockAlmacen,
          {"FROM ARTICULO A LEFT OUTER JOIN MARCA M ON (M.MARCA_=A.MARCA_) JOIN ARTALMACEN AA ON "
           "(A.ARTICULO_=AA.ARTICULO_) AND (UPPER (A.ARTICULO_) CONTAINING UPPER(':CRITERIO:') OR "
           ":BUSQNOMBRE: OR :BUSQALIAS: OR UPPER(A.TEXTO) CONTAINING UPPER(':CRITERIO:') ",
           "OR UPPER(A.REFPROVEEDOR) CONTAINING UPPER(':CRITERIO:') OR (UPPER(M.MARCA_) CONTAINING "
           "UPPER(':CRITERIO:') OR UPPER(M.MARCA) CONTAINING UPPER(':CRITERIO:'))) ",
           W, X3}),
      rama(
          "SELECT AA.ARTICULO_ ", kStockAlmacen,
          {"FROM (ARTICULO A JOIN REFSPROVEEDOR R ON R.ARTICULO_=A.ARTICULO_ JOIN ARTALMACEN AA ON "
           "A.ARTICULO_=AA.ARTICULO_) LEFT OUTER JOIN MARCA M ON M.MARCA_=A.MARCA_ ",
           "WHERE (AA.ALMACEN_=':ALMACEN:' AND R.REFARTICULO_ CONTAINING UPPER(':CRITERIO:')) ",
           X3}),
      rama("SELECT AA.ARTICULO_ ", kStockAlmacen,
           {FB, "JOIN ARTALMACEN AA ON (A.ARTICULO_=AA.ARTICULO_) ", W, X3}),
  });
  // Supplier alone: articles whose main supplier is the one given, or that carry one of its
  // references.
  p[IndicePlantilla(false, false, true)] =
      unir({rama("SELECT A.ARTICULO_ ", kStockNulo,
                 {"FROM ARTICULO A LEFT JOIN REFSPROVEEDOR R ON (R.ARTICULO_=A.ARTICULO_) LEFT "
                  "OUTER JOIN MARCA "
                  "M ON M.MARCA_=A.MARCA_ ",
                  "WHERE (A.PROVEEDOR_=':PROVEEDOR:' or R.PROVEEDOR_=':PROVEEDOR:') ", X2})});
  // Text and supplier: the text match within that supplier's articles, or a bar code of an article
  // whose main supplier it is.
  p[IndicePlantilla(true, false, true)] = unir({
      rama("SELECT DISTINCT A.ARTICULO_ ", kStockNulo,
           {FR,
            "WHERE ((A.PROVEEDOR_=':PROVEEDOR:' or R.PROVEEDOR_=':PROVEEDOR:') AND (UPPER "
            "(A.ARTICULO_) CONTAINING UPPER(':CRITERIO:') OR :BUSQNOMBRE: OR :BUSQALIAS: OR "
            "UPPER(A.TEXTO) CONTAINING UPPER(':CRITERIO:') OR UPPER(A.REFPROVEEDOR) CONTAINING "
            "UPPER(':CRITERIO:') OR UPPER(R.REFARTICULO_) CONTAINING UPPER(':CRITERIO:') OR "
            "UPPER(M.MARCA_) CONTAINING UPPER(':CRITERIO:') OR UPPER(M.MARCA) CONTAINING "
            "UPPER(':CRITERIO:'))) ",
            X3}),
      rama("SELECT A.ARTICULO_ ", kStockNulo, {FB, "WHERE (A.PROVEEDOR_=':PROVEEDOR:') ", X3}),
  });
  // Warehouse and supplier: articles held in the warehouse whose main or reference supplier is the
  // one given.
  p[IndicePlantilla(false, true, true)] = unir({rama(
      "SELECT DISTINCT AA.ARTICULO_ ", kStockAlmacen,
      {"FROM ARTICULO A JOIN ARTALMACEN AA ON (A.ARTICULO_=AA.ARTICULO_) LEFT JOIN REFSPROVEEDOR R "
       "ON R.ARTICULO_=A.ARTICULO_ LEFT OUTER JOIN MARCA M ON M.MARCA_=A.MARCA_ ",
       "WHERE (AA.ALMACEN_=':ALMACEN:' AND (A.PROVEEDOR_=':PROVEEDOR:' OR "
       "R.PROVEEDOR_=':PROVEEDOR:')) ",
       X2})});
  // All three: the text match, per-supplier reference and bar code branches, each limited by
  // warehouse and supplier.
  p[IndicePlantilla(true, true, true)] = unir({
      rama("SELECT DISTINCT AA.ARTICULO_ ", kStockAlmacen,
           {"FROM ARTICULO A LEFT OUTER JOIN MARCA M ON (M.MARCA_=A.MARCA_) JOIN ARTALMACEN AA ON "
            "(A.ARTICULO_=AA.ARTICULO_) AND (UPPER (A.ARTICULO_) CONTAINING UPPER(':CRITERIO:') OR "
            ":BUSQNOMBRE: OR :BUSQALIAS: OR UPPER(A.TEXTO) CONTAINING UPPER(':CRITERIO:') OR "
            "UPPER(M.MARCA_) CONTAINING UPPER(':CRITERIO:') OR UPPER(M.MARCA) CONTAINING "
            "UPPER(':CRITERIO:') ",
            "OR UPPER(A.REFPROVEEDOR) CONTAINING UPPER(':CRITERIO:')) ",
            "WHERE (AA.ALMACEN_=':ALMACEN:' AND A.PROVEEDOR_=':PROVEEDOR:') ", X3}),
      rama(
          "SELECT AA.ARTICULO_ ", kStockAlmacen,
          {"FROM (ARTICULO A JOIN REFSPROVEEDOR R ON R.ARTICULO_=A.ARTICULO_ JOIN ARTALMACEN AA ON "
           "A.ARTICULO_=AA.ARTICULO_) LEFT OUTER JOIN MARCA M ON M.MARCA_=A.MARCA_ ",
           "WHERE ((AA.ALMACEN_=':ALMACEN:' AND (R.PROVEEDOR_=':PROVEEDOR:')) AND "
           "(R.REFARTICULO_ CONTAINING UPPER(':CRITERIO:') OR (UPPER (A.ARTICULO_) CONTAINING "
           "UPPER(':CRITERIO:') OR (:BUSQNOMBRE:) OR (:BUSQALIAS:) OR UPPER(M.MARCA_) CONTAINING "
           "UPPER(':CRITERIO:') OR UPPER(M.MARCA) CONTAINING UPPER(':CRITERIO:')))) ",
           X2}),
      rama("SELECT AA.ARTICULO_ ", kStockAlmacen,
           {"FROM ARTICULO A JOIN CODIGOBARRAS C ON (C.ARTICULO_=A.ARTICULO_ AND "
            "C.CODIGO_=':CRITERIO:') ",
            "JOIN ARTALMACEN AA ON (A.ARTICULO_=AA.ARTICULO_) LEFT OUTER JOIN MARCA M ON "
            "M.MARCA_=A.MARCA_ ",
            "WHERE (AA.ALMACEN_=':ALMACEN:' AND A.PROVEEDOR_=':PROVEEDOR:') ", X2}),
  });
  return p;
}

void TFBuscarArticulo::BuildPlantillas() {
  // Runs again from FormShow and on every cbInactivos change. FBaseSQL is left holding the
  // text-only template, index 1.
  plantillas_ = Plantillas(cbInactivos->isChecked());
  FBaseSQL = plantillas_[static_cast<size_t>(IndicePlantilla(true, false, false))];
}

// Worked case: text "tor pla", warehouse on, supplier off, column 3 ascending picks index 1+2 = 3
// and appends " ORDER BY 3 ASC;". If SplitPalabrasFiltro yields two words, the parameters are
// CRITERIO with the whole text, then N1, N2 and ALMACEN.
TSentenciaBusqueda TFBuscarArticulo::BuildSentenciaArticulo(
    const std::array<QString, 8>& plantillas, const TCriterio& criterio) {
  const std::string texto = criterio.Texto.toStdString();
  // A text of blanks alone counts as no text and selects a template without the text match;
  // CRITERIO, when it is given, holds the untrimmed text.
  const bool conTexto = !Trim(texto).empty();
  TSentenciaBusqueda sentencia;
  sentencia.SQL = plantillas[static_cast<size_t>(
                      IndicePlantilla(conTexto, criterio.SoloAlmacen, criterio.SoloProveedor))] +
                  " ORDER BY " + QString::number(criterio.Columna) +
                  (criterio.Ascendente ? " ASC;" : " DESC;");
  // Only the text templates contain :BUSQNOMBRE: and :BUSQALIAS:, so nothing needs replacing when
  // there is no text.
  if (conTexto) {
    const std::vector<std::string> palabras = SplitPalabrasFiltro(texto);
    const int n = static_cast<int>(palabras.size());
    sentencia.SQL.replace(":BUSQNOMBRE:", FiltroPalabras("UPPER(A.NOMBRE)", n));
    sentencia.SQL.replace(":BUSQALIAS:", FiltroPalabras("UPPER(A.ARTALIAS)", n));
    sentencia.Parametros.emplace_back("CRITERIO", criterio.Texto);
    for (int i = 0; i < n; ++i)
      sentencia.Parametros.emplace_back(QString("N%1").arg(i + 1),
                                        QString::fromStdString(palabras[static_cast<size_t>(i)]));
  }
  // Each parameter is listed only when its bit chose a template that uses it.
  if (criterio.SoloAlmacen) sentencia.Parametros.emplace_back("ALMACEN", criterio.Almacen);
  if (criterio.SoloProveedor) sentencia.Parametros.emplace_back("PROVEEDOR", criterio.Proveedor);
  return sentencia;
}

TSentenciaBusqueda TFBuscarArticulo::BuildSentencia(const QString& sortField) {
  TCriterio criterio;
  criterio.Texto = EBusqueda->text();
  criterio.SoloAlmacen = cbSoloCon->isChecked();
  criterio.SoloProveedor = cbSoloProveedor->isChecked();
  criterio.Almacen = Almacen;
  criterio.Proveedor = Proveedor;
  criterio.Ascendente = FSortAscending;
  const QString campo = sortField.isEmpty() ? QString("ARTICULO_") : sortField;
  // The ORDER BY names a position, not a field: the field's index in the open result plus one,
  // floored at 1, which is the code column. Before the first search it is 1.
  criterio.Columna = QueryLista.Active() ? std::max(1, dsQueryLista->FieldIndex(campo) + 1) : 1;
  return BuildSentenciaArticulo(plantillas_, criterio);
}

void TFBuscarArticulo::ApplyFiltro(const QString& sortField) {
  RunSentencia(BuildSentencia(sortField));
  // Records the text just searched; AppMessage compares the edit with it to decide whether Enter
  // searches again.
  UltimoTexto = EBusqueda->text();
}

// ---- opening and closing ------------------------------------------------------

void TFBuscarArticulo::FormShow() {
  TFBaseForm::FormShow();
  LeerDisposicion();
  EBusquedaChange();

  bool conCoste = false;
  if (TUsuario* usuario = ConexionFormularios().Usuario) {
    try {
      const int mascara = usuario->MascaraPermiso1;
      // The right is granted only when every bit of the mask is set in the user's permissions.
      // Mask 4 with permissions 6 gives 6 & 4 = 4, so it is granted; a mask of 0 passes for any
      // permissions. Without a user, it is not granted.
      conCoste = (usuario->GetPermisoCoste() & mascara) == mascara;
    } catch (const std::exception&) {
      // A right that cannot be read is not granted.
    }
  }
  if (!conCoste) RetirarColumnas(kColumnasCoste);

  // Rebuilt after LeerDisposicion so the templates follow the current state of cbInactivos.
  BuildPlantillas();
  // Both hooks stay off while the boxes and the edit are set below, so none of those changes
  // starts a search.
  ConectarCambio(false);
  cajasConectadas_ = false;

  TConfigAlmacen* config = ConexionFormularios().ConfigAlmacen;
  {
    // Blocked so that setting the box does not run cbBusqArtBajoPeticionClick, which would connect
    // the change hook and move focus too early.
    QSignalBlocker bloqueo(cbBusqArtBajoPeticion);
    cbBusqArtBajoPeticion->setChecked(config && config->GetBusqArtBajoPeticion());
  }
  UltimoTexto.clear();
  // Each restriction box appears only when a supplier or warehouse was handed in. Without one, the
  // box is also unchecked so the template ignores it. Without a configuration it starts checked.
  if (!Proveedor.isEmpty()) {
    cbSoloProveedor->setVisible(true);
    cbSoloProveedor->setChecked(!config || config->GetBusqArtProveedor());
    cbSoloProveedor->setText("Sólo Artículos del Proveedor: " + Proveedor);
  } else {
    cbSoloProveedor->setVisible(false);
    cbSoloProveedor->setChecked(false);
    cbSoloProveedor->setText("Sólo Artículos del Proveedor: ");
  }
  if (!Almacen.isEmpty()) {
    cbSoloCon->setVisible(true);
    cbSoloCon->setChecked(!config || config->GetBusqAlmOrigen());
  } else {
    cbSoloCon->setVisible(false);
    cbSoloCon->setChecked(false);
  }

  // The grid moves to the starting code, which the edit then shows.
  LocateRow(FKeyField, FKeyValue);
  EBusqueda->setText(FKeyValue);
  const bool aPeticion = cbBusqArtBajoPeticion->isChecked();
  // In live mode the starting code is searched at once and the change hook is reconnected after
  // focusing; in on-demand mode the search waits for Enter. cajasConectadas_ is set last so that
  // restriction toggles search from here on.
  if (!aPeticion) EBusquedaChange();
  EBusqueda->setFocus(Qt::OtherFocusReason);
  if (!aPeticion) ConectarCambio(true);
  cajasConectadas_ = true;
}

void TFBuscarArticulo::FormClose() {
  // Preferences are saved only after OK, and a hidden restriction box is saved as off.
  if (FResultCode == 1) {
    if (TConfigAlmacen* config = ConexionFormularios().ConfigAlmacen) {
      ui::ConErrores(TituloAplicacion().toStdString(), [&] {
        config->SetBusqArtBajoPeticion(cbBusqArtBajoPeticion->isChecked());
        config->SetBusqArtProveedor(!cbSoloProveedor->isHidden() && cbSoloProveedor->isChecked());
        config->SetBusqAlmOrigen(!cbSoloCon->isHidden() && cbSoloCon->isChecked());
      });
    }
  }
  TFBusquedaBaseForm::FormClose();
}

// ---- on-demand mode -------------------------------------------------------------

void TFBuscarArticulo::cbBusqArtBajoPeticionClick() {
  // On-demand mode stops searching on each change, and leaving it restores that. Focus goes back
  // to the edit, since the click on the box took it.
  ConectarCambio(!cbBusqArtBajoPeticion->isChecked());
  if (EBusqueda->isVisible() && EBusqueda->isEnabled()) EBusqueda->setFocus(Qt::OtherFocusReason);
}

void TFBuscarArticulo::cbInactivosClick() {
  // Rebuilt first, because the FECHABAJA exclusion is inside the templates, then searched again.
  BuildPlantillas();
  EBusquedaChange();
}

void TFBuscarArticulo::AppMessage(QObject* receiver, QKeyEvent* Msg, bool& Handled) {
  const bool enter = Msg->key() == Qt::Key_Return || Msg->key() == Qt::Key_Enter;
  // Enter counts only when the search edit has focus, the form is active or tabbed, and no earlier
  // rule consumed the key.
  if (!Handled && enter && receiver == EBusqueda && focusWidget() == EBusqueda &&
      (isActiveWindow() || FTabbedView)) {
    Handled = true;
    // In on-demand mode with a changed text, Enter searches. Otherwise, including in live mode or
    // on a repeated Enter, it moves focus to the next control.
    if (cbBusqArtBajoPeticion->isChecked() && EBusqueda->text() != UltimoTexto) {
      EBusquedaChange();
      return;
    }
    focusNextPrevChild(true);
    return;
  }
  // Every other key goes to the base search form's rules.
  TFBusquedaBaseForm::AppMessage(receiver, Msg, Handled);
}

bool SelectArticulo(const QString& almacen, const QString& proveedor, QString& code) {
  TFBuscarArticulo* previo = FBuscarArticulo;
  bool elegido = false;
  {
    // Scoped so the dialog is destroyed before the previous pointer is restored; a search opened
    // during another one leaves the outer one's pointer in place afterwards.
    TFBuscarArticulo dialogo(VentanaActiva());
    FBuscarArticulo = &dialogo;
    dialogo.Almacen = almacen;
    dialogo.Proveedor = proveedor;
    // Only a result of 1 counts as a choice; code is handed to Execute.
    elegido = dialogo.Execute(code) == 1;
  }
  FBuscarArticulo = previo;
  return elegido;
}
