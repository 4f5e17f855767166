#pragma once
#include <QString>

#include "ui/FBusquedaSencilla.h"

class QAction;
class QMenu;

// The VAT-type list: no search text, sortable by clicking a column title,
// exportable to a file. Codigo: the VAT type handed in (0 for none) and,
// after Aceptar, the chosen one; 0 after Cancelar.
class TFBuscarIva : public TFBusquedaSencilla {
public:
  explicit TFBuscarIva(QWidget* owner = nullptr);

  int Codigo = 0;
  QString FSortField = "IVA_";
  bool FSortAscending = true;
  QAction* acExport;
  QMenu* PopupMenu1;

  // The five file types offered, in the order of their type numbers 1 to 5.
  static const char* const kFiltroExportacion;

  void Activar();
  void EBusquedaChange() override;
  void DBGrid1TitleBtnClick(int column);
  void DBGrid1TitleBtnDblClick(int) {}
  void Export1Click() { acExportExecute(); }
  // Asks for the file and writes the list to it in the type its name asks
  // for; tells how it went.
  void acExportExecute();
  void FormShow() override;
  void FormClose() override;
};
