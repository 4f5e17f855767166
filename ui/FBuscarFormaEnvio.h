#pragma once
#include <QString>

#include "ui/FBusquedaSencilla.h"

// The shipping-method search, sortable by clicking a column title. Codigo:
// the code handed in and, after Aceptar, the chosen one; Cancelar leaves it
// as the caller set it.
class TFBuscarFormaEnvio : public TFBusquedaSencilla {
public:
  explicit TFBuscarFormaEnvio(QWidget* owner = nullptr);

  QString Codigo;
  QString FSortField = "FORMAENVIO_";
  bool FSortAscending = true;

  TSentenciaBusqueda BuildSentencia() override;
  // Back to the code's ascending order, then the search.
  void EBusquedaChange() override;
  void DBGrid1TitleBtnClick(int column);
  void FormShow() override;
  void FormClose() override;
};
