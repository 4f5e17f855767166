#pragma once
#include <QString>

#include "ui/FBusquedaSencilla.h"

// The warehouse search. Codigo: the warehouse code handed in and, after
// Aceptar, the chosen one; empty after Cancelar.
class TFBuscarAlmacen : public TFBusquedaSencilla {
public:
  explicit TFBuscarAlmacen(QWidget* owner = nullptr);

  QString Codigo;

  void FormShow() override;
  void FormClose() override;
};
