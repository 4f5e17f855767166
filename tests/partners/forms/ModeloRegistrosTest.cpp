/*
 * Tests the table model that shows a list of loaded records in a Qt view. The fixture builds a
 * four-column customer list over images and a row colour, and each test reads back cells, roles,
 * widths, hidden columns and sort order after binding a view with Vincula. Changes made to the
 * record list after binding show up in the model as they happen, or together at EndUpdate when
 * they come between BeginUpdate and EndUpdate.
 */
#include "partners/forms/ModeloRegistros.h"

#include <gtest/gtest.h>

#include <QHeaderView>
#include <QImage>
#include <QTableView>
#include <QTreeView>

#include "partners/core/RegistrosCargados.h"
#include "tests/support/QtApp.h"
#include "util/widgets/ImageList.h"

namespace {

// A customer list as the Heineken form shows it: the state in the first
// column, a hidden column, a number that sorts as one.
struct ListaClientes : testing::Test {
  // lista and imagenes are declared before modelo, so they already exist when modelo is built over
  // lista.
  ListaClientes() : modelo(lista) {
    testing_support::QtApp();
    for (int i = 0; i < 10; ++i) imagenes.Add(QImage(16, 16, QImage::Format_ARGB32));
    // Column 0 shows each record's state text, the rest its sub-items in order; the width-0 column
    // is hidden in the view.
    modelo.SetColumnas({{"", 20},
                        {"Cod. HESA", 100},
                        {"Concesionario", 0},
                        {"Saldo", 70, Qt::AlignRight, TOrdenColumna::Numero}});
    modelo.SetImagenes(&imagenes);
    // Rows whose image index is 4 are drawn in red, which is how a failed record is marked.
    modelo.SetColorFila(4, {Qt::red, {}});
    lista.Add("Nuevo", 7, {"B123", "0001", "12,5"});
    lista.Add("Existe", 9, {"A456", "0002", "100"});
    // This record lacks a fourth value, so its Saldo cell reads blank.
    lista.Add("Nuevo", 7, {"C789", "0003"});
  }

  QString Texto(int fila, int columna) const {
    return modelo.data(modelo.index(fila, columna), Qt::DisplayRole).toString();
  }
  QString Codigos() const {
    QString codigos;
    // Each code is followed by a space, so an empty code still leaves its space: " C789 " below is
    // an empty code followed by C789.
    for (int i = 0; i < modelo.rowCount(); ++i) codigos += Texto(i, 1) + " ";
    return codigos;
  }

  TRegistrosCargados lista;
  TImageList imagenes{16, 16};
  TModeloRegistros modelo;
};

TEST_F(ListaClientes, TheViewShowsTheStoresCellsColumnsImagesAndColours) {
  QTreeView vista;
  modelo.Vincula(vista);
  vista.resize(400, 200);
  vista.show();

  ASSERT_EQ(modelo.rowCount(), 3);
  ASSERT_EQ(modelo.columnCount(), 4);
  EXPECT_EQ(modelo.headerData(1, Qt::Horizontal, Qt::DisplayRole).toString(), "Cod. HESA");
  EXPECT_EQ(Texto(0, 0), "Nuevo");
  EXPECT_EQ(Texto(1, 1), "A456");
  EXPECT_EQ(Texto(1, 2), "0002");  // hidden, but the column holds its value
  EXPECT_EQ(Texto(2, 3), "");      // a sub-item the row lacks reads blank
  EXPECT_TRUE(vista.isColumnHidden(2));
  EXPECT_FALSE(vista.isColumnHidden(1));
  EXPECT_EQ(vista.columnWidth(1), 100);
  EXPECT_EQ(vista.columnWidth(3), 70);
  // AlignVCenter is added to the column's horizontal alignment.
  EXPECT_EQ(modelo.data(modelo.index(0, 3), Qt::TextAlignmentRole).value<Qt::Alignment>(),
            Qt::AlignRight | Qt::AlignVCenter);
  // Only the state column carries the row's image.
  EXPECT_FALSE(modelo.data(modelo.index(0, 0), Qt::DecorationRole).isNull());
  EXPECT_TRUE(modelo.data(modelo.index(0, 1), Qt::DecorationRole).isNull());

  // A run changes rows as it goes: a failed record turns red, an error row
  // replaces a record, a row goes away; the view follows each change.
  EXPECT_FALSE(modelo.data(modelo.index(2, 1), Qt::ForegroundRole).isValid());
  lista.SetImagen(2, 4);
  EXPECT_EQ(modelo.data(modelo.index(2, 1), Qt::ForegroundRole).value<QColor>(), QColor(Qt::red));
  // The new row has no sub-items, so its code cell is empty, which gives the leading space in "
  // C789 ".
  lista.Replace(0, {"Línea 1: fecha no válida", 4, {}});
  EXPECT_EQ(Texto(0, 0), "Línea 1: fecha no válida");
  lista.Remove(1);
  EXPECT_EQ(modelo.rowCount(), 2);
  EXPECT_EQ(Codigos(), " C789 ");
  lista.Clear();
  EXPECT_EQ(modelo.rowCount(), 0);
}

TEST_F(ListaClientes, AHeaderClickSortsOnlyASortableListAndKeepsTheFileOrderUntilThen) {
  struct Caso {
    bool ordenable;
    std::vector<int> clics;
    QString esperado;
  };
  // Clicking the same header twice reverses the order; the numeric column puts a missing value
  // first and orders 12,5 before 100 as numbers.
  const Caso casos[] = {
      {false, {1}, "B123 A456 C789 "}, {true, {}, "B123 A456 C789 "},
      {true, {1}, "A456 B123 C789 "},  {true, {1, 1}, "C789 B123 A456 "},
      {true, {3}, "C789 B123 A456 "},  // no number first, then 12,5 before 100
  };
  for (const Caso& caso : casos) {
    SCOPED_TRACE(caso.esperado.toStdString());
    // Each case builds its own list and model, so one case's sort cannot carry over into the next.
    TRegistrosCargados otra;
    TModeloRegistros modeloOtra(otra);
    modeloOtra.SetColumnas(modelo.Columnas());
    modeloOtra.SetOrdenable(caso.ordenable);
    otra.Add("Nuevo", 7, {"B123", "0001", "12,5"});
    otra.Add("Existe", 9, {"A456", "0002", "100"});
    otra.Add("Nuevo", 7, {"C789", "0003"});
    QTableView vista;
    modeloOtra.Vincula(vista);
    // Emits the header click directly, as a user clicking section seccion would.
    for (int seccion : caso.clics) emit vista.horizontalHeader()->sectionClicked(seccion);
    QString codigos;
    for (int i = 0; i < modeloOtra.rowCount(); ++i)
      codigos += modeloOtra.data(modeloOtra.index(i, 1), Qt::DisplayRole).toString() + " ";
    EXPECT_EQ(codigos, caso.esperado);
    EXPECT_TRUE(vista.isColumnHidden(2));
  }
}

TEST_F(ListaClientes, ALoadBetweenBeginAndEndUpdateReachesTheViewOnce) {
  QTreeView vista;
  modelo.Vincula(vista);
  int reinicios = 0, inserciones = 0;
  QObject::connect(&modelo, &QAbstractItemModel::modelReset, [&] { ++reinicios; });
  QObject::connect(&modelo, &QAbstractItemModel::rowsInserted, [&] { ++inserciones; });
  // While updating, the 50 additions stay out of the model: the count stays 3 until EndUpdate,
  // which then sends a single reset and no row insertions.
  modelo.BeginUpdate();
  for (int i = 0; i < 50; ++i) lista.Add("Nuevo", 7, {"X" + std::to_string(i)});
  EXPECT_EQ(modelo.rowCount(), 3);
  modelo.EndUpdate();
  EXPECT_EQ(modelo.rowCount(), 53);
  EXPECT_EQ(reinicios, 1);
  EXPECT_EQ(inserciones, 0);
  // The last of the 50 added records (X49) lands at row 52, after the three from the fixture.
  EXPECT_EQ(Texto(52, 1), "X49");
}

}  // namespace
