#include "ui/ListView.h"

#include <gtest/gtest.h>

#include <QFontMetrics>
#include <QHeaderView>
#include <QStyledItemDelegate>
#include <QWidget>

#include "tests/support/QtApp.h"

namespace {

// The forms' widths are Windows pixels of a smaller font: at Qt's, a date
// cell of 75 pixels showed "31/12/20…". A list widens its shown columns to
// what its header and cells need, and never narrows or shows a hidden one.
TEST(ListViewTest, ShownColumnsWidenToTheirHeaderAndCellsAndHiddenOnesStayHidden) {
  testing_support::QtApp();
  TListView lista;
  lista.AddColumn("", 20);
  lista.AddColumn("Fecha de la venta", 30);
  lista.AddColumn("Oculta", 0);
  lista.AddColumn("Ancha", 400);
  lista.resize(800, 300);
  lista.show();
  lista.BeginUpdate();
  for (int i = 0; i < 50; ++i) lista.AddItem("", {"31/12/2026", "valor oculto", "x"});
  lista.EndUpdate();
  ASSERT_TRUE(testing_support::WaitFor(
      [&] { return lista.header()->sectionSize(1) >= lista.header()->sectionSizeHint(1); }));
  const QFontMetrics metricas(lista.font());
  EXPECT_GT(lista.header()->sectionSize(1), metricas.horizontalAdvance("31/12/2026"));
  EXPECT_GT(lista.header()->sectionSize(1), metricas.horizontalAdvance("Fecha de la venta"));
  EXPECT_EQ(lista.header()->sectionSize(2), 0);
  EXPECT_EQ(lista.header()->sectionSize(3), 400);
}

// A list filled on a page not shown (the load fills every tab) is measured
// when its page shows.
TEST(ListViewTest, AListFilledWhileHiddenWidensWhenItShows) {
  testing_support::QtApp();
  QWidget ventana;
  auto* lista = new TListView(&ventana);
  lista->AddColumn("Cod. Subfamilia", 30);
  lista->hide();
  ventana.show();
  lista->AddItem("AGUA");
  testing_support::WaitFor([] { return false; }, 50);
  EXPECT_EQ(lista->header()->sectionSize(0), 30);
  lista->show();
  EXPECT_TRUE(testing_support::WaitFor(
      [&] { return lista->header()->sectionSize(0) >= lista->header()->sectionSizeHint(0); }));
}

// Widening measures the rows in view, not a thousand of them per column: a
// load adds rows between its event rounds, and measuring them all each time
// slowed a 30 000-line Spar file to 20 lines a second.
TEST(ListViewTest, WideningMeasuresOnlyTheRowsInView) {
  testing_support::QtApp();
  struct Contador : QStyledItemDelegate {
    mutable int medidas = 0;
    QSize sizeHint(const QStyleOptionViewItem& opcion, const QModelIndex& indice) const override {
      ++medidas;
      return QStyledItemDelegate::sizeHint(opcion, indice);
    }
  };
  TListView lista;
  Contador contador;
  lista.setItemDelegate(&contador);
  lista.AddColumn("", 20);
  lista.AddColumn("Descripción", 30);
  lista.AddColumn("Precio", 30);
  lista.resize(600, 300);
  lista.show();
  lista.BeginUpdate();
  for (int i = 0; i < 5000; ++i) lista.AddItem("", {"Artículo de prueba", "0,350"});
  lista.EndUpdate();
  ASSERT_TRUE(testing_support::WaitFor(
      [&] { return lista.header()->sectionSize(1) >= lista.header()->sectionSizeHint(1); }));
  testing_support::WaitFor([] { return false; }, 50);
  const int filasALaVista = lista.viewport()->height() / std::max(1, lista.sizeHintForRow(0)) + 2;
  EXPECT_LE(contador.medidas, 4 * filasALaVista * 3);
  lista.setItemDelegate(nullptr);
}

}  // namespace
