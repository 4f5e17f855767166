#pragma once
#include "ui/FBusquedaSencilla.h"

class QCheckBox;

// The document-series search. Codigo: the series handed in (-1 for none)
// and, after Aceptar, the chosen one; -1 after Cancelar. Typing keeps the
// current series when it is still listed.
class TFBuscarSerie : public TFBusquedaSencilla {
public:
  explicit TFBuscarSerie(QWidget* owner = nullptr);

  int Codigo = -1;
  QCheckBox* cbRectificativa;

  TSentenciaBusqueda BuildSentencia() override;
  void EBusquedaChange() override;
  void FormShow() override;
  void FormClose() override;
};
